// The console channel: every byte the tool writes or reads passes through here.
//
// Output is collected and handed to the output descriptor before every blocking read and when
// the console is closed, so the prompt and echo are always visible while the tool waits. A
// failed write drops its bytes and the dialogue goes on. Every line reaches its reader ended by
// CR LF: a terminal that adds the CR itself is given LF alone.
//
// Lines are read in one of three ways. From a pipe or a file they are taken as they come and
// echoed. From a terminal they are edited in raw mode; but when TERM is unset or names a
// terminal without cursor control (dumb, cons25, emacs), or when the output is no terminal and
// standard input holds the terminal for reading only, so that nothing can be drawn, the terminal
// stays in its own line mode, echoes the keys itself and gets no escape sequence.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace console {

// The descriptors the console reads and writes: standard input and output, or any others, such
// as a test's memory files.
struct Streams {
  int input = -1;
  int output = -1;
};

[[nodiscard]] Streams standard_streams();

// Prepares the two descriptors and forgets everything an earlier console read or wrote; call
// once before anything else here.
void open_console(Streams streams);

// Flushes what is pending and leaves the terminal as open_console found it.
void close_console();

void write_text(std::string_view text);

// text followed by CR LF.
void write_line(std::string_view text);

// The output buffer's size: the most bytes one reserve() may ask for.
inline constexpr std::size_t output_buffer_size = std::size_t{1} << 16;

// Writing straight into the output buffer, so that text formed by the caller need not be
// copied: reserve(size) flushes what is pending when fewer than size bytes are free (size at
// most output_buffer_size) and returns every free byte, at least size; the caller writes its
// bytes at the front and then commit(count) appends the first count of them (count at most the
// span's size) to the output, as write_text would. Nothing else may write in between.
[[nodiscard]] std::span<char> reserve(std::size_t size);
void commit(std::size_t count);

// The bytes that end a written line here: CR LF, or LF alone to a terminal that adds the CR.
[[nodiscard]] std::string_view line_end();

// Writes the prompt, reads one typed line with its echo, then writes CR LF. Returns the line
// without its end. At the end of the input, and once the reader of the output (a pipe) has
// gone, returns the empty line, which ends the dialogue; a reader that goes while the tool waits
// for input ends the wait at once (on Windows, only at a terminal in raw mode, which it lacks:
// there the next write shows it). The line is not copied: it stays in the
// console, whose bytes the caller may change in place, until the next call. Before it returns,
// the keys' owner hears of the line as it was read (report_entered_line in terminal.h).
std::span<char> read_line(std::string_view prompt);

}  // namespace console
