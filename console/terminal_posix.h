// What only a POSIX terminal has: raw mode for the tool's own line editor, and the signals that
// must never leave it raw. terminal_posix.cpp implements this with terminal.h: the waits there
// see the signals' flags, and put raw mode back after a stop. On WebAssembly terminal_wasm.cpp
// implements it on the JavaScript host's terminal, which has raw mode and no signals.
//
// While raw mode is on, every way out puts the settings back first: every signal whose default
// action ends the process (interrupt, terminate, hang-up, quit, abort, the user signals, the
// timers, the CPU limit and the faults) restores them and then ends the process by the same
// signal; Ctrl-Z and SIGTSTP restore them before the process stops, and raw mode returns when it
// is continued. Only SIGKILL, which no handler sees, leaves the terminal raw. Signals that were
// ignored when raw mode began stay ignored, and so do their keys: Ctrl-C with SIGINT ignored and
// Ctrl-Z with SIGTSTP ignored do nothing.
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

// Whether Ctrl-C interrupts: false when SIGINT was ignored before raw mode began.
bool interrupt_key_enabled();

// A line is being edited on screen_fd from now on; -1 when none is. Meanwhile the terminal marks
// pasted text (ESC [ 200 ~ before it, ESC [ 201 ~ after: bracketed paste), and a signal that
// ends or stops the process first turns that off, and ends the row with CR LF when it ends the
// process, so the shell's next words start on a fresh line.
void set_line_in_progress(int screen_fd);

// Takes the bytes waiting on fd, as many as buffer holds, in raw mode, without blocking; 0 when
// none is (or at the end of the input, which the next wait_for_keys reports). Typed keys are
// taken a byte at a time, so that no key beyond the end of a line is ever taken from whoever
// reads the terminal next; only a marked paste, all of it meant for the tool, in blocks.
std::size_t read_waiting_bytes(int fd, std::span<char> buffer);

// Whether fd was opened for writing too: a terminal that standard input holds for reading only
// (`< /dev/tty`) cannot be drawn on through it.
bool is_open_for_writing(int fd);

// Columns of the terminal on fd; 0 when the system does not say (stty cols 0, say).
std::size_t screen_width(int fd);

// Whether the user's locale encodes characters in UTF-8. The locale is consulted only for
// this and put back at once, so it never affects how numbers are read or written.
bool locale_uses_utf8();

// Stops the process as Ctrl-Z would, with the terminal restored meanwhile; returns true once the
// process is continued, with raw mode back on. Does nothing and returns false when stopping was
// disabled before raw mode began.
bool suspend_process();

// The terminal's answers to the questions asked of it that may still come, and until when: a
// signal that ends the process meanwhile takes them from the terminal's input first, so that the
// shell does not read them as typed. 0 when none is owed. Nothing on WebAssembly, which has no
// such signal.
void owe_answers(std::size_t count, std::chrono::steady_clock::time_point until);

#ifndef __EMSCRIPTEN__
// Restores the terminal and ends the process by signal, so the parent sees how it ended.
// WebAssembly has no signals, and no such end (terminal_wasm.cpp).
[[noreturn]] void end_by_signal(int signal);
#endif

}  // namespace console
