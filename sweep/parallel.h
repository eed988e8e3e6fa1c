// Splitting a sweep over many values across every core the process may use, with a progress
// line on a terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sweep {

struct Tally {
  std::uint64_t checked = 0;
  std::uint64_t differences = 0;
};

// Handles the indices [begin, end), adding to tally. Called from several threads at once.
using ChunkWork = std::function<void(std::uint64_t begin, std::uint64_t end, Tally& tally)>;

// Runs work over [0, count) in chunks of chunk_size, one worker thread per available core, and
// returns the sum of all tallies. While it runs, a progress line goes to standard error if that
// is a terminal; nothing is written otherwise.
Tally run_on_all_cores(std::string_view title, std::uint64_t count, std::uint64_t chunk_size,
                       const ChunkWork& work);

// The cores this process may run on (taskset limits them), at least 1.
unsigned available_cores();

// Prints a difference to standard output, from any thread; only the first few are printed.
void report_difference(const std::string& text);

// The closing lines of a sweep: what was checked and the differences found. Returns the exit
// status, 0 when there were none.
int print_summary(std::string_view what, const Tally& tally, double seconds);

}  // namespace sweep
