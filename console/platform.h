// What the console does differently from one system to the next, behind one interface: whether
// a descriptor is a terminal (a console on Windows), and what the streams need before the first
// byte and after the last. Descriptors are the C runtime's numbers on every system (0 and 1 are
// standard input and output).
#pragma once

namespace console {

// Whether fd is a terminal: isatty on POSIX, a console handle (GetConsoleMode succeeds) on
// Windows.
[[nodiscard]] bool is_terminal(int fd);

// Before the first byte is read or written. On POSIX a closed pipe must show up as a failed
// write, not kill the process: SIGPIPE is ignored. On Windows a console keyboard gets the
// console's own line input (echo, editing, history) and Ctrl-C ends the process with the console
// put back; a console screen is written in UTF-8.
void prepare_streams(int input_fd, int output_fd);

// Puts back what prepare_streams changed (on Windows the console's modes and code page).
void restore_streams();

}  // namespace console
