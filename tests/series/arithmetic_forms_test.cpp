// The tool's own code in its two arithmetic forms, the x87 long double and SoftExtended, run side
// by side on a sample of desired values from 0.1 to 100000000: every bracket must agree to the
// last bit, and every text the tool writes to the last character. The sweeps compare every value
// of the range the same way; this sample runs with the unit tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "support/accepted_range.h"
#include "sweep/forms.h"

namespace {

using support::accepted_range::decade_edges;
using support::accepted_range::highest;
using support::accepted_range::lowest;
using support::accepted_range::stride;
using support::accepted_range::value_text;

// How far from a preferred value an exact match reaches, in ohms.
constexpr double match_reach = 0.0001;

std::string describe(const sweep::SeriesAnswer& answer) {
  std::string text;
  for (const std::uint32_t bits : answer.bracket_bits) {
    char field[16];
    static_cast<void>(std::snprintf(field, sizeof field, "%08" PRIx32 " ", bits));
    text += field;
  }
  text += answer.exact ? "exact" : "not exact";
  return text + " [" + answer.below_text + "] [" + answer.above_text + "]";
}

std::string describe(const sweep::EntryAnswer& answer) {
  char text[32];
  static_cast<void>(std::snprintf(text, sizeof text, "kind %d, value 0x%08" PRIx32, answer.kind,
                                  answer.value_bits));
  return text;
}

float lower_of(const sweep::SeriesAnswer& answer) {
  return std::bit_cast<float>(answer.bracket_bits[0]);
}
float upper_of(const sweep::SeriesAnswer& answer) {
  return std::bit_cast<float>(answer.bracket_bits[1]);
}
float closest_of(const sweep::SeriesAnswer& answer) {
  return std::bit_cast<float>(answer.bracket_bits[4]);
}

// x and the floats on either side of it, those of them that are desired values.
void add_with_neighbours(std::vector<float>& values, float x) {
  for (const float y : {std::nextafter(x, 0.0F), x, std::nextafter(x, 2 * highest)}) {
    if (y >= lowest && y <= highest) {
      values.push_back(y);
    }
  }
}

// Every preferred value of one series from 0.1 to 100000000, walked from one upper neighbour to
// the next, with the values around it where the answer changes: the two edges of its exact
// match, and the midpoint to the next preferred value, where the two deviations are equal and
// the closest value changes sides.
void add_preferred_values(std::vector<float>& values, bool e96) {
  for (float value = lowest; value < highest;) {
    const sweep::ValueAnswer answers = sweep::hardware::answer_for(value);
    const sweep::SeriesAnswer& answer = e96 ? answers.e96 : answers.e24;
    const auto lower = static_cast<double>(lower_of(answer));
    const auto upper = static_cast<double>(upper_of(answer));
    add_with_neighbours(values, static_cast<float>(lower));
    add_with_neighbours(values, static_cast<float>(lower - match_reach));
    add_with_neighbours(values, static_cast<float>(lower + match_reach));
    add_with_neighbours(values, static_cast<float>((lower + upper) / 2));  // exact in double
    value = std::max(upper_of(answer), std::nextafter(value, 2 * highest));
  }
}

// Sorted, each value once.
std::vector<float> make_sample() {
  std::vector<float> values;
  const std::uint32_t first = std::bit_cast<std::uint32_t>(lowest);
  const std::uint32_t last = std::bit_cast<std::uint32_t>(highest);
  for (std::uint32_t bits = first; bits <= last; bits += stride) {
    values.push_back(std::bit_cast<float>(bits));
  }
  for (const float edge : decade_edges) {
    add_with_neighbours(values, edge);
  }
  add_preferred_values(values, true);
  add_preferred_values(values, false);
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

const std::vector<float>& sample() {
  static const std::vector<float> values = make_sample();
  return values;
}

// Entries that read as about value: its shortest fixed-point text, and the same value in
// thousands and in millions with a suffix.
std::vector<std::string> entries_for(float value) {
  std::vector<std::string> entries;
  char text[64];
  const auto add = [&](std::to_chars_result result, const char* suffix) {
    if (result.ec == std::errc{}) {
      entries.emplace_back(text, result.ptr);
      entries.back() += suffix;
    }
  };
  add(std::to_chars(text, text + sizeof text, value, std::chars_format::fixed), "");
  const auto wide = static_cast<double>(value);
  add(std::to_chars(text, text + sizeof text, wide / 1000, std::chars_format::fixed, 10), "K");
  add(std::to_chars(text, text + sizeof text, wide / 1000000, std::chars_format::fixed, 13), "M");
  return entries;
}

TEST(ArithmeticForms, TheSampleCoversTheRangeAndEveryKindOfAnswer) {
  const std::vector<float>& values = sample();
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.front(), lowest);
  EXPECT_EQ(values.back(), highest);
  for (const float edge : decade_edges) {
    EXPECT_TRUE(std::binary_search(values.begin(), values.end(), edge)) << edge;
  }
  std::size_t exact = 0;
  std::size_t closest_below = 0;
  std::size_t closest_above = 0;
  for (const float value : values) {
    const sweep::ValueAnswer answers = sweep::hardware::answer_for(value);
    for (const sweep::SeriesAnswer* answer : {&answers.e96, &answers.e24}) {
      exact += answer->exact ? 1U : 0U;
      if (!answer->exact) {
        closest_below += closest_of(*answer) == lower_of(*answer) ? 1U : 0U;
        closest_above += closest_of(*answer) == upper_of(*answer) ? 1U : 0U;
      }
    }
  }
  // Each preferred value of both series, 96 and 24 in each of the nine decades, is an exact
  // match at least once.
  constexpr std::size_t decades = 9;
  constexpr std::size_t preferred_per_decade = 96 + 24;
  EXPECT_GE(exact, decades * preferred_per_decade);
  EXPECT_GT(closest_below, 0U);
  EXPECT_GT(closest_above, 0U);
}

TEST(ArithmeticForms, SameBracketsExactMatchesAndDeviationTexts) {
  for (const float value : sample()) {
    const sweep::ValueAnswer hard = sweep::hardware::answer_for(value);
    const sweep::ValueAnswer soft = sweep::software::answer_for(value);
    ASSERT_EQ(describe(soft.e96), describe(hard.e96)) << "E96 of " << value_text(value);
    ASSERT_EQ(describe(soft.e24), describe(hard.e24)) << "E24 of " << value_text(value);
  }
}

TEST(ArithmeticForms, SameResultLines) {
  for (const float value : sample()) {
    ASSERT_EQ(sweep::software::result_lines(value), sweep::hardware::result_lines(value))
        << value_text(value);
  }
}

TEST(ArithmeticForms, SameNotationsAndNumberTexts) {
  for (const float value : sample()) {
    ASSERT_EQ(sweep::software::notations(value), sweep::hardware::notations(value))
        << value_text(value);
    ASSERT_EQ(sweep::software::number_text(value), sweep::hardware::number_text(value))
        << value_text(value);
  }
}

TEST(ArithmeticForms, SameEntryOutcomes) {
  for (const float value : sample()) {
    for (const std::string& entry : entries_for(value)) {
      ASSERT_EQ(describe(sweep::software::parse(entry)), describe(sweep::hardware::parse(entry)))
          << entry;
    }
  }
}

}  // namespace
