// The WebAssembly form of terminal.h and terminal_posix.h, on the JavaScript host (host_wasm.h):
// the host's terminal, its raw mode for the tool's own line editor, and its keys. There are no
// signals: the host's Ctrl-C is the byte 0x03, which ends the dialogue as the end of the input
// does (console.cpp), Ctrl-Z does nothing, and a resize comes as an event of the wait. A
// descriptor the host does not serve is a file of emscripten's file system (a test's), read as
// it is.
#include "console/host_wasm.h"
#include "console/line_drawing.h"
#include "console/system_io.h"
#include "console/terminal.h"
#include "console/terminal_posix.h"

namespace console {
namespace {

struct TerminalState {
  bool raw = false;
  // An event that a look for waiting bytes met (read_waiting_bytes), for the next wait: a resize
  // or the end must not be lost by a look that wanted keys.
  bool event_pending = false;
  TerminalEvent pending = TerminalEvent::ended;
  int screen_fd = -1;  // a line is being edited on this descriptor
};

TerminalState state;  // one terminal per instance

// A file the host does not serve, read as system_io.h reads it.
TerminalInput read_file(int fd, std::span<char> buffer) {
  const std::size_t got = read_some(fd, buffer);
  return got > 0 ? TerminalInput{TerminalEvent::keys, got} : TerminalInput{TerminalEvent::ended, 0};
}

}  // namespace

bool is_terminal(int fd) {
  return host::is_terminal(fd);
}

// Nothing to prepare: no signal can end the instance, and a reader gone shows as a failed write.
// An event an earlier console left pending is not this one's.
void prepare_streams(int /*input_fd*/, int /*output_fd*/) {
  state.event_pending = false;
}

void restore_streams() {
  leave_raw_mode();
}

bool terminal_has_cursor_control() {
  return host::has_cursor_control();
}

// The host's terminal is written CR LF, as a file is, in both of its modes: a page's widget in
// raw mode moves to a line's start at CR alone, and a Unix terminal under Node that adds a CR of
// its own to the LF shows the line the same.
bool adds_carriage_return(int /*fd*/) {
  return false;
}

// A reader gone shows up at the next write, which the answer to every line makes: the host's
// write says so.
void watch_output_reader(int /*output_fd*/) {}

TerminalInput wait_for_keys(int fd, std::span<char> buffer, std::chrono::milliseconds timeout) {
  if (!host::serves(fd)) {
    return read_file(fd, buffer);
  }
  if (state.event_pending) {
    state.event_pending = false;
    return {state.pending, 0};
  }
  return host::wait_for_keys(buffer, timeout);
}

// The host's own keys alone: a test's file has nobody to tell.
void report_entered_line(int input_fd, std::string_view line) {
  if (host::serves(input_fd)) {
    host::line_entered(line);
  }
}

bool enter_raw_mode(int fd) {
  if (state.raw) {
    return true;
  }
  if (!host::is_terminal(fd)) {
    return false;
  }
  host::set_raw(true);
  state.raw = true;
  return true;
}

void leave_raw_mode() {
  if (state.raw) {
    host::set_raw(false);
    state.raw = false;
  }
}

// Ctrl-C always ends the dialogue: nothing can have ignored a signal that does not exist.
bool interrupt_key_enabled() {
  return true;
}

// The host's terminal does not wrap at its right edge while a line is edited (line_drawing.h).
// No signal handler will need to end the row. Nor is the terminal asked to mark pastes, which
// the reader would then take in blocks: a key from the host costs no system call, and a paste
// comes a byte at a time as typed keys do.
void set_line_in_progress(int screen_fd) {
  if (host::serves(state.screen_fd)) {
    static_cast<void>(host::write(state.screen_fd, line_sequence::autowrap_on));
  }
  state.screen_fd = screen_fd;
  if (host::serves(screen_fd)) {
    static_cast<void>(host::write(screen_fd, line_sequence::autowrap_off));
  }
}

std::size_t read_waiting_bytes(int fd, std::span<char> buffer) {
  if (!host::serves(fd) || state.event_pending) {
    return 0;
  }
  const TerminalInput input = host::wait_for_keys(buffer, std::chrono::milliseconds::zero());
  if (input.event == TerminalEvent::keys) {
    return input.size;
  }
  if (input.event != TerminalEvent::timed_out) {
    state.event_pending = true;
    state.pending = input.event;
  }
  return 0;
}

// The host writes its keys' terminal as well as its output.
bool is_open_for_writing(int fd) {
  return host::serves(fd);
}

std::size_t screen_width(int fd) {
  return host::serves(fd) ? host::columns() : 0;
}

// A page's terminal widget takes and shows UTF-8; under Node, which edits nothing, nobody asks.
bool locale_uses_utf8() {
  return true;
}

// No job control: there is nothing to stop the instance and continue it.
// No signal ends the instance while answers are on their way.
void owe_answers(std::size_t /*count*/, std::chrono::steady_clock::time_point /*until*/) {}

bool suspend_process() {
  return false;
}

}  // namespace console
