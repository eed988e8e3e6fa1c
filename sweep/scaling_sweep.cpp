// The parser's scaling step (the read double times 1, 1000 or 1000000, rounded once to single)
// through both arithmetic forms, on entries typed as decimal text:
//   - around every 61st single from just below 0.1 to just above 100000000: the doubles nearest
//     to the midpoint between that single and the next, divided by each multiplier, and three
//     doubles to either side, where rounding the product twice could go the other way;
//   - short random decimals with and without suffix, as people type them;
//   - fixed entries whose outcome is known, 88226.1K and 100.000004M among them.
// Every entry must give the same ParseOutcome, bit for bit, in both forms.
#include <atomic>
#include <bit>
#include <charconv>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "sweep/forms.h"
#include "sweep/parallel.h"

namespace sweep {
namespace {

constexpr std::uint32_t float_stride =
    61;  // prime, so that every bit pattern of the low bits recurs
constexpr int neighbours_each_side = 3;
constexpr int per_float = 3 * (2 * neighbours_each_side + 1);
constexpr std::uint64_t random_entries = 16'000'000;
constexpr std::uint64_t chunk_size = 1 << 14;

constexpr std::string_view suffixes[] = {"", "K", "M"};
constexpr double multipliers[] = {1, 1000, 1000000};
constexpr int accepted_kind = 0;  // ParseKind::accepted

std::string entry_of(double value, std::string_view suffix) {
  char text[400];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  return std::string(text, result.ptr) + std::string(suffix);
}

bool compare(const std::string& entry, Tally& tally) {
  const EntryAnswer hard = hardware::parse(entry);
  const EntryAnswer soft = software::parse(entry);
  ++tally.checked;
  if (hard == soft) {
    return true;
  }
  ++tally.differences;
  char text[160];
  static_cast<void>(std::snprintf(text, sizeof text,
                                  "hardware kind %d value 0x%08" PRIx32
                                  ", software kind %d value 0x%08" PRIx32,
                                  hard.kind, hard.value_bits, soft.kind, soft.value_bits));
  report_difference(entry + ": " + text);
  return false;
}

std::uint64_t mix(std::uint64_t x) {  // splitmix64: a fixed, well-spread sequence per index
  x += 0x9E37'79B9'7F4A'7C15U;
  x = (x ^ (x >> 30)) * 0xBF58'476D'1CE4'E5B9U;
  x = (x ^ (x >> 27)) * 0x94D0'49BB'1331'11EBU;
  return x ^ (x >> 31);
}

// 1 to 10 digits with the point anywhere (or nowhere), and a suffix.
std::string random_entry(std::uint64_t index) {
  std::uint64_t bits = mix(index);
  const auto digits = static_cast<int>(bits % 10) + 1;
  bits /= 10;
  const auto point = static_cast<int>(bits % static_cast<std::uint64_t>(digits + 2)) - 1;
  bits /= static_cast<std::uint64_t>(digits + 2);
  std::string entry;
  std::uint64_t more = mix(index ^ 0x5555'5555'5555'5555U);
  for (int i = 0; i < digits; ++i) {
    if (i == point) {
      entry += '.';
    }
    entry += static_cast<char>('0' + more % 10);
    more /= 10;
  }
  if (point == digits) {
    entry += '.';
  }
  return entry + std::string(suffixes[bits % 3]);
}

struct FixedCase {
  std::string_view entry;
  int kind;
  float value;
};
constexpr FixedCase fixed_cases[] = {
    {"88226.1K", accepted_kind, 88226104},    // not 88226096, as rounding twice would give
    {"100.000004M", 2, 0},                    // just above the tie: out of range
    {"100000004", accepted_kind, 100000000},  // a tie that goes to the even single
    {"100000005", 2, 0},
    {"0.0001K", accepted_kind, 0.1F},
    {"0.0999999978", accepted_kind, 0.1F},
    {"0.0999999977", 2, 0},
    {"0.1M", accepted_kind, 100000},
};

int run() {
  const auto start = std::chrono::steady_clock::now();
  const std::uint32_t first = std::bit_cast<std::uint32_t>(0.1F) - float_stride;
  const std::uint32_t last = std::bit_cast<std::uint32_t>(100000000.0F) + float_stride;
  const std::uint64_t floats = (last - first) / float_stride + 1;

  std::atomic<std::uint64_t> double_rounding_differs{0};
  const Tally near_ties = run_on_all_cores(
      "entries near single ties", floats * per_float, chunk_size,
      [&](std::uint64_t begin, std::uint64_t end, Tally& tally) {
        std::uint64_t differs = 0;
        for (std::uint64_t i = begin; i < end; ++i) {
          const std::uint64_t float_index = i / per_float;
          const auto form = static_cast<int>(i % per_float);
          const std::size_t which = static_cast<std::size_t>(form / (2 * neighbours_each_side + 1));
          const int step = form % (2 * neighbours_each_side + 1) - neighbours_each_side;
          const auto single =
              std::bit_cast<float>(static_cast<std::uint32_t>(first + float_index * float_stride));
          const double above =
              static_cast<double>(std::nextafter(single, std::numeric_limits<float>::infinity()));
          const double midpoint = (static_cast<double>(single) + above) / 2;  // exact
          double value = midpoint / multipliers[which];
          for (int s = 0; s < std::abs(step); ++s) {
            value = std::nextafter(value, step < 0 ? 0.0 : std::numeric_limits<double>::infinity());
          }
          const std::string entry = entry_of(value, suffixes[which]);
          compare(entry, tally);
          // How often the entry is one where a product rounded to double first would differ.
          const EntryAnswer hard = hardware::parse(entry);
          const float twice = static_cast<float>(value * multipliers[which]);
          if (hard.kind == accepted_kind &&
              hard.value_bits != std::bit_cast<std::uint32_t>(twice)) {
            ++differs;
          }
        }
        double_rounding_differs += differs;
      });

  const Tally typed = run_on_all_cores("random typed entries", random_entries, chunk_size,
                                       [](std::uint64_t begin, std::uint64_t end, Tally& tally) {
                                         for (std::uint64_t i = begin; i < end; ++i) {
                                           compare(random_entry(i), tally);
                                         }
                                       });

  Tally fixed;
  for (const FixedCase& c : fixed_cases) {
    const std::string entry(c.entry);
    const EntryAnswer expected{
        c.kind, c.kind == accepted_kind ? std::bit_cast<std::uint32_t>(c.value) : 0U};
    for (const EntryAnswer& got : {hardware::parse(entry), software::parse(entry)}) {
      ++fixed.checked;
      if (!(got == expected)) {
        ++fixed.differences;
        report_difference(entry + " does not give its known outcome");
      }
    }
  }

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int status = print_summary("entries near single ties", near_ties, seconds);
  std::printf("  of which rounding the product to double first would give another single: %" PRIu64
              "\n",
              double_rounding_differs.load());
  status |= print_summary("random typed entries", typed, seconds);
  status |= print_summary("fixed entries with known outcome, both forms", fixed, seconds);
  return status;
}

}  // namespace
}  // namespace sweep

int main() {
  return sweep::run();
}
