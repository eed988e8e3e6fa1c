// The streams and the keyboard's terminal (a console on Windows) as the console uses them on
// every system: whether a descriptor is a terminal, what the streams need before the first byte
// and after the last, and a terminal read in its own line mode. Descriptors are the C runtime's
// numbers on every system (0 and 1 are standard input and output). What only POSIX has, raw mode
// for the line editor and the signals around it, is in terminal_posix.h.
#pragma once

#include <chrono>
#include <cstddef>
#include <span>
#include <string_view>

namespace console {

// Whether fd is a terminal: isatty on POSIX, a console handle (GetConsoleMode succeeds) on
// Windows.
[[nodiscard]] bool is_terminal(int fd);

// Before the first byte is read or written. On POSIX a closed pipe and a file past its size
// limit must show up as a failed write, not kill the process: SIGPIPE and SIGXFSZ are ignored. On
// Windows a console keyboard gets the console's own line input (echo, editing, history) and Ctrl-C
// ends the process with the console put back; a console screen is written in UTF-8.
void prepare_streams(int input_fd, int output_fd);

// Puts back what prepare_streams changed (on Windows the console's modes and code page).
void restore_streams();

// Whether the terminal can move its cursor and erase, so that the tool's own line editor may
// draw on it. On POSIX it cannot when TERM is unset or empty, or names a terminal known to lack
// both (dumb, cons25, emacs); such a terminal is left in its own line mode and gets no escape
// sequence. A Windows console is always read in its own line mode: never.
bool terminal_has_cursor_control();

// Whether fd is a terminal that writes each LF it is given as CR LF (OPOST and ONLCR on), so
// that a line written there must end with LF alone. Never a Windows console, which is written CR
// LF like a file or a pipe.
bool adds_carriage_return(int fd);

// From now on wait_for_keys also watches output_fd when it is a pipe or a socket, and ends as
// at the end of input once nobody reads it any more. -1 watches nothing. On Windows a reader
// gone shows up at the next write instead, which the answer to every line makes.
void watch_output_reader(int output_fd);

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
// a time. On POSIX fd may be a pipe or a file as well, whose bytes come as they are there. A
// Windows console gives its keys in UTF-8 a line at a time, whatever the timeout, and reports no
// resize and no resume.
TerminalInput wait_for_keys(int fd, std::span<char> buffer,
                            std::chrono::milliseconds timeout = std::chrono::milliseconds(-1));

// Tells whoever types the keys of each line read from input_fd, before the dialogue answers it:
// on WebAssembly the host, which may show something of the answer beside its terminal
// (web/host_contract.md, lineEntered); elsewhere nobody listens, and nothing is done.
void report_entered_line(int input_fd, std::string_view line);

}  // namespace console
