#include "console/console.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <type_traits>

#include "console/byte_codes.h"
#include "console/line_assembler.h"
#include "console/line_buffer.h"
#include "console/never_destroyed.h"
#include "console/system_io.h"
#include "console/terminal.h"

#ifndef _WIN32
#include <csignal>

#include "console/terminal_posix.h"
#include "console/terminal_reader.h"
#endif

namespace console {
namespace {

// Every line reaches the reader as CR LF: written so to files, pipes and raw terminals, and as
// LF alone to a terminal that adds the CR itself.
constexpr std::string_view carriage_return_line_feed = byte_codes::crlf;
constexpr std::string_view line_feed = slice(byte_codes::crlf, 1);
// Large enough that a batch moves in few system calls (a pipe holds 64 KiB), small enough to
// stay in cache.
constexpr std::size_t output_capacity = output_buffer_size;
constexpr std::size_t input_chunk_size = 1 << 16;

// How typed lines come in.
enum class Reading {
  piped,           // not from a terminal: taken as they are, and echoed
  edited,          // from a terminal in raw mode, through the line editor (POSIX alone)
  terminal_lines,  // from a terminal without cursor control or a console, in its own line mode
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
};

// The lines being assembled and the last one typed at an editing terminal. Their buffers own
// memory, so they stay out of the session, which has no destructor to run, in storage that is
// never destroyed.
struct Lines {
  LineAssembler assembler;
  LineBuffer terminal_line;
};

// The buffers stay out of the session and have no initialiser: static, they start zeroed, and
// clearing 128 KiB again would touch every page of them before the first prompt. Their old bytes
// never reach the output: the block copies of short lines may read a few past a line's end, but
// only bytes before the committed size are written out.
struct Buffers {
  std::array<char, output_capacity> output;
  std::array<char, input_chunk_size> input;
};

// One console open at a time. The session is initialised at compile time (constinit, so no
// member may need code to start): nothing runs for it before main, and it lies with the other
// initialised data instead of on a page of its own past the buffers.
Buffers buffers;
constinit Session session;

// Made afresh by every open_console.
constinit NeverDestroyed<Lines> lines_held;
static_assert(std::is_trivially_destructible_v<decltype(lines_held)>, "no destructor at exit");

Lines& lines() {
  return lines_held.get();
}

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

// Keys from a terminal in its line mode (a line at a time, or what came before Ctrl-D), or on
// POSIX the next bytes of piped input; 0 at the end of the input and once the output's reader
// has gone, which the wait watches (watch_output_reader).
std::size_t read_watching_output() {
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

// Next chunk of the input descriptor into the buffer; false at its end. Once the output's reader
// has gone nothing more is read: the wait for input might never end (`tail -f log | tavrimel |
// head`).
bool fill_input() {
  if (session.input_ended) {
    return false;
  }
  flush_output();  // everything written so far is visible before the tool waits
  if (session.reader_gone) {
    session.input_ended = true;
    return false;
  }
#ifdef _WIN32
  // A Windows pipe is read as it is: its reader gone shows up at the next write (terminal.h).
  const std::size_t got = session.reading == Reading::terminal_lines
                              ? read_watching_output()
                              : read_some(session.streams.input, buffers.input);
#else
  const std::size_t got = read_watching_output();
#endif
  session.input_begin = 0;
  session.input_end = got;
  session.input_ended = got == 0;
  return got != 0;
}

// The echo goes out as the line is assembled, so a line as long as the input is held once, in
// the assembler, and never copied whole.
std::span<char> read_piped_line(bool echo) {
  lines().assembler.start_next_line();
  for (;;) {
    if (session.input_begin == session.input_end && !fill_input()) {
      break;  // a last line without a line end still counts
    }
    const std::string_view available(buffers.input.data() + session.input_begin,
                                     session.input_end - session.input_begin);
    const std::size_t stored_before = lines().assembler.line().size();
    session.input_begin += lines().assembler.take(available);
    if (echo) {
      write_text(slice(lines().assembler.line(), stored_before));
    }
    if (lines().assembler.has_line()) {
      break;
    }
  }
  return lines().assembler.line_bytes();
}

// Room for the line end: two bytes, whichever it is.
constexpr std::size_t line_end_room = 2;

// Writes the line end (CR LF, or LF) at out, which has line_end_room bytes, without a loop: its
// first byte, then its last; of LF alone the second copy lies past what the caller commits.
// Returns its size.
std::size_t put_line_end(char* out) {
  const std::string_view end = session.line_end;
  out[0] = end.front();
  out[1] = end.back();
  return end.size();
}

// A short line is echoed in whole blocks of 16 bytes, a call-free copy of fixed size.
constexpr std::size_t copy_block = 16;
constexpr std::size_t longest_block_copy = 4 * copy_block;

// Writes the size bytes at line, a line in the input buffer of at most longest_block_copy bytes,
// and the line end to the output, as write_text of each would. It may read up to 15 bytes past
// the line's end, but never past the input buffer's end (a line that ends there is copied byte
// for byte): those bytes are old input or zeroes (the buffer is static, so initialised). It
// writes them to the output buffer past what it commits, so they never go out.
void echo_short_line(const char* line, std::size_t size) {
  const std::size_t blocks = (size + copy_block - 1) / copy_block * copy_block;
  char* const out = reserve(blocks + line_end_room).data();
  if (static_cast<std::size_t>(line - buffers.input.data()) + blocks <= buffers.input.size()) {
    for (std::size_t done = 0; done < size; done += copy_block) {
      std::memcpy(out + done, line + done, copy_block);
    }
  } else {
    std::memcpy(out, line, size);
  }
  commit(size + put_line_end(out + size));
}

// The usual piped line, whole in the input buffer and plain (LineAssembler::take_plain_line):
// echoed with its line end straight from the input buffer, and returned where it lies there,
// never copied into the assembler. The same bytes go out as read_piped_line(true) followed by
// the line end would write, and the same line comes back; for any other line it returns
// nothing, having changed nothing, and the general way goes on. The prompt is out already.
std::optional<std::span<char>> read_plain_piped_line() {
  const std::size_t at = session.input_begin;
  const std::optional<LineAssembler::PlainLine> plain = lines().assembler.take_plain_line(
      std::string_view(buffers.input.data() + at, session.input_end - at));
  if (!plain) {
    return std::nullopt;
  }
  session.input_begin = at + plain->taken;
  char* const line = buffers.input.data() + at + plain->begin;
  const std::size_t size = plain->size;
  if (size > longest_block_copy) {
    write_text(std::string_view(line, size));
    write_text(session.line_end);
    return std::span<char>(line, size);
  }
  echo_short_line(line, size);
  return std::span<char>(line, size);
}

// ---- terminal ----

void write_to_keyboard_terminal(std::string_view bytes) {
  write_all(session.streams.input,
            bytes);  // the drawing is a courtesy: a failure loses nothing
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
  const bool ended_on_screen = lines().assembler.has_line();
  if (!output_is_terminal || !ended_on_screen) {
    write_text(session.line_end);
  }
  if (!output_is_terminal && !ended_on_screen) {
    write_to_keyboard_terminal(session.keyboard_line_end);
  }
  return line;
}

#ifndef _WIN32
// ---- the line editor ----
// Raw mode, in which the tool edits typed lines itself, is POSIX's and the WebAssembly host's
// alone (terminal_posix.h). A Windows console edits them in its own line input:
// terminal_has_cursor_control() is false there, so Reading::edited is never chosen, and a console
// is read in its line mode.

// The editing is drawn on the terminal; when the output descriptor is no terminal, that output
// gets just the prompt, the finished line and CR LF, as if the line had been piped in.
Bytes read_typed_line(std::string_view prompt) {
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
#ifndef __EMSCRIPTEN__
  if (typed.ending == LineEnding::interrupted) {
    flush_output();
    take_awaited_answers(session.streams.input);
    end_by_signal(SIGINT);
  }
#endif
  // WebAssembly has no signals: there Ctrl-C leaves the line empty, which ends the dialogue as
  // the end of the input does.
  return typed.text;
}

// The next line typed at the terminal in raw mode, which the first call enters; nothing when the
// terminal refuses it, which is then read as a pipe.
std::optional<std::span<char>> read_edited_line(std::string_view prompt) {
  if (!session.raw_mode) {
    session.raw_mode = enter_raw_mode(session.streams.input);
    choose_line_ends();
    if (!session.raw_mode) {
      session.reading = Reading::piped;
      return std::nullopt;
    }
  }
  lines().terminal_line.clear();
  lines().terminal_line.append(read_typed_line(prompt));
  return lines().terminal_line.bytes();
}

// Whether the tool can draw its editing: on the output when that is a terminal, otherwise on the
// keyboard's terminal through standard input, which may hold it for reading only (`< /dev/tty`);
// then the terminal's own line mode echoes the keys instead.
bool can_draw_editing() {
  return terminal_has_cursor_control() &&
         (session.output_is_terminal || is_open_for_writing(session.streams.input));
}

// Takes the terminal out of raw mode, if the console put it there.
void stop_editing() {
  if (session.raw_mode) {
    drop_rest_of_paste(session.streams.input);
    take_awaited_answers(session.streams.input);
    leave_raw_mode();
    session.raw_mode = false;
    choose_line_ends();
  }
}
#endif

}  // namespace

// 0 and 1 on every system: POSIX's STDIN_FILENO and STDOUT_FILENO, and on Windows the numbers
// that stand for the process's standard handles (handle_windows.h).
Streams standard_streams() {
  return {0, 1};
}

void open_console(Streams streams) {
  session = Session{};
  lines_held.make();
  session.streams = streams;
  prepare_streams(streams.input, streams.output);
  session.output_is_terminal = is_terminal(streams.output);
  session.input_is_terminal = is_terminal(streams.input);
  if (session.input_is_terminal) {
#ifndef _WIN32
    session.reading = can_draw_editing() ? Reading::edited : Reading::terminal_lines;
#else
    session.reading = Reading::terminal_lines;  // a console always edits in its own line input
#endif
  }
  // A reader gone must end every wait for input: piped input may never end of itself.
  watch_output_reader(streams.output);
  choose_line_ends();
}

void close_console() {
  flush_output();
#ifndef _WIN32
  stop_editing();
#endif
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
  if (!text.empty()) {  // memcpy, as the other copies here: one C library function for all
    std::memcpy(buffers.output.data() + session.output_size, text.data(), text.size());
  }
  session.output_size += text.size();
}

void write_line(std::string_view text) {
  if (text.size() > output_capacity - line_end_room) {
    write_text(text);
    write_text(session.line_end);
    return;
  }
  char* const out = reserve(text.size() + line_end_room).data();
  std::memcpy(out, text.data(), text.size());
  commit(text.size() + put_line_end(out + text.size()));
}

std::span<char> reserve(std::size_t size) {
  if (size > output_capacity - session.output_size) {
    flush_output();
  }
  return std::span<char>(buffers.output).subspan(session.output_size);
}

void commit(std::size_t count) {
  session.output_size += count;
}

std::string_view line_end() {
  return session.line_end;
}

namespace {

// read_line, but for telling the keys' owner of the line.
std::span<char> take_line(std::string_view prompt) {
  if (session.reading != Reading::piped) {
    // Before the first wait for keys, and before the terminal's settings change: the banner
    // goes out under the settings it was written for, and a reader gone shows up now.
    flush_output();
  }
  if (session.reader_gone) {
    return {};  // nobody reads the transcript: end as at the end of the input
  }
#ifndef _WIN32
  if (session.reading == Reading::edited) {
    if (const std::optional<std::span<char>> line = read_edited_line(prompt)) {
      return *line;
    }
  }
#endif
  if (session.reading == Reading::terminal_lines) {
    return read_terminal_lines(prompt);
  }
  write_text(prompt);
  if (session.input_begin == session.input_end) {
    fill_input();  // after the prompt, which goes out before the wait
  }
  if (const std::optional<std::span<char>> line = read_plain_piped_line()) {
    return *line;
  }
  const std::span<char> line = read_piped_line(true);  // echoed as it was assembled
  write_text(session.line_end);
  return line;
}

}  // namespace

std::span<char> read_line(std::string_view prompt) {
  const std::span<char> line = take_line(prompt);
  report_entered_line(session.streams.input, std::string_view(line.data(), line.size()));
  return line;
}

}  // namespace console
