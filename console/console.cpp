#include "console/console.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>
#include <string>

#include "console/line_assembler.h"
#include "console/line_buffer.h"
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
  bool input_is_terminal = false;
  bool output_is_terminal = false;
  bool raw_mode = false;
  // The line ends for the output and for the keyboard's terminal under their settings now.
  std::string_view line_end = carriage_return_line_feed;
  std::string_view keyboard_line_end = carriage_return_line_feed;
  std::size_t input_begin = 0;
  std::size_t input_end = 0;
  bool input_ended = false;
  LineAssembler assembler;
  LineBuffer terminal_line;  // the last line typed at an editing terminal
};

// The buffers stay out of the session and have no initialiser: static, they start zeroed, and
// clearing 128 KiB again would touch every page of them before the first prompt. Their old bytes
// are never read before they are written again.
struct Buffers {
  std::array<char, output_capacity> output;
  std::array<char, input_chunk_size> input;
};

// One console open at a time. The session is initialised at compile time (constinit, so no
// member may need code to start): nothing runs for it before main, and it lies with the other
// initialised data instead of on a page of its own past the buffers.
Buffers buffers;
constinit Session session;

void write_out(std::string_view bytes) {
  if (!session.reader_gone &&
      write_all(session.streams.output, bytes) == WriteResult::reader_gone) {
    session.reader_gone = true;
  }
}

void flush_output() {
  if (session.output_size == 0) {
    return;
  }
  write_out(std::string_view(buffers.output.data(), session.output_size));
  session.output_size = 0;
}

// Re-read whenever the settings of either terminal may have changed. A descriptor that is no
// terminal has no settings to ask for: its lines end with CR LF.
void choose_line_ends() {
  const auto line_end_for = [](int fd, bool terminal) {
    return terminal && adds_carriage_return(fd) ? line_feed : carriage_return_line_feed;
  };
  session.line_end = line_end_for(session.streams.output, session.output_is_terminal);
  session.keyboard_line_end = line_end_for(session.streams.input, session.input_is_terminal);
}

// Keys from a terminal in its line mode: a line at a time, or what came before Ctrl-D; 0 at the
// end of the input and once the output's reader has gone.
std::size_t read_terminal_keys() {
  for (;;) {
    const TerminalInput input = wait_for_keys(session.streams.input, buffers.input);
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
  if (session.input_ended) {
    return false;
  }
  flush_output();  // everything written so far is visible before the tool waits
  const std::size_t got = session.reading == Reading::terminal_lines
                              ? read_terminal_keys()
                              : read_some(session.streams.input, buffers.input);
  session.input_begin = 0;
  session.input_end = got;
  session.input_ended = got == 0;
  return got != 0;
}

// The echo goes out as the line is assembled, so a line as long as the input is held once, in
// the assembler, and never copied whole.
std::span<char> read_piped_line(bool echo) {
  session.assembler.start_next_line();
  for (;;) {
    if (session.input_begin == session.input_end && !fill_input()) {
      break;  // a last line without a line end still counts
    }
    const std::string_view available(buffers.input.data() + session.input_begin,
                                     session.input_end - session.input_begin);
    const std::size_t stored_before = session.assembler.line().size();
    session.input_begin += session.assembler.take(available);
    if (echo) {
      write_text(session.assembler.line().substr(stored_before));
    }
    if (session.assembler.has_line()) {
      break;
    }
  }
  return session.assembler.line_bytes();
}

// ---- terminal ----

void write_to_keyboard_terminal(std::string_view bytes) {
  write_all(session.streams.input,
            bytes);  // the drawing is a courtesy: a failure loses nothing
}

// The editing is drawn on the terminal; when the output descriptor is no terminal, that output
// gets just the prompt, the finished line and CR LF, as if the line had been piped in.
std::string read_typed_line(std::string_view prompt) {
  const Screen screen =
      session.output_is_terminal
          ? Screen{session.streams.output, write_text, flush_output}
          : Screen{session.streams.input, write_to_keyboard_terminal, flush_output};
  if (!session.output_is_terminal) {
    write_text(prompt);
  }
  const TypedLine typed = read_terminal_line(session.streams.input, prompt, screen);
  if (!session.output_is_terminal) {
    write_text(typed.text);
    screen.write(session.keyboard_line_end);
  }
  write_text(session.line_end);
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
  const bool output_is_terminal = session.output_is_terminal;
  write_text(prompt);
  if (!output_is_terminal) {
    write_to_keyboard_terminal(prompt);
  }
  const std::span<char> line = read_piped_line(!output_is_terminal);
  // Ctrl-D or the end of the input ends a line that the terminal has not ended on screen.
  const bool ended_on_screen = session.assembler.has_line();
  if (!output_is_terminal || !ended_on_screen) {
    write_text(session.line_end);
  }
  if (!output_is_terminal && !ended_on_screen) {
    write_to_keyboard_terminal(session.keyboard_line_end);
  }
  return line;
}

}  // namespace

void open_console(Streams streams) {
  session = Session{};
  session.streams = streams;
  prepare_streams(streams.input, streams.output);
  session.output_is_terminal = is_terminal(streams.output);
  session.input_is_terminal = is_terminal(streams.input);
  if (session.input_is_terminal) {
    session.reading = terminal_has_cursor_control() ? Reading::edited : Reading::terminal_lines;
  }
  // Piped input ends of itself; at a terminal a reader gone must end the wait for keys.
  watch_output_reader(session.reading == Reading::piped ? -1 : streams.output);
  choose_line_ends();
}

void close_console() {
  flush_output();
  if (session.raw_mode) {
    leave_raw_mode();
    session.raw_mode = false;
    choose_line_ends();
  }
  restore_streams();
}

// Output waits in the buffer until it is full, the tool is about to wait for input, or the
// console is closed: one write for each burst.
void write_text(std::string_view text) {
  if (text.size() > output_capacity - session.output_size) {
    flush_output();
    if (text.size() >= output_capacity) {
      write_out(text);  // a long echo goes straight out
      return;
    }
  }
  std::copy(text.begin(), text.end(),
            buffers.output.begin() + static_cast<std::ptrdiff_t>(session.output_size));
  session.output_size += text.size();
}

void write_line(std::string_view text) {
  write_text(text);
  write_text(session.line_end);
}

std::span<char> read_line(std::string_view prompt) {
  if (session.reading != Reading::piped) {
    // Before the first wait for keys, and before the terminal's settings change: the banner
    // goes out under the settings it was written for, and a reader gone shows up now.
    flush_output();
  }
  if (session.reader_gone) {
    return {};  // nobody reads the transcript: end as at the end of the input
  }
  if (session.reading == Reading::edited && !session.raw_mode) {
    session.raw_mode = enter_raw_mode(session.streams.input);
    if (!session.raw_mode) {
      session.reading = Reading::piped;  // a terminal that refuses is read as a pipe
    }
    choose_line_ends();
  }
  switch (session.reading) {
    case Reading::edited:
      session.terminal_line.clear();
      session.terminal_line.append(read_typed_line(prompt));
      return session.terminal_line.bytes();
    case Reading::terminal_lines:
      return read_terminal_lines(prompt);
    case Reading::piped:
      break;
  }
  write_text(prompt);
  const std::span<char> line = read_piped_line(true);  // echoed as it was assembled
  write_text(session.line_end);
  return line;
}

}  // namespace console
