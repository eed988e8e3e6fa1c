// Runs the built program as a child process with piped standard input, output and error.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

struct ProgramRun {
  std::string output;    // standard output
  std::string errors;    // standard error
  int exit_status = -1;  // -1 when ended by a signal
  int signal = 0;
  std::size_t input_left = 0;  // bytes of input the program never took
};

// What the program's standard input is: a pipe or a regular file holding the input text, or
// closed, or a directory.
enum class InputKind { pipe, file, closed, directory };
// What the program's standard output is. A pipe and a file are collected into
// ProgramRun::output (a file once the program has exited); reader_gone is a pipe whose reading
// end is closed before the program starts.
enum class OutputKind { pipe, closed, full_device, reader_gone, file };

struct RunOptions {
  std::vector<std::string> arguments;
  // Closes the reading end of standard output after this many bytes, like `| head -c N`.
  std::size_t output_limit = static_cast<std::size_t>(-1);
  InputKind input_kind = InputKind::pipe;
  OutputKind output_kind = OutputKind::pipe;
  // Leaves the program's standard input and output non-blocking, as a careless parent might.
  bool non_blocking = false;
  // The largest file the program may write, in bytes (RLIMIT_FSIZE, as `ulimit -f` sets it);
  // 0 leaves the limit as it is. POSIX alone.
  std::size_t file_size_limit = 0;
  // Keeps standard input open once the input is written, as a writer with more to say later does
  // (`(printf '4.7k\n'; sleep 10) | tavrimel`), until the program has exited. POSIX alone.
  bool input_held_open = false;
  // Once the reading end of the output is closed (output_limit), the program is killed by
  // SIGKILL unless it has exited within this time; negative: it is waited for however long.
  // POSIX alone.
  std::chrono::milliseconds exit_deadline_after_close{-1};
};

// Writes input to the program's standard input, then closes it, while collecting both outputs.
// The environment variable TAVRIMEL_TEST_WRAPPER, if set, is a command put in front of the
// program, split at blanks (for instance "valgrind --error-exitcode=99 --leak-check=full").
ProgramRun run_program(std::string_view input, const RunOptions& options = {});

// The words run_program starts: the wrapper's (valgrind, say) first; then, for a cross build, the
// emulator and its arguments; then the program and the arguments.
std::vector<std::string> program_command(const std::vector<std::string>& arguments);

// A pipe whose ends close on exec, by POSIX pipe() and fcntl() (pipe2 is not everywhere); throws
// std::runtime_error when the system has none to give.
std::array<int, 2> close_on_exec_pipe();

// Whether OutputKind::full_device can be given: /dev/full (every write fails with ENOSPC) exists
// on Linux, not on macOS; Windows has a stand-in.
bool have_full_device();

}  // namespace e2e
