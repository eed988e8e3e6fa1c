// The fast path of the result lines against the reference, in both arithmetic forms:
//   - every single-precision desired value from 0.1 to 100000000 (about 250.7 million):
//     fast_find_bracket must give find_bracket's Bracket bit for bit in both series, and
//     write_result_lines the bytes of series_line_text for both lines;
//   - every single of the deviation cut's short way (dialogue::cut_first up to cut_end):
//     write_number_text_cut must give the first four characters of unsigned_number_text.
//
//   fast_series_sweep [--plant-off-by-one-threshold] [--around-threshold N]
//
// --plant-off-by-one-threshold moves one E96 threshold (where the lower neighbour becomes 4750
// ohms) one single up in the tables the sweep uses: the sweep must then fail. --around-threshold N
// checks only the N desired values on each side of that threshold and leaves out the cut.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>

#include "dialogue/fast_result_lines.h"
#include "sweep/forms.h"
#include "sweep/parallel.h"
#include "tests/support/accepted_range.h"

namespace sweep {
namespace {

using support::accepted_range::value_text;

constexpr std::uint64_t chunk_size = 1 << 16;

struct Options {
  bool plant = false;
  bool around = false;
  std::uint32_t around_count = 0;
};

bool parse_options(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--plant-off-by-one-threshold") {
      options.plant = true;
    } else if (argument == "--around-threshold" && i + 1 < argc) {
      char* end = nullptr;
      const unsigned long count = std::strtoul(argv[++i], &end, 10);
      if (end == nullptr || *end != 0 || count == 0 || count > 1'000'000'000UL) {
        return false;
      }
      options.around = true;
      options.around_count = static_cast<std::uint32_t>(count);
    } else {
      return false;
    }
  }
  return true;
}

// Counts one form's check of a value, and reports a difference with both texts.
void count_check(float value, const FastCheck& check, bool hardware_form, Tally& tally) {
  ++tally.checked;
  if (!check.e96_bracket_differs && !check.e24_bracket_differs && !check.lines_differ) {
    return;
  }
  ++tally.differences;
  std::string report = (hardware_form ? "hardware form, " : "software form, ") + value_text(value);
  report += check.e96_bracket_differs ? ": E96 bracket differs;" : ":";
  report += check.e24_bracket_differs ? " E24 bracket differs;" : "";
  report += check.lines_differ ? " lines differ;" : "";
  report += "\nreference:\n";
  report += hardware_form ? hardware::result_lines(value) : software::result_lines(value);
  report += "fast:\n";
  report += hardware_form ? hardware::fast_result_lines(value) : software::fast_result_lines(value);
  report_difference(report);
}

// The desired values of both forms through the fast path; returns the exit status.
int sweep_values(std::uint32_t first, std::uint32_t last, double& seconds) {
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t count = std::uint64_t{last} - first + 1;
  std::mutex span_mutex;
  float smallest_shown = std::numeric_limits<float>::infinity();
  float largest_shown = -std::numeric_limits<float>::infinity();
  std::uint64_t cut_by_reference = 0;
  Tally software_tally;
  const Tally hardware_tally = run_on_all_cores(
      "desired values, fast against reference", count, chunk_size,
      [&](std::uint64_t begin, std::uint64_t end, Tally& tally) {
        Tally soft_chunk;
        float chunk_smallest = std::numeric_limits<float>::infinity();
        float chunk_largest = -std::numeric_limits<float>::infinity();
        std::uint64_t chunk_by_reference = 0;
        for (std::uint64_t i = begin; i < end; ++i) {
          const auto value = std::bit_cast<float>(static_cast<std::uint32_t>(first + i));
          const FastCheck hard = hardware::check_fast(value);
          const FastCheck soft = software::check_fast(value);
          count_check(value, hard, true, tally);
          count_check(value, soft, false, soft_chunk);
          chunk_smallest = std::min(chunk_smallest, hard.smallest_shown);
          chunk_largest = std::max(chunk_largest, hard.largest_shown);
          chunk_by_reference += static_cast<std::uint64_t>(hard.cut_by_reference);
        }
        const std::lock_guard<std::mutex> lock(span_mutex);
        software_tally.checked += soft_chunk.checked;
        software_tally.differences += soft_chunk.differences;
        smallest_shown = std::min(smallest_shown, chunk_smallest);
        largest_shown = std::max(largest_shown, chunk_largest);
        cut_by_reference += chunk_by_reference;
      });
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int status = print_summary("fast brackets and lines, hardware form", hardware_tally, seconds);
  status |= print_summary("fast brackets and lines, software form", software_tally, seconds);
  std::printf("deviations shown: from %.9g to %.9g percent; %" PRIu64
              " of them lifted outside the cut's short way (2^%d to 2^%d)\n",
              static_cast<double>(smallest_shown), static_cast<double>(largest_shown),
              cut_by_reference, dialogue::cut_lowest_exponent, dialogue::cut_end_exponent);
  return status;
}

