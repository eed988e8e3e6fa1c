// The command line both forms of run_program start, on every system.
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/program_runner.h"

namespace e2e {
namespace {

// Empty for a native build; the emulator and its arguments for a cross build.
constexpr const char* program_launcher[] = {TAVRIMEL_PROGRAM_LAUNCHER nullptr};

}  // namespace

std::vector<std::string> program_command(const std::vector<std::string>& arguments) {
  std::vector<std::string> words;
  const char* const wrapper = std::getenv("TAVRIMEL_TEST_WRAPPER");
  std::istringstream stream(wrapper == nullptr ? "" : wrapper);
  for (std::string word; stream >> word;) {
    words.push_back(word);
  }
  words.insert(words.end(), std::begin(program_launcher), std::end(program_launcher) - 1);
  words.emplace_back(TAVRIMEL_PROGRAM);
  words.insert(words.end(), arguments.begin(), arguments.end());
  return words;
}

}  // namespace e2e
