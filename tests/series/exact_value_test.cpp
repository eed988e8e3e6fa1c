// A series value as its whole-number mantissa and power of ten: held to the notation the tool
// prints for it in every decade of every series, read back apart from the tool's code
// (support/colour_reading.h); the ends of a tolerance band; and the plain decimal text.
#include "series/exact_value.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "series/bracket_rules.h"
#include "series/extended.h"
#include "series/reference/notation.h"
#include "series/series_table.h"
#include "support/colour_reading.h"

namespace series {
namespace {

using support::colour_reading::Figures;
using support::colour_reading::read_notation;

// value as figures digits and a power of ten, as read_notation gives a notation.
Figures figures_of_value(const ExactValue& value, int figures) {
  Figures read;
  read.digits = std::to_string(value.whole);
  read.exponent = value.exponent;
  while (read.digits.size() > static_cast<std::size_t>(figures) && read.digits.back() == '0') {
    read.digits.pop_back();
    ++read.exponent;
  }
  return read;
}

TEST(ExactSeriesValue, NamesTheNumberThePrintedNotationNamesInEveryDecadeOfEverySeries) {
  std::size_t checked = 0;
  for (const PreferredSeries& preferred : every_series) {
    const SeriesTable& table = preferred.table;
    const int figures = figures_of(table);
    for (const Decade& decade : decades) {
      for (int slot = 1; slot <= table.series_count + 1; ++slot) {
        const float stored = store(scaled_mantissa(table, slot, decade.scale));
        const std::string notation(reference::format_series_value(figures, stored).view());
        const std::optional<Figures> printed =
            read_notation(notation, static_cast<std::size_t>(figures));
        ASSERT_TRUE(printed.has_value()) << preferred.name << " " << notation;
        EXPECT_EQ(figures_of_value(exact_series_value(table, slot, decade.scale), figures),
                  *printed)
            << preferred.name << " slot " << slot << " scale " << decade.scale << ": " << notation;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, std::size_t{9} * (3 + 6 + 12 + 24 + 48 + 96 + 192 + 7));
}

TEST(ExactSeriesValue, WorkedExamples) {
  const SeriesTable& e96 = every_series.at(position_of(Series::e96)).table;
  const SeriesTable& e24 = every_series.at(position_of(Series::e24)).table;
  EXPECT_EQ(exact_series_value(e96, 66, 10), (ExactValue{475, 1}));       // 4.75K
  EXPECT_EQ(exact_series_value(e96, 1, 0.001F), (ExactValue{100, -3}));   // 0.100
  EXPECT_EQ(exact_series_value(e96, 97, 100000), (ExactValue{1000, 5}));  // 100M, the sentinel
  EXPECT_EQ(exact_series_value(e24, 17, 10), (ExactValue{47, 2}));        // 4.7K
  EXPECT_EQ(exact_series_value(e24, 24, 0.01F), (ExactValue{91, -1}));    // 9.1, held as 9.0999994
}

TEST(PlainText, WritesTheNumberWithoutExponentOrTrailingZeros) {
  struct Case {
    ExactValue value;
    std::string_view text;
  };
  constexpr Case cases[] = {
      {{470250, -2}, "4702.5"},
      {{99000, -6}, "0.099"},
      {{995000, 2}, "99500000"},
      {{5, -1}, "0.5"},
      {{200, -1}, "20"},
      {{10, -1}, "1"},
      {{100495, -6}, "0.100495"},
      {{120, 0}, "120"},
      {{47, 3}, "47000"},
      {{1, -6}, "0.000001"},
      {{123000, -3}, "123"},
      {{0, -3}, "0"},
      {{0, 4}, "0"},
      {{7, 0}, "7"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plain_text(c.value).view(), c.text) << c.value.whole << "e" << c.value.exponent;
  }
}

// The ends of a band: 4.75K at 1% is 4702.5 to 4797.5, exactly.
TEST(ScaledPerMille, GivesTheEndsOfAToleranceBandExactly) {
  struct Case {
    ExactValue value;
    int per_mille;
    std::string_view text;
  };
  constexpr Case cases[] = {
      {{475, 1}, -10, "4702.5"},   {{475, 1}, 10, "4797.5"},    {{100, -3}, -10, "0.099"},
      {{1000, 5}, -5, "99500000"}, {{1000, 5}, 5, "100500000"}, {{47, 2}, -200, "3760"},
      {{47, 2}, 200, "5640"},      {{91, -1}, -50, "8.645"},    {{101, -3}, -5, "0.100495"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plain_text(scaled_per_mille(c.value, c.per_mille)).view(), c.text)
        << c.value.whole << "e" << c.value.exponent << " " << c.per_mille;
  }
}

}  // namespace
}  // namespace series
