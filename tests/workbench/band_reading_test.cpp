// Colour bands both ways: every E24 and E96 value from 0.1 to 100M written as bands and read back
// unchanged; the known puzzles and one case of each rule of which way to trust, with both
// readings and the reason; the bands that cannot stand where they stand; and the value of no
// series, and one with too many figures.
#include "workbench/band_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "series/colour_code.h"
#include "series/series_table.h"
#include "workbench/exact_decimal.h"

namespace workbench {
namespace {

using series::Colour;

// Splits the names at white space and turns each into its Colour, so that the tables below can be
// written in words. names_of goes the other way.
std::vector<Colour> colours(std::string_view names) {
  std::vector<Colour> bands;
  std::istringstream words{std::string(names)};
  for (std::string name; words >> name;) {
    // The place of a name in colour_names is used as the value of its Colour, so the table and the
    // enumerators must keep the same order.
    const auto* const found =
        std::find(series::colour_names.begin(), series::colour_names.end(), name);
    EXPECT_NE(found, series::colour_names.end()) << name;
    bands.push_back(static_cast<Colour>(found - series::colour_names.begin()));
  }
  return bands;
}

// Joins the names with single blanks and none at the ends, so the result can be compared directly
// with the band strings in the tables.
std::string names_of(const std::vector<Colour>& bands) {
  std::string text;
  for (const Colour colour : bands) {
    text += text.empty() ? "" : " ";
    text += series::colour_name(colour);
  }
  return text;
}

// Comparing names instead of pointers lets a failure print which series differ. The order is kept,
// so a comparison with an expected list checks the order too.
std::vector<std::string_view> series_names(
    const std::vector<const series::PreferredSeries*>& held) {
  std::vector<std::string_view> names;
  for (const series::PreferredSeries* const preferred : held) {
    names.push_back(preferred->name);
  }
  return names;
}

// A reading as the tests say it: "10K 1%" for a valid one, its reason for another.
std::string said(const BandReading& reading) {
  // An invalid reading is told by its reason, so one string comparison covers both whether the
  // reading stands and what it says.
  return reading.valid() ? reading_text(reading) : std::string("invalid: ").append(reading.reason);
}

// Every value of series (E24 or E96) from 0.1 to 100M, as exact decimals.
std::vector<Decimal> values_of(std::string_view name) {
  // The result is used without a test for the end, so name must be spelled exactly as one of
  // every_series.
  const auto* const preferred =
      std::find_if(series::every_series.begin(), series::every_series.end(),
                   [&](const series::PreferredSeries& s) { return s.name == name; });
  const series::SeriesTable& table = preferred->table;
  const int figures = series::figures_of(table);
  const Decimal lowest = {1, -1};
  const Decimal highest = {1, 8};
  std::vector<Decimal> values;
  // The range is wider than needed at both ends and the comparison below trims it. With the two
  // figures of E24 it starts at 10^-3, where the first value is 10 x 10^-3 = 0.01; at 10^8 the
  // first value is already 1000M.
  for (int exponent = -1 - figures; exponent <= 8; ++exponent) {
    // Slots count from 1, so the mantissas are read from index 1 up to and including series_count.
    for (int slot = 1; slot <= table.series_count; ++slot) {
      const Decimal value = decimal_of(
          static_cast<std::uint64_t>(table.mantissas.at(static_cast<std::size_t>(slot))), exponent);
      // Both limits count as inside. That is why the expected sizes are nine full decades and one
      // value more: 9 x 24 + 1 = 217 for E24 and 9 x 96 + 1 = 865 for E96.
      if (compare(value, lowest) >= 0 && compare(value, highest) <= 0) {
        values.push_back(value);
      }
    }
  }
  return values;
}

// A round trip: band_codes gives one or more codes for a value, and read_bands must get the same
// value and tolerance from each of them. The value has to come back exactly, as a Decimal, with no
// allowance for rounding.
TEST(BandReading, EveryE24AndE96ValueGoesToBandsAndBackUnchanged) {
  for (const std::string_view name : {"E24", "E96"}) {
    const std::vector<Decimal> values = values_of(name);
    // Nine decades from 0.1, and 100M.
    EXPECT_EQ(values.size(), name == "E24" ? 9U * 24 + 1 : 9U * 96 + 1) << name;
    for (const Decimal& value : values) {
      const BandCodes codes = band_codes(value);
      EXPECT_EQ(codes.reason, "");
      bool has_own_series = false;
      for (const BandCode& code : codes.codes) {
        const BandReading reading = read_bands(code.bands, Direction::as_given);
        // This has to be an ASSERT: the next line dereferences ohms, which needs a valid reading.
        ASSERT_TRUE(reading.valid()) << names_of(code.bands) << ": " << reading.reason;
        EXPECT_EQ(*reading.ohms, value) << names_of(code.bands);
        EXPECT_EQ(reading.tolerance_hundredths, code.tolerance_hundredths) << names_of(code.bands);
        // The series of the code must be among those of the reading, but the two lists need not be
        // equal. A code names the series made at its tolerance, while a reading names the series
        // that hold its value: for 1K the three-band code lists E3 and E6, its reading also E12
        // and finer.
        for (const series::PreferredSeries* const preferred : code.series) {
          EXPECT_NE(std::find(reading.series.begin(), reading.series.end(), preferred),
                    reading.series.end());
          if (preferred->name == name) {
            has_own_series = true;
            // An E24 value has two figures, a multiplier and gold for 5%, which makes four bands;
            // an E96 value has three figures, a multiplier and brown for 1%, which makes five.
            EXPECT_EQ(code.bands.size(), name == "E24" ? 4U : 5U) << names_of(code.bands);
            EXPECT_EQ(code.bands.back(), name == "E24" ? Colour::gold : Colour::brown);
          }
        }
      }
      // Without this check a value whose codes leave out its own series would pass, since the band
      // count and last colour are looked at only when that series turns up.
      EXPECT_TRUE(has_own_series) << suffixed_text(value);
    }
  }
}

// Runs the same stripes through both directions and checks the two readings, the direction chosen
// and the sentence that explains it. The sentences quote the readings, so a change in reading_text
// or in a reason of read_bands shows up here as well.
TEST(BandReading, PuzzlesAndTheRulesOfWhichWayToTrust) {
  struct Case {
    std::string_view bands;
    std::string_view as_given;
    std::string_view reversed;
    // Empty when neither direction is preferred, either because both readings are equally good or
    // because neither is valid.
    std::optional<Direction> likely;
    // An empty text here means that the sentence is not compared, not that it is expected to be
    // empty.
    std::string_view reason;
  };
  // In the first row the figures 1, 0, 0 and the multiplier red (10^2) give 10K, with brown for
  // 1%. From the other end the figures are 1, 2, 0 and the multiplier black (10^0), which gives
  // 120. A row of three bands has no tolerance band and is read as 20%, as in red black red: 20 x
  // 10^2 = 2K.
  const Case cases[] = {
      // The kit's 10K and 120 swapped: the same stripes mirrored, told apart by E96.
      {"brown black black red brown", "10K 1%", "120 1%", Direction::as_given,
       "Read it as given, 10K 1%: a value of E96, the series of 1% parts, where reversed, 120 "
       "1%, is no value of E96, the series of 1% parts."},
      {"brown red black black brown", "120 1%", "10K 1%", Direction::reversed,
       "Read it reversed, 10K 1%: a value of E96, the series of 1% parts, where as given, 120 "
       "1%, is no value of E96, the series of 1% parts."},
      // 33K in five bands: neither is an E96 value; the precision tolerance loses.
      {"orange orange black red brown", "33K 1%", "120K 0.05%", Direction::as_given,
       "Read it as given, 33K 1%: its tolerance band, brown, names a series, where reversed, "
       "120K 0.05%, would have orange for its tolerance, a precision tolerance seldom made."},
      {"brown black orange gold", "10K 5%",
       "invalid: gold would be the first figure, and gold is no figure", Direction::as_given,
       "Read it as given, 10K 5%: reversed, gold would be the first figure, and gold is no "
       "figure."},
      {"red black red", "2K 20%", "2K 20%", Direction::as_given,
       "Both directions agree: 2K 20% either way round."},
      // A stock value at its tolerance against one of no series made that fine or coarser.
      {"brown brown black green", "11 0.5%", "500 1%", Direction::as_given,
       "Read it as given, 11 0.5%: a value of a series made at 0.5% or coarser, where reversed, "
       "500 1%, is a value of no series made at 1% or coarser."},
      {"brown brown brown black orange", "111 0.05%", "3.01K 1%", Direction::reversed,
       "Read it reversed, 3.01K 1%: a value of E96, the series of 1% parts, where as given, 111 "
       "0.05%, has a tolerance, 0.05%, that names no series."},
      // Both E96 values at 1%: nothing tells them apart.
      {"brown brown black brown", "11 1%", "100 1%", std::nullopt,
       "The bands cannot decide between as given, 11 1%, and reversed, 100 1%: the tolerance "
       "band is the one set apart from the others; or measure the part."},
      {"yellow violet red gold", "4.7K 5%",
       "invalid: gold would be the first figure, and gold is no figure", Direction::as_given, ""},
      {"white brown black brown brown red", "9.1K 1% 50 ppm/K",
       "invalid: white would be the temperature coefficient, and white stands for none",
       Direction::as_given, ""},
      {"black brown red",
       "invalid: black would be the first figure, and a value never starts "
       "with 0",
       "21 20%", Direction::reversed, ""},
      {"gold gold gold", "invalid: gold would be the first figure, and gold is no figure",
       "invalid: gold would be the first figure, and gold is no figure", std::nullopt,
       "Neither way is a reading: as given, gold would be the first figure, and gold is no "
       "figure; reversed, gold would be the first figure, and gold is no figure."},
  };
  for (const Case& c : cases) {
    // One call gives both readings and the verdict, so the verdict is checked against the very
    // readings it was drawn from.
    const BothReadings both = read_both_ways(colours(c.bands));
    EXPECT_EQ(said(both.as_given), c.as_given) << c.bands;
    EXPECT_EQ(said(both.reversed), c.reversed) << c.bands;
    EXPECT_EQ(both.likely.direction, c.likely) << c.bands;
    if (!c.reason.empty()) {
      EXPECT_EQ(both.likely.reason, c.reason) << c.bands;
    }
  }
}

// Each band that cannot stand where it stands, read in the order given, names itself and its
// place.
TEST(BandReading, BandsThatCannotStandWhereTheyStand) {
  struct Case {
    std::string_view bands;
    std::string_view reason;
  };
  // The number of bands decides what a place means. Gold in third place is a multiplier among four
  // bands, but among five it would be the third figure and is refused; a sixth band is the
  // temperature coefficient.
  const Case cases[] = {
      {"silver red red", "silver would be the first figure, and silver is no figure"},
      {"red pink red gold", "pink would be the second figure, and pink is no figure"},
      {"red red gold red brown", "gold would be the third figure, and gold is no figure"},
      {"black red red gold", "black would be the first figure, and a value never starts with 0"},
      {"red red red pink", "pink would be the tolerance, and pink stands for no tolerance"},
      {"red red red red white", "white would be the tolerance, and white stands for no tolerance"},
      {"red red red red black", "black would be the tolerance, and black stands for no tolerance"},
      {"red red red red brown gold",
       "gold would be the temperature coefficient, and gold stands for none"},
      {"red red red red brown silver",
       "silver would be the temperature coefficient, and silver stands for none"},
      {"red red red red brown pink",
       "pink would be the temperature coefficient, and pink stands for none"},
  };
  for (const Case& c : cases) {
    const BandReading reading = read_bands(colours(c.bands), Direction::as_given);
    EXPECT_FALSE(reading.valid()) << c.bands;
    EXPECT_EQ(reading.reason, c.reason) << c.bands;
    // A reading that fails must not name series, even where its first bands would make a value.
    EXPECT_TRUE(reading.series.empty()) << c.bands;
  }
  // Black stands anywhere but first, and every colour is a multiplier.
  EXPECT_EQ(said(read_bands(colours("red black black black brown"), Direction::as_given)),
            "200 1%");
  // The lowest multiplier: 10 x 10^-3 = 0.01, below the 0.1 where the dialogue's range starts. The
  // reader of bands does not apply that range.
  EXPECT_EQ(said(read_bands(colours("brown black pink"), Direction::as_given)), "0.01 20%");
  // The highest figures and multiplier: 999 x 10^9, shown as 999000M because M is the largest
  // suffix used.
  EXPECT_EQ(said(read_bands(colours("white white white white grey black"), Direction::as_given)),
            "999000M 0.01% 250 ppm/K");
}

// The series are found by the value alone, whatever the tolerance band says. 33K with a brown band
// for 1% still lists E6, E12 and E24, though none of them is the 1% series.
TEST(BandReading, AReadingNamesEverySeriesHoldingItsValue) {
  struct Case {
    std::string_view bands;
    std::vector<std::string_view> series;
  };
  // The names are expected from the coarsest series to the finest. 4.8K is in none of them, which
  // gives a valid reading with an empty list.
  const Case cases[] = {
      {"brown black black red brown", {"E3", "E6", "E12", "E24", "E48", "E96", "E192"}},
      {"orange orange black red brown", {"E6", "E12", "E24"}},
      {"yellow violet green brown brown", {"E96", "E192"}},  // E48 has 464 and 487
      {"yellow grey red gold", {}},
      {"brown black silver", {"E3", "E6", "E12", "E24", "E48", "E96", "E192"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(series_names(read_bands(colours(c.bands), Direction::as_given).series), c.series)
        << c.bands;
  }
}

// A value gets one code for each tolerance at which a series holds it, from the coarsest down, and
// series of the same tolerance share a code. A value of no series still gets one code, with an
// empty series list, if its figures fit the bands.
TEST(BandReading, AValueWrittenAsBands) {
  struct Code {
    std::vector<std::string_view> series;
    std::string_view bands;
    // In hundredths of a percent, so that 0.5% stays a whole number: 50, against 2000 for 20%.
    int tolerance_hundredths;
  };
  struct Case {
    Decimal value;
    std::vector<Code> codes;
    std::string_view reason;
  };
  // 1K is 10 x 10^2 with two figures (brown black red) but 100 x 10^1 with three (brown black
  // black brown), so the multiplier band changes with the number of figures. A small value needs a
  // multiplier below one: 5 is 50 x 10^-1, with gold, and 4.82 is 482 x 10^-2, with silver.
  const Case cases[] = {
      {{1, 3},
       {{{"E3", "E6"}, "brown black red", 2000},
        {{"E12"}, "brown black red silver", 1000},
        {{"E24"}, "brown black red gold", 500},
        {{"E48"}, "brown black black brown red", 200},
        {{"E96"}, "brown black black brown brown", 100},
        {{"E192"}, "brown black black brown green", 50}},
       ""},
      {{475, 1},
       {{{"E96"}, "yellow violet green brown brown", 100},
        {{"E192"}, "yellow violet green brown green", 50}},
       ""},
      // No series: two figures as the dialogue's E24 answers, three as its E96.
      {{48, 2}, {{{}, "yellow grey red gold", 500}}, ""},
      {{5, 0}, {{{}, "green black gold gold", 500}}, ""},
      {{482, -2}, {{{}, "yellow grey red silver brown", 100}}, ""},
      {{4812, 0}, {}, "4.812K has 4 significant figures, and colour bands mark at most 3"},
  };
  for (const Case& c : cases) {
    const BandCodes codes = band_codes(c.value);
    // An ASSERT, because the loop below indexes the actual codes by the expected count.
    ASSERT_EQ(codes.codes.size(), c.codes.size()) << suffixed_text(c.value);
    for (std::size_t i = 0; i < c.codes.size(); ++i) {
      EXPECT_EQ(series_names(codes.codes[i].series), c.codes[i].series);
      EXPECT_EQ(names_of(codes.codes[i].bands), c.codes[i].bands);
      EXPECT_EQ(codes.codes[i].tolerance_hundredths, c.codes[i].tolerance_hundredths);
    }
    // The reason is filled in just where there is no code to show; beside a code it must be empty.
    EXPECT_EQ(codes.reason, c.reason);
  }
}

}  // namespace
}  // namespace workbench
