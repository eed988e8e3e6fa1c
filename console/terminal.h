// The terminal the console reads keys from: raw mode, and the signals that must never leave it
// raw. This is the only file that touches termios and installs signal handlers.
//
// While raw mode is on, every way out puts the settings back first: an interrupt, terminate,
// hang-up, quit or abort signal restores them and then ends the process by the same signal;
// Ctrl-Z and SIGTSTP restore them before the process stops, and raw mode returns when it is
// continued. Signals that were ignored when raw mode began stay ignored.
#pragma once

#include <cstddef>
#include <span>

namespace console {

// Switches the terminal on fd to raw mode, remembering its settings, and installs the signal
// handlers. Returns false (and changes nothing) when fd is not a terminal.
bool enter_raw_mode(int fd);

// Puts back the settings that enter_raw_mode found and the signal handlers it replaced.
// Harmless when raw mode is not on.
void leave_raw_mode();

// While a line is being edited, a terminating signal first ends the row on screen_fd with CR LF,
// so the shell's next words start on a fresh line. -1 when no line is being edited.
void set_line_in_progress(int screen_fd);

enum class TerminalEvent {
  keys,     // bytes arrived
  resized,  // the window changed its size: draw again
  resumed,  // the process was stopped and continued; raw mode is back on: draw again
  ended,    // hang-up, end of input or a read error
};

struct TerminalInput {
  TerminalEvent event = TerminalEvent::ended;
  std::size_t size = 0;  // bytes in the buffer, for TerminalEvent::keys
};

// Blocks until keys arrive on fd, or the window is resized, or the process is continued.
TerminalInput wait_for_keys(int fd, std::span<char> buffer);

// Columns of the terminal on fd; 80 when it does not say.
std::size_t screen_width(int fd);

// Whether the user's locale encodes characters in UTF-8. The locale is consulted only for
// this and put back at once, so it never affects how numbers are read or written.
bool locale_uses_utf8();

// Stops the process as Ctrl-Z would, with the terminal restored meanwhile; returns once the
// process is continued, with raw mode back on. Does nothing when stopping was disabled
// before raw mode began.
void suspend_process();

// Restores the terminal and ends the process by signal, so the parent sees how it ended.
[[noreturn]] void end_by_signal(int signal);

}  // namespace console
