/*
 * Holds the reference search, the decade scale and the exact-match rule to known results. The
 * search tests share one path: decade_scale derives the scale from the value, find_bracket takes
 * both with the table of one series, and the checks read the Bracket it returns. Fixed cases are
 * compared bit for bit, while the tests over all preferred values and over the whole range check
 * properties within small tolerances. The shared tables are only read, so the tests do not depend
 * on their order.
 */
#include "series/bracket.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>

#include "series/bracket_cases.h"
#include "series/reference/bracket_search.h"

namespace series {
using reference::decade_scale;
using reference::find_bracket;
using reference::load_series;
namespace {

const SeriesTables tables = load_series();

// Floats compared bit for bit, so that -0 and +0 differ and a last-bit slip shows in hex.
::testing::AssertionResult same_bits(const char* expected_text, const char* actual_text,
                                     float expected, float actual) {
  if (std::bit_cast<std::uint32_t>(expected) == std::bit_cast<std::uint32_t>(actual)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << actual_text << " is " << std::hexfloat << actual << std::defaultfloat << " ("
         << std::setprecision(9) << actual << "), expected " << expected_text << " = "
         << std::hexfloat << expected << std::defaultfloat << " (" << expected << ")";
}

// The scale is a hundredth of the decade's first value: 0.1 gives 0.001 and 100 gives 1.
TEST(DecadeScale, TheHighestThresholdReachedDecides) {
  struct Case {
    float value;
    float scale;
  };
  // Each decade is tried at its first value and just under the next one. The last decade also
  // takes in its end: 100000000 keeps the scale 100000 and does not open a tenth decade.
  const Case cases[] = {
      {0.1F, 0.001F},     {0.999999F, 0.001F}, {1, 0.01F},       {9.999999F, 0.01F},
      {10, 0.1F},         {99.99999F, 0.1F},   {100, 1},         {999.99994F, 1},
      {1000, 10},         {9999.999F, 10},     {10000, 100},     {99999.99F, 100},
      {100000, 1000},     {999999.94F, 1000},  {1000000, 10000}, {9999999, 10000},
      {10000000, 100000}, {100000000, 100000},
  };
  for (const Case& c : cases) {
    EXPECT_PRED_FORMAT2(same_bits, c.scale, decade_scale(c.value)) << "value " << c.value;
  }
}

TEST(FindBracket, GivesEveryFieldToTheLastBit) {
  for (const testing::BracketCase& c : testing::bracket_cases) {
    SCOPED_TRACE(::testing::Message() << c.entry << (c.series == Series::e96 ? " E96" : " E24"));
    const float value = c.desired_value;
    const Bracket got = find_bracket(tables.of(c.series), value, decade_scale(value));
    EXPECT_PRED_FORMAT2(same_bits, c.bracket.lower, got.lower);
    EXPECT_PRED_FORMAT2(same_bits, c.bracket.upper, got.upper);
    EXPECT_PRED_FORMAT2(same_bits, c.bracket.below_pct, got.below_pct);
    // The 100M rows expect -0 here, which an ordinary float comparison would accept as +0.
    EXPECT_PRED_FORMAT2(same_bits, c.bracket.above_pct, got.above_pct);
    EXPECT_PRED_FORMAT2(same_bits, c.bracket.closest, got.closest);
    EXPECT_EQ(is_exact_match(value, got.closest), c.exact);
  }
}

TEST(FindBracket, EveryPreferredValueOfEveryDecadeIsItsOwnExactMatch) {
  // Entered as its decimal text, each series value must come back as closest and exact,
  // including the first value of each decade, which the inexact scales put a hair too high.
  const float scales[] = {0.001F, 0.01F, 0.1F, 1, 10, 100, 1000, 10000, 100000};
  // Slots are numbered from 1, so index 0 of mantissas is not a series value.
  for (const SeriesTable* table : {&tables.e96_table, &tables.e24_table}) {
    for (const float scale : scales) {
      for (int i = 1; i <= table->series_count; ++i) {
        // The float scales are not exact powers of ten, so the exponent is rounded to a whole
        // number and the power formed again in double. For 0.001F the logarithm is close to -3,
        // and the factor becomes 0.001 without the float's error.
        const double ideal = static_cast<double>(table->mantissas.at(static_cast<std::size_t>(i))) *
                             static_cast<double>(table->factor) *
                             std::pow(10.0, std::round(std::log10(static_cast<double>(scale))));
        const auto value = static_cast<float>(ideal);
        const Bracket got = find_bracket(*table, value, decade_scale(value));
        EXPECT_TRUE(is_exact_match(value, got.closest)) << "value " << ideal;
        // The lower neighbour may be stored slightly above the value, which makes this percentage
        // a little negative: 0.102 in E96 gives about -0.0000073.
        EXPECT_GE(got.below_pct, -0.0001F) << "value " << ideal;
      }
    }
  }
}

TEST(FindBracket, NeighboursEncloseTheValueAndTheCloserOneIsChosen) {
  // A geometric walk over the whole accepted range; the tolerances allow the search's
  // deliberate slack of 0.00001 ohm.
  for (float value = 0.1F; value <= 100000000; value *= 1.0137F) {
    for (const SeriesTable* table : {&tables.e96_table, &tables.e24_table}) {
      const Bracket b = find_bracket(*table, value, decade_scale(value));
      // Only the lower side gets a tolerance. From 512 ohms up the sum rounds back to value,
      // because adjacent floats are then at least 0.00006 apart, and the check becomes exact.
      ASSERT_LE(b.lower, value + 0.00002F) << value;
      ASSERT_GE(b.upper, value) << value;
      ASSERT_LT(b.lower, b.upper) << value;
      const float farther = b.closest == b.lower ? b.upper - value : value - b.lower;
      const float nearer = b.closest == b.lower ? value - b.lower : b.upper - value;
      // The factor leaves room for rounding when both distances are nearly equal. For 4800 the
      // closest is 4750, so 50 is compared with 70.
      ASSERT_LE(nearer, farther * 1.000001F) << value;
    }
  }
}

TEST(IsExactMatch, ToleranceIsAnAbsoluteTenThousandthOfAnOhm) {
  EXPECT_TRUE(is_exact_match(0.10005F, 0.1F));
  EXPECT_FALSE(is_exact_match(0.1001F, 0.1F));
  EXPECT_TRUE(is_exact_match(4750, 4750));
  // The next float after 1024 is about 0.00012 away, already beyond the tolerance, so from there
  // up two different floats cannot match.
  EXPECT_FALSE(is_exact_match(std::nextafter(1024.0F, 2048.0F), 1024));
  // As a float this value is about 0.00012 below 1000, not 0.0001, so it falls outside the
  // tolerance.
  EXPECT_FALSE(is_exact_match(999.9999F, 1000));
  EXPECT_TRUE(is_exact_match(100000000, 100000000));
}

}  // namespace
}  // namespace series
