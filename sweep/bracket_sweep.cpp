// Every single-precision desired value from 0.1 to 100000000 ohms (about 250.7 million), through
// both arithmetic forms: the Bracket of both series bit for bit, the exact-match answers and the
// deviation texts shown must agree. Every 4096th value also has its two whole result lines
// compared, and every neighbour value met has its notations compared at the end.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "sweep/forms.h"
#include "sweep/parallel.h"
#include "tests/support/accepted_range.h"

namespace sweep {
namespace {

using support::accepted_range::value_text;

// 65536 values make one unit of work, so a thread takes the mutex once per 65536 values and not
// once per value.
constexpr std::uint64_t chunk_size = 1 << 16;
// The stride counts positions in the sweep, not ohms: indexes 0, 4096, 8192 and so on are sampled,
// which gives 16 samples in each full chunk of 65536.
constexpr std::uint64_t line_sample_stride = 4096;

std::string lines_of_both(float value) {
  return value_text(value) + "\nhardware:\n" + hardware::result_lines(value) + "software:\n" +
         software::result_lines(value);
}

// The texts stay empty on an exact match, and front() of an empty string is undefined, so empty()
// has to be tested first.
bool shows_negative(const SeriesAnswer& answer) {
  return (!answer.below_text.empty() && answer.below_text.front() == '-') ||
         (!answer.above_text.empty() && answer.above_text.front() == '-');
}

int run() {
  const auto start = std::chrono::steady_clock::now();
  const std::uint32_t first = support::accepted_range::lowest_bits;
  const std::uint32_t last = support::accepted_range::highest_bits;
  // The bit patterns of positive singles rise in the same order as their values, so first + i
  // walks through every single between the two limits without a gap. The sum is widened to 64 bits
  // before the 1 is added.
  const std::uint64_t count = std::uint64_t{last} - first + 1;

  std::mutex neighbours_mutex;
  // Neighbouring chunks and the two series meet the same values again and again; the set keeps
  // each bit pattern once, so its notations are compared once.
  std::set<std::uint32_t> neighbours;  // bits of every lower and upper met
  Tally lines;
  std::uint64_t negative_deviations_shown = 0;
  // The span of the deviations shown, which bounds the numbers deviation_text converts.
  float smallest_shown = std::numeric_limits<float>::infinity();
  float largest_shown = 0;

  const Tally values = run_on_all_cores(
      "desired values", count, chunk_size,
      [&](std::uint64_t begin, std::uint64_t end, Tally& tally) {
        // Everything up to the lock below is local to one chunk, so the threads share nothing
        // while they compute.
        std::vector<std::uint32_t> met;
        Tally chunk_lines;
        std::uint64_t chunk_negative = 0;
        float chunk_smallest = std::numeric_limits<float>::infinity();
        float chunk_largest = 0;
        std::uint32_t previous_e96_lower = 0;
        std::uint32_t previous_e24_lower = 0;
        for (std::uint64_t i = begin; i < end; ++i) {
          const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(first + i));
          const ValueAnswer hard = hardware::answer_for(value);
          const ValueAnswer soft = software::answer_for(value);
          ++tally.checked;
          // The floats are compared as bit patterns, so 0 and -0 count as different and a NaN
          // equals itself when its bits agree.
          if (hard != soft) {
            ++tally.differences;
            report_difference(lines_of_both(value));
          }
          // The statistics and neighbours come from the hardware form alone; where the software
          // form departs from it, the value is already counted as a difference.
          for (const SeriesAnswer* answer : {&hard.e96, &hard.e24}) {
            chunk_negative += shows_negative(*answer) ? 1U : 0U;
            if (!answer->exact) {
              // Positions 2 and 3 are below_pct and above_pct, in the order in which answer_of
              // fills the array.
              for (const std::uint32_t deviation_bits :
                   {answer->bracket_bits[2], answer->bracket_bits[3]}) {
                const auto deviation = std::bit_cast<float>(deviation_bits);
                chunk_smallest = std::min(chunk_smallest, deviation);
                chunk_largest = std::max(chunk_largest, deviation);
              }
            }
          }
          // The neighbours change only where the value crosses a series value.
          if (hard.e96.bracket_bits[0] != previous_e96_lower || i == begin) {
            previous_e96_lower = hard.e96.bracket_bits[0];
            met.insert(met.end(), {hard.e96.bracket_bits[0], hard.e96.bracket_bits[1]});
          }
          // The test for i == begin makes each chunk record its first pair, since the chunk before
          // it may have run on another thread. The upper is recorded only along with a new lower,
          // so this relies on the two changing together.
          if (hard.e24.bracket_bits[0] != previous_e24_lower || i == begin) {
            previous_e24_lower = hard.e24.bracket_bits[0];
            met.insert(met.end(), {hard.e24.bracket_bits[0], hard.e24.bracket_bits[1]});
          }
          if (i % line_sample_stride == 0) {
            ++chunk_lines.checked;
            if (hardware::result_lines(value) != software::result_lines(value)) {
              ++chunk_lines.differences;
              report_difference("result lines of " + lines_of_both(value));
            }
          }
        }
        const std::lock_guard<std::mutex> lock(neighbours_mutex);
        neighbours.insert(met.begin(), met.end());
        lines.checked += chunk_lines.checked;
        lines.differences += chunk_lines.differences;
        negative_deviations_shown += chunk_negative;
        smallest_shown = std::min(smallest_shown, chunk_smallest);
        largest_shown = std::max(largest_shown, chunk_largest);
      });

  // All worker threads are joined by now, so the set is read without the mutex.
  Tally notations;
  for (const std::uint32_t bits : neighbours) {
    const auto resistance = std::bit_cast<float>(bits);
    ++notations.checked;
    if (hardware::notations(resistance) != software::notations(resistance)) {
      ++notations.differences;
      report_difference("notations of " + value_text(resistance) + ": hardware " +
                        hardware::notations(resistance) + ", software " +
                        software::notations(resistance));
    }
  }

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The results are joined with |= so that all three summaries are printed even after one has
  // failed.
  int status =
      print_summary("desired values (Bracket, exact match, deviation texts)", values, seconds);
  status |= print_summary("whole result lines, every 4096th value", lines, seconds);
  status |= print_summary("notations of every neighbour met", notations, seconds);
  std::printf("deviations shown: from %.9g to %.9g percent; with a minus sign: %" PRIu64 "\n",
              static_cast<double>(smallest_shown), static_cast<double>(largest_shown),
              negative_deviations_shown);
  // A minus sign fails the sweep even when both forms agree on it, which the comparison alone
  // would not notice.
  if (negative_deviations_shown != 0) {
    status = 1;
  }
  return status;
}

}  // namespace
}  // namespace sweep

int main() {
  return sweep::run();
}
