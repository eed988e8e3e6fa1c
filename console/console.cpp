#include "console/console.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <optional>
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
constexpr std::size_t output_capacity = output_buffer_size;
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

// Copies size bytes, as memcpy, of which the caller guarantees that the blocks of 16 that hold
// them, counted from both starts, lie in the source's and the destination's buffers: the bytes
// past size are read from the input buffer (initialised: it is static) and written to the
// output buffer past what is committed, so they never go out. A short echo needs no call.
constexpr std::size_t copy_block = 16;
constexpr std::size_t longest_block_copy = 4 * copy_block;

void copy_in_blocks(char* to, const char* from, std::size_t size) {
  for (std::size_t done = 0; done < size; done += copy_block) {
    std::memcpy(to + done, from + done, copy_block);
  }
}

std::size_t rounded_to_blocks(std::size_t size) {
  return (size + copy_block - 1) / copy_block * copy_block;
}

// Room for the line end: two bytes, whichever it is.
constexpr std::size_t line_end_room = 2;

// Writes the line end (CR LF, or LF) at out, which has line_end_room bytes, without a loop: its
// first byte, then its last; of LF alone the second copy lies past what the caller commits.
// Returns its size.
std::size_t put_line_end(char* out) {
  const std::string_view end = state.session.line_end;
  out[0] = end.front();
  out[1] = end.back();
  return end.size();
}

// The usual piped line, whole in the input buffer and plain (LineAssembler::take_plain_line):
// echoed with its line end straight from the input buffer, and returned where it lies there,
// never copied into the assembler. The same bytes go out as read_piped_line(true) followed by
// the line end would write, and the same line comes back; for any other line it returns
// nothing, having changed nothing, and the general way goes on. The prompt is out already.
std::optional<std::span<char>> read_plain_piped_line() {
  const std::size_t at = state.session.input_begin;
  const std::optional<LineAssembler::PlainLine> plain = state.session.assembler.take_plain_line(
      std::string_view(state.input.data() + at, state.session.input_end - at));
  if (!plain) {
    return std::nullopt;
  }
  state.session.input_begin = at + plain->taken;
  char* const line = state.input.data() + at + plain->begin;
  const std::size_t size = plain->size;
  if (size > longest_block_copy) {
    write_text(std::string_view(line, size));
    write_text(state.session.line_end);
    return std::span<char>(line, size);
  }
  const std::size_t blocks = rounded_to_blocks(size);
  char* const out = reserve(blocks + line_end_room).data();
  if (static_cast<std::size_t>(line - state.input.data()) + blocks <= state.input.size()) {
    copy_in_blocks(out, line, size);
  } else {
    std::memcpy(out, line, size);  // the line lies at the very end of the input buffer
  }
  commit(size + put_line_end(out + size));
  return std::span<char>(line, size);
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
  if (text.size() > output_capacity - line_end_room) {
    write_text(text);
    write_text(state.session.line_end);
    return;
  }
  char* const out = reserve(text.size() + line_end_room).data();
  std::memcpy(out, text.data(), text.size());
  commit(text.size() + put_line_end(out + text.size()));
}

std::span<char> reserve(std::size_t size) {
  if (size > output_capacity - state.session.output_size) {
    flush_output();
  }
  return std::span<char>(state.output).subspan(state.session.output_size);
}

void commit(std::size_t count) {
  state.session.output_size += count;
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
  if (state.session.input_begin == state.session.input_end) {
    fill_input();  // after the prompt, which goes out before the wait
  }
  if (const std::optional<std::span<char>> line = read_plain_piped_line()) {
    return *line;
  }
  const std::span<char> line = read_piped_line(true);  // echoed as it was assembled
  write_text(state.session.line_end);
  return line;
}

}  // namespace console