// Every single of the deviation cut's short way, in both forms' builds.
int sweep_cut() {
  const auto start = std::chrono::steady_clock::now();
  const std::uint32_t first = std::bit_cast<std::uint32_t>(dialogue::cut_first);
  const std::uint32_t end = std::bit_cast<std::uint32_t>(dialogue::cut_end);
  const Tally cuts = run_on_all_cores(
      "deviation cuts", end - first, chunk_size,
      [&](std::uint64_t begin, std::uint64_t stop, Tally& tally) {
        for (std::uint64_t i = begin; i < stop; ++i) {
          const auto x = std::bit_cast<float>(static_cast<std::uint32_t>(first + i));
          ++tally.checked;
          const bool hard = hardware::cut_differs(x);
          const bool soft = software::cut_differs(x);
          if (hard || soft) {
            ++tally.differences;
            report_difference("deviation cut of " + value_text(x) + ": number text " +
                              hardware::number_text(x) + (hard ? ", hardware differs" : "") +
                              (soft ? ", software differs" : ""));
          }
        }
      });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::string name = "deviation cuts from 2^" +
                           std::to_string(dialogue::cut_lowest_exponent) + " to 2^" +
                           std::to_string(dialogue::cut_end_exponent) + ", both forms";
  return print_summary(name, cuts, seconds);
}

int run(int argc, char** argv) {
  Options options;
  if (!parse_options(argc, argv, options)) {
    static_cast<void>(std::fprintf(
        stderr,
        "usage: fast_series_sweep [--plant-off-by-one-threshold] [--around-threshold N]\n"));
    return 2;
  }
  const std::uint32_t threshold = hardware::planted_threshold();
  if (software::planted_threshold() != threshold) {
    std::printf("the forms' tables differ at the planted threshold: 0x%08" PRIx32
                " and 0x%08" PRIx32 "\n",
                threshold, software::planted_threshold());
    return 1;
  }
  if (options.plant) {
    hardware::plant_off_by_one_threshold();
    software::plant_off_by_one_threshold();
    std::printf("planted: the E96 threshold %s moved one single up\n",
                value_text(std::bit_cast<float>(threshold)).c_str());
  }
  std::uint32_t first = support::accepted_range::lowest_bits;
  std::uint32_t last = support::accepted_range::highest_bits;
  if (options.around) {
    first = std::max(first, threshold - options.around_count);
    last = std::min(last, threshold + options.around_count);
    std::printf("desired values from %s to %s\n", value_text(std::bit_cast<float>(first)).c_str(),
                value_text(std::bit_cast<float>(last)).c_str());
  }
  double seconds = 0;
  int status = sweep_values(first, last, seconds);
  if (!options.around) {
    status |= sweep_cut();
  }
  return status;
}

}  // namespace
}  // namespace sweep

int main(int argc, char** argv) {
  return sweep::run(argc, argv);
}
