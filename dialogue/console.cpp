#include "dialogue/console.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>

#include "dialogue/line_assembler.h"
#include "dialogue/system_io.h"
#include "dialogue/terminal.h"

namespace dialogue {
namespace {

constexpr std::string_view line_end = "\r\n";
// Large enough that a batch moves in few system calls (a pipe holds 64 KiB), small enough to
// stay in cache.
constexpr std::size_t output_capacity = 1 << 16;
constexpr std::size_t input_chunk_size = 1 << 16;

// The buffers are left out of the constructor: the one Console is static and so starts zeroed,
// and clearing 128 KiB again would touch every page of them before the first prompt.
struct Console {
  std::array<char, output_capacity> output;
  std::size_t output_size = 0;
  bool reader_gone = false;  // standard output is a pipe whose reader has exited
  bool input_is_terminal = false;
  bool raw_mode = false;

  std::array<char, input_chunk_size> input;
  std::size_t input_begin = 0;
  std::size_t input_end = 0;
  bool input_ended = false;
  LineAssembler assembler;
  std::string terminal_line;
};

Console console;  // the process has one standard input and one standard output

void write_out(std::string_view bytes) {
  if (!console.reader_gone && write_all(STDOUT_FILENO, bytes) == WriteResult::reader_gone) {
    console.reader_gone = true;
  }
}

void flush_output() {
  if (console.output_size == 0) {
    return;
  }
  write_out(std::string_view(console.output.data(), console.output_size));
  console.output_size = 0;
}

// Next chunk of standard input into the buffer; false at its end.
bool fill_input() {
  if (console.input_ended) {
    return false;
  }
  flush_output();  // everything written so far is visible before the tool waits
  const std::size_t got = read_some(STDIN_FILENO, console.input);
  console.input_begin = 0;
  console.input_end = got;
  console.input_ended = got == 0;
  return got != 0;
}

// The echo goes out as the line is assembled, so a line as long as the input is held once, in
// the assembler, and never copied whole.
std::span<char> read_piped_line() {
  console.assembler.start_next_line();
  for (;;) {
    if (console.input_begin == console.input_end && !fill_input()) {
      break;  // a last line without a line end still counts
    }
    const std::string_view available(console.input.data() + console.input_begin,
                                     console.input_end - console.input_begin);
    const std::size_t stored_before = console.assembler.line().size();
    console.input_begin += console.assembler.take(available);
    write_text(console.assembler.line().substr(stored_before));
    if (console.assembler.has_line()) {
      break;
    }
  }
  return console.assembler.line_bytes();
}

// ---- terminal ----

constexpr char ctrl_c = 3;
constexpr char ctrl_d = 4;
constexpr char backspace = 8;
constexpr char escape = 27;
constexpr char delete_key = 127;
constexpr std::size_t tab_width = 8;

bool next_key(char& key) {
  if (console.input_begin == console.input_end && !fill_input()) {
    return false;
  }
  key = console.input.at(console.input_begin++);
  return true;
}

// Skips the rest of an escape sequence (cursor keys and the like): ESC [ or ESC O, parameter
// bytes, then one final byte from @ to ~.
void skip_escape_sequence() {
  char key = 0;
  if (!next_key(key) || (key != '[' && key != 'O')) {
    return;
  }
  while (next_key(key) && !(key >= '@' && key <= '~')) {
  }
}

[[noreturn]] void interrupt() {
  write_text(line_end);
  close_console();
  std::signal(SIGINT, SIG_DFL);
  std::raise(SIGINT);
  _exit(128 + SIGINT);  // only if the signal is blocked
}

std::string read_terminal_line() {
  if (!console.raw_mode) {
    console.raw_mode = enter_raw_mode(STDIN_FILENO);
  }
  std::string line;
  char key = 0;
  while (next_key(key)) {
    const auto code = static_cast<unsigned char>(key);
    if (key == '\r' || key == '\n') {
      return line;
    }
    if (key == ctrl_d && line.empty()) {
      return line;
    }
    if (key == ctrl_c) {
      interrupt();
    }
    if (key == escape) {
      skip_escape_sequence();
    } else if (key == delete_key || key == backspace) {
      if (!line.empty()) {
        line.pop_back();
        write_text("\b \b");
      }
    } else if (key == '\t') {
      const std::string blanks(tab_width - line.size() % tab_width, ' ');
      line += blanks;
      write_text(blanks);
    } else if (code >= ' ') {
      line += key;
      write_text(std::string_view(&key, 1));
    }
  }
  return line;
}

}  // namespace

void open_console() {
  // A closed pipe must show up as a failed write, not kill the process.
  std::signal(SIGPIPE, SIG_IGN);
  console.input_is_terminal = ::isatty(STDIN_FILENO) == 1;
}

void close_console() {
  flush_output();
  if (console.raw_mode) {
    leave_raw_mode();
    console.raw_mode = false;
  }
}

// Output waits in the buffer until it is full, the tool is about to wait for input, or the
// console is closed: one write for each burst.
void write_text(std::string_view text) {
  if (text.size() > output_capacity - console.output_size) {
    flush_output();
    if (text.size() >= output_capacity) {
      write_out(text);  // a long echo goes straight out
      return;
    }
  }
  std::copy(text.begin(), text.end(),
            console.output.begin() + static_cast<std::ptrdiff_t>(console.output_size));
  console.output_size += text.size();
}

void write_line(std::string_view text) {
  write_text(text);
  write_text(line_end);
}

std::span<char> read_line_in_place(std::string_view prompt) {
  if (console.reader_gone && !console.input_is_terminal) {
    return {};  // nobody reads the transcript: end as at the end of the input
  }
  write_text(prompt);
  std::span<char> line;
  if (console.input_is_terminal) {
    console.terminal_line = read_terminal_line();
    line = console.terminal_line;
  } else {
    line = read_piped_line();
  }
  write_text(line_end);
  return line;
}

std::string read_line(std::string_view prompt) {
  const std::span<char> line = read_line_in_place(prompt);
  return {line.begin(), line.end()};
}

}  // namespace dialogue
