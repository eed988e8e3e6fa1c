// The terminal the console reads keys from: raw mode, and the signals that must never leave it
// raw. This is the only file that touches termios and installs signal handlers.
//
// While raw mode is on, every way out puts the settings back first: an interrupt, terminate,
// hang-up, quit or abort signal restores them and then ends the process by the same signal;
// Ctrl-Z and SIGTSTP restore them before the process stops, and raw mode returns when it is
// continued. Signals that were ignored when raw mode began stay ignored, and so do their keys:
// Ctrl-C with SIGINT ignored and Ctrl-Z with SIGTSTP ignored do nothing.
#pragma once

#include <chrono>
#include <cstddef>
#include <span>

namespace console {

// Switches the terminal on fd to raw mode, remembering its settings, and installs the signal
// handlers. Returns false (and changes nothing) when fd is not a terminal.
bool enter_raw_mode(int fd);

// Puts back the settings that enter_raw_mode found and the signal handlers it replaced.
// Harmless when raw mode is not on.
void leave_raw_mode();

// Whether the terminal that TERM names can move its cursor and erase. It cannot when TERM is
// unset or empty, or names a terminal known to lack both (dumb, cons25, emacs); such a terminal
// is left in its own line mode and gets no escape sequence.
bool terminal_has_cursor_control();

// Whether fd is a terminal that writes each LF it is given as CR LF (OPOST and ONLCR on), so
// that a line written there must end with LF alone.
bool adds_carriage_return(int fd);

// From now on wait_for_keys also watches output_fd when it is a pipe or a socket, and ends as
// at the end of input once nobody reads it any more. -1 watches nothing.
void watch_output_reader(int output_fd);

// Whether Ctrl-C interrupts: false when SIGINT was ignored before raw mode began.
bool interrupt_key_enabled();

// While a line is being edited, a terminating signal first ends the row on screen_fd with CR LF,
// so the shell's next words start on a fresh line. -1 when no line is being edited.
void set_line_in_progress(int screen_fd);

enum class TerminalEvent {
  keys,       // bytes arrived
  resized,    // the window changed its size: draw again
  resumed,    // the process was stopped and continued; raw mode is back on: draw again
  ended,      // hang-up, end of input, a read error, or the watched output's reader has gone
  timed_out,  // nothing of the above within the time asked for
};

struct TerminalInput {
  TerminalEvent event = TerminalEvent::ended;
  std::size_t size = 0;  // bytes in the buffer, for TerminalEvent::keys
};

// Blocks until keys arrive on fd, or the window is resized, or the process is continued, or the
// watched output's reader has gone, or (with a timeout of 0 or more) that many milliseconds
// have passed. fd need not be in raw mode: in the terminal's line mode the keys come a line at
// a time.
TerminalInput wait_for_keys(int fd, std::span<char> buffer,
                            std::chrono::milliseconds timeout = std::chrono::milliseconds(-1));

// Columns of the terminal on fd; 80 when it does not say.
std::size_t screen_width(int fd);

// Whether the user's locale encodes characters in UTF-8. The locale is consulted only for
// this and put back at once, so it never affects how numbers are read or written.
bool locale_uses_utf8();

// Stops the process as Ctrl-Z would, with the terminal restored meanwhile; returns true once the
// process is continued, with raw mode back on. Does nothing and returns false when stopping was
// disabled before raw mode began.
bool suspend_process();

// Restores the terminal and ends the process by signal, so the parent sees how it ended.
[[noreturn]] void end_by_signal(int signal);

}  // namespace console
