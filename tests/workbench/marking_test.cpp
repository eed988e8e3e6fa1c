// SMD markings both ways: every E24 and E96 value from 0.1 to 100M written as each of its
// markings and read back to that value; the puzzles (18C, 01C, 103, 47R) and each kind read;
// texts that are no marking; and the markings of worked values.
#include "workbench/marking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "series/series_table.h"
#include "workbench/exact_decimal.h"

namespace workbench {
namespace {

// The readings as the tests say them: "47 R notation, 3.01 EIA-96".
std::string said(const std::vector<MarkingReading>& readings) {
  // No readings give an empty text, which is how the test of texts that are no marking recognises
  // a refusal.
  std::string text;
  for (const MarkingReading& reading : readings) {
    text += text.empty() ? "" : ", ";
    text += suffixed_text(reading.ohms);
    text += ' ';
    text += reading.kind;
  }
  return text;
}

std::vector<Decimal> values_of(std::string_view name) {
  // Used without a test for the end, so name must be one that every_series holds.
  const auto* const preferred =
      std::find_if(series::every_series.begin(), series::every_series.end(),
                   [&](const series::PreferredSeries& s) { return s.name == name; });
  const series::SeriesTable& table = preferred->table;
  std::vector<Decimal> values;
  // -4 is low enough for both series: 100 x 10^-4 = 0.01 for three figures and 10 x 10^-4 = 0.001
  // for two. What falls outside the range is dropped below.
  for (int exponent = -4; exponent <= 8; ++exponent) {
    for (int slot = 1; slot <= table.series_count; ++slot) {
      const Decimal value = decimal_of(
          static_cast<std::uint64_t>(table.mantissas.at(static_cast<std::size_t>(slot))), exponent);
      // Both limits are included, which gives the one value beyond nine full decades.
      if (compare(value, {1, -1}) >= 0 && compare(value, {1, 8}) <= 0) {
        values.push_back(value);
      }
    }
  }
  return values;
}

// One marking may have several readings, so it is enough that one of them has both the value and
// the kind.
bool reads_as(const std::string& marking, const Decimal& value, std::string_view kind) {
  const std::vector<MarkingReading> readings = read_marking(marking);
  return std::any_of(readings.begin(), readings.end(),
                     [&](const MarkingReading& r) { return r.ohms == value && r.kind == kind; });
}

// Each marking is read back by read_marking and must give the exact value again under a kind that
// fits its length. The counts of values come first, so that an empty list cannot pass unnoticed.
TEST(Marking, EveryE24AndE96ValueGoesToEachMarkingAndBack) {
  for (const std::string_view name : {"E24", "E96"}) {
    const std::vector<Decimal> values = values_of(name);
    EXPECT_EQ(values.size(), name == "E24" ? 9U * 24 + 1 : 9U * 96 + 1) << name;
    for (const Decimal& value : values) {
      const Markings markings = markings_of(value);
      const std::string shown = suffixed_text(value);
      // Two figures fit three characters, three figures four, at every size of the range.
      EXPECT_EQ(markings.three.empty(), name == "E96" && figures_of(value) == 3) << shown;
      // The four-character form must exist for the whole range, as three figures and a power digit
      // or an R always fit there.
      EXPECT_FALSE(markings.four.empty()) << shown;
      for (const std::string& marking : markings.three) {
        EXPECT_EQ(marking.size(), 3U) << shown;
        EXPECT_TRUE(reads_as(marking, value, marking_kinds::three_digits) ||
                    reads_as(marking, value, marking_kinds::r_notation))
            << marking << " for " << shown;
      }
      for (const std::string& marking : markings.four) {
        EXPECT_EQ(marking.size(), 4U) << shown;
        EXPECT_TRUE(reads_as(marking, value, marking_kinds::four_digits) ||
                    reads_as(marking, value, marking_kinds::r_notation))
            << marking << " for " << shown;
      }
      for (const std::string& marking : markings.eia96) {
        EXPECT_TRUE(reads_as(marking, value, marking_kinds::eia96)) << marking << " for " << shown;
      }
      // Every E96 value has its code but 100M, beyond F (10^5).
      if (name == "E96") {
        // The highest code is 96F, 976 x 10^5 = 97.6M, so the value one step above it has none.
        EXPECT_EQ(markings.eia96.empty(), (value == Decimal{1, 8})) << shown;
      }
    }
  }
}

TEST(Marking, EachKindAndThePuzzles) {
  struct Case {
    std::string_view text;
    std::string_view readings;
  };
  // Three digits are two figures and a power, 103 = 10 x 10^3; four are three figures and a power,
  // 4701 = 470 x 10^1. 47R has two readings: R as the decimal point gives 47, and as an EIA-96
  // letter it multiplies slot 47, 301, by 10^-2 to give 3.01. Small letters and blanks around the
  // text are accepted, and B and H mean the same multiplier.
  const Case cases[] = {
      {"18C", "15K EIA-96"},  // marked 18C, the part is 15K: slot 18 of E96 is 150
      {"01C", "10K EIA-96"},        {"103", "10K three digits"},  // not 1K
      {"102", "1K three digits"},   {"47R", "47 R notation, 3.01 EIA-96"},
      {"472", "4.7K three digits"}, {"4701", "4.7K four digits"},
      {"1000", "100 four digits"},  {"4R7", "4.7 R notation"},
      {"r47", "0.47 R notation"},   {"1R00", "1 R notation"},
      {"R047", "0.047 R notation"}, {"0R47", "0.47 R notation"},
      {"5R", "5 R notation"},       {"0", "0 zero-ohm link"},
      {"000", "0 zero-ohm link"},   {"0000", "0 zero-ohm link"},
      {" \t01z ", "0.1 EIA-96"},    {"96F", "97.6M EIA-96"},
      {"66b", "4.75K EIA-96"},      {"66H", "4.75K EIA-96"},
      {"01Y", "1 EIA-96"},          {"01S", "10 EIA-96"},
      {"01A", "100 EIA-96"},        {"01D", "100K EIA-96"},
      {"01E", "1M EIA-96"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(said(read_marking(c.text)), c.readings) << c.text;
  }
}

TEST(Marking, TextsThatAreNoMarking) {
  // The slots of EIA-96 run from 01 to 96, so 97C and 00C fail, and G is no multiplier letter. 047
  // starts with a zero without being a link, and two zeros are no link either, though one, three
  // and four are. K is not taken as a decimal point, and blanks inside the text are refused.
  const std::string_view texts[] = {
      "",    "   ", "hello", "97C",  "00C",   "47G",  "047",      "0472", "12345",
      "4K7", "R",   "RR",    "4R7R", "1R000", "00",   "4.7",      "4 7",  "1R 0",
      "01",  "1",   "01CC",  "C01",  "-103",  "4R-7", "\xce\xa9",
  };
  for (const std::string_view text : texts) {
    EXPECT_EQ(said(read_marking(text)), "") << text;
  }
}

TEST(Marking, TheMarkingsOfAValue) {
  struct Case {
    // Digits and a power of ten: {475, 1} is 4.75K.
    Decimal value;
    std::vector<std::string> three;
    std::vector<std::string> four;
    std::vector<std::string> eia96;
  };
  // 47 can be written 470, which is 47 x 10^0, or 47R; with four characters just 47R0 is left,
  // since three figures would need a power of -1. 100 has both four-character forms, 1000 and
  // 100R. 47 and 4.7K have no EIA-96 code because 470 is no E96 mantissa, and 4812 has one figure
  // too many for any form.
  const Case cases[] = {
      {{47, 2}, {"472"}, {"4701"}, {}},
      {{475, 1}, {}, {"4751"}, {"66B", "66H"}},
      {{47, 0}, {"470", "47R"}, {"47R0"}, {}},
      {{47, -1}, {"4R7"}, {"4R70"}, {}},
      {{47, -2}, {"R47"}, {"R470"}, {}},
      {{1, 1}, {"100", "10R"}, {"10R0"}, {"01X", "01S"}},
      {{1, 0}, {"1R0"}, {"1R00"}, {"01Y", "01R"}},
      {{1, -1}, {"R10"}, {"R100"}, {"01Z"}},
      {{1, 2}, {"101"}, {"1000", "100R"}, {"01A"}},
      {{1, 8}, {"107"}, {"1006"}, {}},
      {{4812, 0}, {}, {}, {}},
      {{1, 12}, {}, {}, {}},  // beyond the power digit 9 and the letter F
  };
  for (const Case& c : cases) {
    const Markings markings = markings_of(c.value);
    // Whole lists are compared, so the order counts: the form in digits comes before the one with
    // R, and 66B before 66H.
    EXPECT_EQ(markings.three, c.three) << suffixed_text(c.value);
    EXPECT_EQ(markings.four, c.four) << suffixed_text(c.value);
    EXPECT_EQ(markings.eia96, c.eia96) << suffixed_text(c.value);
  }
}

}  // namespace
}  // namespace workbench
