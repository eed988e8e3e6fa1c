#include "console/console.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>
#include <string>

#include "console/line_assembler.h"
#include "console/platform.h"
#include "console/system_io.h"
#include "console/terminal.h"
#include "console/terminal_reader.h"

namespace console {
namespace {

// Every line reaches the reader as CR LF: written so to files, pipes and raw terminals, and as
// LF alone to a terminal that adds the CR itself.
constexpr std::string_view carriage_return_line_feed = "\r\n";
constexpr std::string_view line_feed = "\n";
// Large enough that a batch moves in few system calls (a pipe holds 64 KiB), small enough to
// stay in cache.
constexpr std::size_t output_capacity = 1 << 16;
constexpr std::size_t input_chunk_size = 1 << 16;

// How typed lines come in.
enum class Reading {
  piped,           // not from a terminal: taken as they are, and echoed
  edited,          // from a terminal in raw mode, through the line editor
  terminal_lines,  // from a terminal without cursor control, in its own line mode
};

// Everything one opened console changes, reset as a whole by open_console.
struct Session {
  Streams streams;
  std::size_t output_size = 0;
  bool reader_gone = false;  // the output is a pipe whose reader has exited
  Reading reading = Reading::piped;
  bool output_is_terminal = false;
  bool raw_mode = false;
  // The line ends for the output and for the keyboard's terminal under their settings now.
  std::string_view line_end = carriage_return_line_feed;
  std::string_view keyboard_line_end = carriage_return_line_feed;
  std::size_t input_begin = 0;
  std::size_t input_end = 0;
  bool input_ended = false;
  LineAssembler assembler;
  std::string terminal_line;
};

// The buffers stay out of the session and have no initialiser: the one Console is static and
// so starts zeroed, and clearing 128 KiB again would touch every page of them before the first
// prompt. Their old bytes are never read before they are written again.
struct Console {
  std::array<char, output_capacity> output;
  std::array<char, input_chunk_size> input;
  Session session;
};

Console state;  // one console open at a time

void write_out(std::string_view bytes) {
  if (!state.session.reader_gone &&
      write_all(state.session.streams.output, bytes) == WriteResult::reader_gone) {
    state.session.reader_gone = true;
  }
}

void flush_output() {
  if (state.session.output_size == 0) {
    return;
  }
  write_out(std::string_view(state.output.data(), state.session.output_size));
  state.session.output_size = 0;
}

// Re-read whenever the settings of either terminal may have changed.
void choose_line_ends() {
  const auto line_end_for = [](int fd) {
    return adds_carriage_return(fd) ? line_feed : carriage_return_line_feed;
  };
  state.session.line_end = line_end_for(state.session.streams.output);
  state.session.keyboard_line_end = line_end_for(state.session.streams.input);
}

// Keys from a terminal in its line mode: a line at a time, or what came before Ctrl-D; 0 at the
// end of the input and once the output's reader has gone.
std::size_t read_terminal_keys() {
  for (;;) {
    const TerminalInput input = wait_for_keys(state.session.streams.input, state.input);
    if (input.event == TerminalEvent::keys) {
      return input.size;
    }
    if (input.event == TerminalEvent::ended) {
      return 0;
    }
  }
}

// Next chunk of the input descriptor into the buffer; false at its end.
bool fill_input() {
  if (state.session.input_ended) {
    return false;
  }
  flush_output();  // everything written so far is visible before the tool waits
  const std::size_t got = state.session.reading == Reading::terminal_lines
                              ? read_terminal_keys()
                              : read_some(state.session.streams.input, state.input);
  state.session.input_begin = 0;
  state.session.input_end = got;
  state.session.input_ended = got == 0;
  return got != 0;
}

// The echo goes out as the line is assembled, so a line as long as the input is held once, in
// the assembler, and never copied whole.
std::span<char> read_piped_line(bool echo) {
  state.session.assembler.start_next_line();
  for (;;) {
    if (state.session.input_begin == state.session.input_end && !fill_input()) {
      break;  // a last line without a line end still counts
    }
    const std::string_view available(state.input.data() + state.session.input_begin,
                                     state.session.input_end - state.session.input_begin);
    const std::size_t stored_before = state.session.assembler.line().size();
    state.session.input_begin += state.session.assembler.take(available);
    if (echo) {
      write_text(state.session.assembler.line().substr(stored_before));
    }
    if (state.session.assembler.has_line()) {
      break;
    }
  }
  return state.session.assembler.line_bytes();
}

// ---- terminal ----

void write_to_keyboard_terminal(std::string_view bytes) {
  write_all(state.session.streams.input,
            bytes);  // the drawing is a courtesy: a failure loses nothing
}

// The editing is drawn on the terminal; when the output descriptor is no terminal, that output
// gets just the prompt, the finished line and CR LF, as if the line had been piped in.
std::string read_typed_line(std::string_view prompt) {
  const Screen screen =
      state.session.output_is_terminal
          ? Screen{state.session.streams.output, write_text, flush_output}
          : Screen{state.session.streams.input, write_to_keyboard_terminal, flush_output};
  if (!state.session.output_is_terminal) {
    write_text(prompt);
  }
  const TypedLine typed = read_terminal_line(state.session.streams.input, prompt, screen);
  if (!state.session.output_is_terminal) {
    write_text(typed.text);
    screen.write(state.session.keyboard_line_end);
  }
  write_text(state.session.line_end);
  if (typed.ending == LineEnding::interrupted) {
    flush_output();
    end_by_signal(SIGINT);
  }
  return typed.text;
}

// A terminal in its line mode echoes the keys and the line end of Enter itself. When the output
// is elsewhere, it gets the prompt, the line and CR LF as if the line had been piped in, and the
// terminal gets the prompt too.
std::span<char> read_terminal_lines(std::string_view prompt) {
  const bool output_is_terminal = state.session.output_is_terminal;
  write_text(prompt);
  if (!output_is_terminal) {
    write_to_keyboard_terminal(prompt);
  }
  const std::span<char> line = read_piped_line(!output_is_terminal);
  // Ctrl-D or the end of the input ends a line that the terminal has not ended on screen.
  const bool ended_on_screen = state.session.assembler.has_line();
  if (!output_is_terminal || !ended_on_screen) {
    write_text(state.session.line_end);
  }
  if (!output_is_terminal && !ended_on_screen) {
    write_to_keyboard_terminal(state.session.keyboard_line_end);
  }
  return line;
}

}  // namespace

void open_console(Streams streams) {
  state.session = Session{};
  state.session.streams = streams;
  prepare_streams(streams.input, streams.output);
  state.session.output_is_terminal = is_terminal(streams.output);
  if (is_terminal(streams.input)) {
    state.session.reading =
        terminal_has_cursor_control() ? Reading::edited : Reading::terminal_lines;
  }
  // Piped input ends of itself; at a terminal a reader gone must end the wait for keys.
  watch_output_reader(state.session.reading == Reading::piped ? -1 : streams.output);
  choose_line_ends();
}

void close_console() {
  flush_output();
  if (state.session.raw_mode) {
    leave_raw_mode();
    state.session.raw_mode = false;
    choose_line_ends();
  }
  restore_streams();
}

// Output waits in the buffer until it is full, the tool is about to wait for input, or the
// console is closed: one write for each burst.
void write_text(std::string_view text) {
  if (text.size() > output_capacity - state.session.output_size) {
    flush_output();
    if (text.size() >= output_capacity) {
      write_out(text);  // a long echo goes straight out
      return;
    }
  }
  std::copy(text.begin(), text.end(),
            state.output.begin() + static_cast<std::ptrdiff_t>(state.session.output_size));
  state.session.output_size += text.size();
}

void write_line(std::string_view text) {
  write_text(text);
  write_text(state.session.line_end);
}

std::string_view line_end() {
  return state.session.line_end;
}

std::span<char> read_line(std::string_view prompt) {
  if (state.session.reading != Reading::piped) {
    // Before the first wait for keys, and before the terminal's settings change: the banner
    // goes out under the settings it was written for, and a reader gone shows up now.
    flush_output();
  }
  if (state.session.reader_gone) {
    return {};  // nobody reads the transcript: end as at the end of the input
  }
  if (state.session.reading == Reading::edited && !state.session.raw_mode) {
    state.session.raw_mode = enter_raw_mode(state.session.streams.input);
    if (!state.session.raw_mode) {
      state.session.reading = Reading::piped;  // a terminal that refuses is read as a pipe
    }
    choose_line_ends();
  }
  switch (state.session.reading) {
    case Reading::edited:
      state.session.terminal_line = read_typed_line(prompt);
      return state.session.terminal_line;
    case Reading::terminal_lines:
      return read_terminal_lines(prompt);
    case Reading::piped:
      break;
  }
  write_text(prompt);
  const std::span<char> line = read_piped_line(true);  // echoed as it was assembled
  write_text(state.session.line_end);
  return line;
}

}  // namespace console
