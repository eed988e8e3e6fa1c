#include "dialogue/console.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>
#include <string>

#include "dialogue/line_assembler.h"
#include "dialogue/system_io.h"
#include "dialogue/terminal.h"
#include "dialogue/terminal_reader.h"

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
  bool output_is_terminal = false;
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

void write_to_keyboard_terminal(std::string_view bytes) {
  write_all(STDIN_FILENO, bytes);  // the drawing is a courtesy: a failure loses nothing
}

// The editing is drawn on the terminal; when standard output goes elsewhere, that output gets
// just the prompt, the finished line and CR LF, as if the line had been piped in.
std::string read_typed_line(std::string_view prompt) {
  const Screen screen = console.output_is_terminal
                            ? Screen{STDOUT_FILENO, write_text, flush_output}
                            : Screen{STDIN_FILENO, write_to_keyboard_terminal, flush_output};
  if (!console.output_is_terminal) {
    write_text(prompt);
  }
  const TypedLine typed = read_terminal_line(prompt, screen);
  if (!console.output_is_terminal) {
    write_text(typed.text);
    screen.write(line_end);
  }
  write_text(line_end);
  if (typed.ending == LineEnding::interrupted) {
    flush_output();
    end_by_signal(SIGINT);
  }
  return typed.text;
}

}  // namespace

void open_console() {
  // A second dialogue in the same process starts from nothing read. The buffers keep their old
  // bytes, which are never read before they are written again.
  console.output_size = 0;
  console.reader_gone = false;
  console.raw_mode = false;
  console.input_begin = 0;
  console.input_end = 0;
  console.input_ended = false;
  console.assembler.reset();
  console.terminal_line.clear();
  // A closed pipe must show up as a failed write, not kill the process.
  static_cast<void>(std::signal(SIGPIPE, SIG_IGN));  // cannot fail for SIGPIPE
  console.input_is_terminal = ::isatty(STDIN_FILENO) == 1;
  console.output_is_terminal = ::isatty(STDOUT_FILENO) == 1;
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

std::span<char> read_line(std::string_view prompt) {
  if (console.reader_gone && !console.input_is_terminal) {
    return {};  // nobody reads the transcript: end as at the end of the input
  }
  if (console.input_is_terminal && !console.raw_mode) {
    flush_output();  // the banner goes out under the settings it was written for
    console.raw_mode = enter_raw_mode(STDIN_FILENO);
    console.input_is_terminal = console.raw_mode;  // a terminal that refuses is read as a pipe
  }
  if (console.input_is_terminal) {
    console.terminal_line = read_typed_line(prompt);
    return console.terminal_line;
  }
  write_text(prompt);
  const std::span<char> line = read_piped_line();  // echoed as it was assembled
  write_text(line_end);
  return line;
}

}  // namespace dialogue
