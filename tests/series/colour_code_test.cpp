// The colour code of every value the search tables hold, read back band by band and held to the
// number the tool's notation of that value names, both read independently of the tool's code
// (support/colour_reading.h); the worked examples; and no code for any other float.
#include "series/colour_code.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "series/bracket_rules.h"
#include "series/fast_bracket.h"
#include "series/series_table.h"
#include "support/accepted_range.h"
#include "support/colour_reading.h"

namespace series {
namespace {

using support::accepted_range::value_text;
using support::colour_reading::Figures;

// What IEC 60062 asks of each series' code, written here apart from the tool's rules.
struct SeriesMarking {
  Series series;
  std::size_t figures;
  std::string_view tolerance;
  std::size_t distinct_values;  // 96 or 24 a decade over nine decades, and 100M
};
constexpr SeriesMarking markings[] = {
    {Series::e96, 3, support::colour_reading::one_percent, 9 * 96 + 1},
    {Series::e24, 2, support::colour_reading::five_percent, 9 * 24 + 1},
};

// Every value of a series' search tables with the notation the tool prints for it: the lower and
// upper neighbour of each slot, so the first value of the next decade too.
std::vector<std::pair<float, std::string>> stored_values(Series series) {
  const FastSeriesTable& table = fast_table(series);
  std::vector<std::pair<float, std::string>> values;
  for (std::size_t i = 0; i < std::size_t{decade_count} * std::size_t(table.series_count); ++i) {
    const FastSlot& slot = table.slots.at(i);
    values.emplace_back(slot.lower, std::string(slot.lower_notation.view()));
    values.emplace_back(slot.upper, std::string(slot.upper_notation.view()));
  }
  return values;
}

std::vector<std::string> names_of(const ColourCode& code) {
  std::vector<std::string> names;
  for (const Colour colour : code.view()) {
    names.emplace_back(colour_name(colour));
  }
  return names;
}

// The number the bands name, read by IEC 60062, or nothing when they are not a code of the
// marking: the wrong number of bands, a name that is no digit where a digit stands, another
// tolerance.
std::optional<Figures> read_bands(const std::vector<std::string>& names,
                                  const SeriesMarking& marking) {
  if (names.size() != marking.figures + 2 || names.back() != marking.tolerance) {
    return std::nullopt;
  }
  Figures read;
  for (std::size_t i = 0; i < marking.figures; ++i) {
    const std::optional<int> digit = support::colour_reading::digit_of(names[i]);
    if (!digit) {
      return std::nullopt;
    }
    read.digits.push_back(static_cast<char>('0' + *digit));
  }
  const std::optional<int> exponent =
      support::colour_reading::multiplier_exponent_of(names[marking.figures]);
  if (!exponent) {
    return std::nullopt;
  }
  read.exponent = *exponent;
  return read;
}

double value_of(const Figures& figures) {
  return std::stod(figures.digits) * std::pow(10.0, figures.exponent);
}

TEST(ColourCode, EveryStoredValueNamesTheNumberOfItsNotation) {
  for (const SeriesMarking& marking : markings) {
    std::set<std::pair<std::string, int>> distinct;
    for (const auto& [value, notation] : stored_values(marking.series)) {
      const std::optional<Figures> printed =
          support::colour_reading::read_notation(notation, marking.figures);
      ASSERT_TRUE(printed) << "\"" << notation << "\" for " << value_text(value);
      const std::vector<std::string> names = names_of(colour_code(marking.series, value));
      const std::optional<Figures> banded = read_bands(names, marking);
      ASSERT_TRUE(banded) << "\"" << notation << "\": " << testing::PrintToString(names);
      EXPECT_EQ(*banded, *printed) << "\"" << notation << "\": " << testing::PrintToString(names);
      // And the number is the stored float's, to its single precision.
      EXPECT_NEAR(value_of(*banded) / static_cast<double>(value), 1, 1e-7) << notation;

      const SignificantForm form = significant_form(marking.series, value);
      ASSERT_EQ(form.figures, marking.figures) << notation;
      std::string digits;
      for (std::size_t i = 0; i < form.figures; ++i) {
        digits.push_back(static_cast<char>('0' + form.digits.at(i)));
      }
      EXPECT_EQ((Figures{digits, form.exponent}), *printed) << notation;
      distinct.emplace(banded->digits, banded->exponent);
    }
    EXPECT_EQ(distinct.size(), marking.distinct_values);
  }
}

TEST(ColourCode, WorkedExamples) {
  struct Case {
    Series series;
    std::string_view notation;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {Series::e96, "4.75K", {"yellow", "violet", "green", "brown", "brown"}},
      {Series::e24, "4.7K", {"yellow", "violet", "red", "gold"}},
      {Series::e96, "0.100", {"brown", "black", "black", "pink", "brown"}},
      {Series::e24, "0.10", {"brown", "black", "silver", "gold"}},
      {Series::e24, "100M", {"brown", "black", "violet", "gold"}},
      {Series::e96, "100M", {"brown", "black", "black", "blue", "brown"}},
      {Series::e96, "97.6", {"white", "violet", "blue", "gold", "brown"}},
      {Series::e96, "1.00", {"brown", "black", "black", "silver", "brown"}},
      {Series::e24, "9.1", {"white", "brown", "gold", "gold"}},
      {Series::e24, "91", {"white", "brown", "black", "gold"}},
      {Series::e24, "1.0K", {"brown", "black", "red", "gold"}},
      {Series::e24, "9.1M", {"white", "brown", "green", "gold"}},
      {Series::e96, "10.0M", {"brown", "black", "black", "green", "brown"}},
  };
  for (const Case& c : cases) {
    bool found = false;
    for (const auto& [value, notation] : stored_values(c.series)) {
      if (notation == c.notation) {
        found = true;
        EXPECT_EQ(names_of(colour_code(c.series, value)), c.names) << c.notation;
      }
    }
    EXPECT_TRUE(found) << "no stored value is written \"" << c.notation << "\"";
  }
}

TEST(ColourCode, IsMadeWhenCompiling) {
  constexpr ColourCode code = colour_code(Series::e24, 4700);
  static_assert(code.count == 4 && code.bands[0] == Colour::yellow &&
                code.bands[1] == Colour::violet && code.bands[2] == Colour::red &&
                code.bands[3] == Colour::gold);
  static_assert(colour_code(Series::e96, 4700).count == 0, "4.70K is no E96 value");
  EXPECT_EQ(names_of(code), (std::vector<std::string>{"yellow", "violet", "red", "gold"}));
}

TEST(ColourCode, NoCodeForAFloatTheTablesDoNotHold) {
  // The floats next to every stored value, on both sides.
  for (const SeriesMarking& marking : markings) {
    for (const auto& [value, notation] : stored_values(marking.series)) {
      for (const float near : {std::nextafter(value, 0.0F), std::nextafter(value, 1e9F)}) {
        EXPECT_EQ(colour_code(marking.series, near).count, 0U) << value_text(near);
        EXPECT_EQ(significant_form(marking.series, near).figures, 0U) << value_text(near);
      }
    }
  }
  // Values of the other series, between two values, and outside the range.
  struct Case {
    Series series;
    float value;
  };
  const Case cases[] = {
      {Series::e96, 4700},  {Series::e96, 220},   {Series::e96, 4800},
      {Series::e24, 4750},  {Series::e24, 221},   {Series::e24, 10000000 * 1.2F + 1},
      {Series::e96, 0.05F}, {Series::e24, 0.01F}, {Series::e96, 0},
      {Series::e24, 1e9F},  {Series::e96, 1e9F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colour_code(c.series, c.value).count, 0U) << value_text(c.value);
  }
}

TEST(ColourCode, EachFigureAndMultiplierHasItsColour) {
  for (int digit = 0; digit <= 9; ++digit) {
    EXPECT_EQ(support::colour_reading::digit_of(colour_name(digit_colour(digit))), digit);
  }
  ASSERT_EQ(lowest_multiplier_exponent, -3);
  ASSERT_EQ(highest_multiplier_exponent, 9);
  for (int exponent = -3; exponent <= 9; ++exponent) {
    EXPECT_EQ(
        support::colour_reading::multiplier_exponent_of(colour_name(multiplier_colour(exponent))),
        exponent);
  }
  EXPECT_EQ(colour_name(tolerance_colour(Series::e96)), support::colour_reading::one_percent);
  EXPECT_EQ(colour_name(tolerance_colour(Series::e24)), support::colour_reading::five_percent);
}

// IEC 60062's table of tolerance and temperature bands, written out: the tolerance in percent
// as printed there, "" for a colour that marks none, and the coefficient in ppm/K, 0 for none.
TEST(ColourCode, ToleranceAndTemperatureColumnsAreTheTables) {
  struct Row {
    std::string_view colour;
    std::string_view tolerance_percent;
    int tempco_ppm;
  };
  constexpr Row rows[] = {
      {"pink", "", 0},      {"silver", "10", 0},  {"gold", "5", 0},       {"black", "", 250},
      {"brown", "1", 100},  {"red", "2", 50},     {"orange", "0.05", 15}, {"yellow", "0.02", 25},
      {"green", "0.5", 20}, {"blue", "0.25", 10}, {"violet", "0.1", 5},   {"grey", "0.01", 1},
      {"white", "", 0},
  };
  ASSERT_EQ(std::size(rows), colour_names.size());
  // The percent as hundredths, read from the text: "0.05" is 5, "10" is 1000.
  const auto hundredths = [](std::string_view percent) {
    const std::size_t point = percent.find('.');
    const std::string whole(percent.substr(0, point));
    std::string fraction(point == std::string_view::npos ? "" : percent.substr(point + 1));
    fraction.resize(2, '0');
    return std::stoi(whole) * 100 + std::stoi(fraction);
  };
  for (std::size_t i = 0; i < colour_names.size(); ++i) {
    const Row& row = rows[i];
    const auto colour = static_cast<Colour>(i);
    ASSERT_EQ(colour_name(colour), row.colour);
    if (row.tolerance_percent.empty()) {
      EXPECT_FALSE(tolerance_hundredths(colour).has_value()) << row.colour;
    } else {
      EXPECT_EQ(tolerance_hundredths(colour), hundredths(row.tolerance_percent)) << row.colour;
      EXPECT_EQ(colour_of_tolerance(hundredths(row.tolerance_percent)), colour) << row.colour;
    }
    if (row.tempco_ppm == 0) {
      EXPECT_FALSE(tempco_ppm(colour).has_value()) << row.colour;
    } else {
      EXPECT_EQ(tempco_ppm(colour), row.tempco_ppm) << row.colour;
    }
  }
  EXPECT_EQ(no_band_tolerance_hundredths, hundredths("20"));
  EXPECT_FALSE(colour_of_tolerance(no_band_tolerance_hundredths).has_value());
}

// Each series' tolerance band, from its tolerance: none for the 20 % parts of E3 and E6.
TEST(ColourCode, EachSeriesToleranceBand) {
  const std::vector<std::pair<std::string_view, std::string_view>> expected = {
      {"E3", ""},     {"E6", ""},       {"E12", "silver"}, {"E24", "gold"},
      {"E48", "red"}, {"E96", "brown"}, {"E192", "green"},
  };
  ASSERT_EQ(expected.size(), every_series.size());
  for (std::size_t i = 0; i < every_series.size(); ++i) {
    ASSERT_EQ(every_series.at(i).name, expected[i].first);
    const std::optional<Colour> band = tolerance_colour(every_series.at(i));
    EXPECT_EQ(band ? colour_name(*band) : std::string_view(), expected[i].second)
        << expected[i].first;
  }
}

}  // namespace
}  // namespace series
