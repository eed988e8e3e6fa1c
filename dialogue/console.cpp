#include "dialogue/console.h"

#include <unistd.h>

#include <array>
#include <csignal>
#include <cstddef>

#include "dialogue/line_assembler.h"
#include "dialogue/system_io.h"
#include "dialogue/terminal.h"
#include "dialogue/terminal_reader.h"

namespace dialogue {
namespace {

constexpr std::string_view line_end = "\r\n";
// Large enough that a batch moves in few system calls, small enough to stay in cache.
constexpr std::size_t output_flush_size = 1 << 16;
constexpr std::size_t input_chunk_size = 1 << 16;

struct Console {
  std::string pending_output;
  bool reader_gone = false;  // standard output is a pipe whose reader has exited
  bool input_is_terminal = false;
  bool output_is_terminal = false;
  bool raw_mode = false;

  std::array<char, input_chunk_size> input{};
  std::size_t input_begin = 0;
  std::size_t input_end = 0;
  bool input_ended = false;
  LineAssembler assembler;
};

Console console;  // the process has one standard input and one standard output

void flush_output() {
  if (console.pending_output.empty()) {
    return;
  }
  if (!console.reader_gone &&
      write_all(STDOUT_FILENO, console.pending_output) == WriteResult::reader_gone) {
    console.reader_gone = true;
  }
  console.pending_output.clear();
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

std::string read_piped_line() {
  for (;;) {
    if (console.input_begin == console.input_end && !fill_input()) {
      return console.assembler.release_line();  // a last line without a line end still counts
    }
    const std::string_view available(console.input.data() + console.input_begin,
                                     console.input_end - console.input_begin);
    console.input_begin += console.assembler.take(available);
    if (console.assembler.has_line()) {
      return console.assembler.release_line();
    }
  }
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
  console = Console{};  // a second dialogue in the same process starts from nothing read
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

void write_text(std::string_view text) {
  console.pending_output += text;
  if (console.pending_output.size() >= output_flush_size) {
    flush_output();
  }
}

void write_line(std::string_view text) {
  write_text(text);
  write_text(line_end);
}

std::string read_line(std::string_view prompt) {
  if (console.reader_gone && !console.input_is_terminal) {
    return {};  // nobody reads the transcript: end as at the end of the input
  }
  if (console.input_is_terminal && !console.raw_mode) {
    flush_output();  // the banner goes out under the settings it was written for
    console.raw_mode = enter_raw_mode(STDIN_FILENO);
    console.input_is_terminal = console.raw_mode;  // a terminal that refuses is read as a pipe
  }
  if (console.input_is_terminal) {
    return read_typed_line(prompt);
  }
  write_text(prompt);
  std::string line = read_piped_line();
  write_text(line);
  write_text(line_end);
  return line;
}

}  // namespace dialogue
