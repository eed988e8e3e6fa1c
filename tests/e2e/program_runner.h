// Runs the built program as a child process with piped standard input, output and error.
#pragma once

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

struct RunOptions {
  std::vector<std::string> arguments;
  // Closes the reading end of standard output after this many bytes, like `| head -c N`.
  std::size_t output_limit = static_cast<std::size_t>(-1);
};

// Writes input to the program's standard input, then closes it, while collecting both outputs.
ProgramRun run_program(std::string_view input, const RunOptions& options = {});

// The banner and prompt as the program writes them.
std::string banner();
inline constexpr std::string_view prompt = "Desired value: ";

}  // namespace e2e
