/*
 * Converts between colour bands and resistance values. Bands are read in the order given and again
 * from a reversed copy; the two readings are then compared by rules of falling strength, giving a
 * direction, where one can be told, and a sentence saying why. A reading that cannot be has a
 * reason and no ohms, so valid() has to be asked before its value is used or written. The other
 * way, a value is spelt out once for each distinct code of the series that hold it, or from its
 * own figures where none does. Nothing is kept between calls.
 */
#include "workbench/band_reading.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "series/colour_code.h"
#include "series/series_table.h"
#include "workbench/exact_decimal.h"
#include "workbench/stock.h"

namespace workbench {
namespace {

using series::Colour;
using series::PreferredSeries;

// Where each band stands for a count of bands.
struct Layout {
  // The multiplier follows the figures directly, so it sits at index figures, the tolerance at
  // figures + 1 and the temperature coefficient at figures + 2.
  std::size_t figures = 0;
  bool tolerance = false;
  bool tempco = false;
};

constexpr Layout layout_of(std::size_t bands) {
  // Row 0 is for 3 bands, so 5 bands take row 2: three figures and a tolerance. The array's length
  // follows the two constants, so raising most_read_bands without adding a row would leave a
  // layout of 0 figures.
  assert(bands >= fewest_bands && bands <= most_read_bands);
  constexpr std::array<Layout, most_read_bands - fewest_bands + 1> layouts = {{
      {2, false, false},
      {2, true, false},
      {3, true, false},
      {3, true, true},
  }};
  return layouts.at(bands - fewest_bands);
}

constexpr std::array<std::string_view, series::most_significant_figures> figure_places = {
    "first", "second", "third"};

// The parts one after the other. (Not a chain of +: GCC 12 warns falsely of overlapping copies
// where a literal comes first.)
std::string joined(std::initializer_list<std::string_view> parts) {
  // The parts are copied here, so views of temporary strings in a caller's list need to live only
  // until the call returns.
  std::string text;
  for (const std::string_view part : parts) {
    text += part;
  }
  return text;
}

std::string_view name_of(Colour colour) {
  return series::colour_name(colour);
}

std::string invalid_figure_reason(Colour colour, std::size_t place) {
  // Black is a figure in the later places, so read_bands comes here with it only for place 0, and
  // the sentence can say "first" outright.
  if (series::offset_from_black(colour) == 0) {
    return "black would be the first figure, and a value never starts with 0";
  }
  return joined({name_of(colour), " would be the ", figure_places.at(place), " figure, and ",
                 name_of(colour), " is no figure"});
}

constexpr bool is_figure(Colour colour) {
  // Offsets outside 0 to 9 are no digits, though read_bands still takes such an offset as the
  // multiplier's power of ten.
  const int digit = series::offset_from_black(colour);
  return digit >= 0 && digit <= 9;
}

// The finest series whose parts are made at exactly this tolerance: the series a tolerance band
// names (20 % E6, 1 % E96); none for the precision tolerances.
const PreferredSeries* named_series(int tolerance_hundredths) {
  const PreferredSeries* named = nullptr;
  for (const PreferredSeries& preferred : series::every_series) {
    // The loop goes on after a match and keeps the last one, so getting the finest series depends
    // on every_series running from coarse to fine.
    if (series::tolerance_hundredths(preferred) == tolerance_hundredths) {
      named = &preferred;
    }
  }
  return named;
}

// A stock value of a series made at the reading's tolerance or a coarser one: a 1 % part may
// have any value of E3 to E96, a part finer than E192's 0.5 % any series' value.
bool made_at_its_tolerance(const BandReading& reading) {
  return std::any_of(
      reading.series.begin(), reading.series.end(), [&](const PreferredSeries* preferred) {
        // More hundredths mean a coarser series. A 5 % reading (500) whose value is only in E96
        // (100) fails, as 100 >= 500 is false; a value in no series fails as well, the list being
        // empty.
        return series::tolerance_hundredths(*preferred) >= reading.tolerance_hundredths;
      });
}

bool in_named_series(const BandReading& reading) {
  const PreferredSeries* const named = named_series(reading.tolerance_hundredths);
  // Addresses are compared, not contents: reading.series has to point into the same every_series
  // table that named_series searches.
  return named != nullptr &&
         std::find(reading.series.begin(), reading.series.end(), named) != reading.series.end();
}

bool tolerance_names_series(const BandReading& reading) {
  return named_series(reading.tolerance_hundredths) != nullptr;
}

bool same_reading(const BandReading& a, const BandReading& b) {
  return a.ohms == b.ohms && a.tolerance_hundredths == b.tolerance_hundredths &&
         a.tempco_ppm == b.tempco_ppm;
}

std::string tolerance_band_text(const BandReading& reading) {
  const std::optional<Colour> colour = series::colour_of_tolerance(reading.tolerance_hundredths);
  return std::string(colour ? name_of(*colour) : "no band");
}

// A noun phrase in both cases, so that it fits after the verb the caller puts before it: "is no
// value of" a named series, "has" a tolerance that names none.
std::string named_series_text(const BandReading& reading) {
  const PreferredSeries* const named = named_series(reading.tolerance_hundredths);
  if (named == nullptr) {
    return joined(
        {"a tolerance, ", percent_text(reading.tolerance_hundredths), "%, that names no series"});
  }
  return joined(
      {named->name, ", the series of ", percent_text(reading.tolerance_hundredths), "% parts"});
}

// "Read it as given, 10K 1%: WHY, where reversed, 120 1%, WHY_NOT."
std::string preferred_sentence(const BandReading& winner, const std::string& why,
                               const BandReading& loser, const std::string& why_not) {
  return joined({"Read it ", direction_name(winner.direction), ", ", reading_text(winner), ": ",
                 why, ", where ", direction_name(loser.direction), ", ", reading_text(loser), ", ",
                 why_not, "."});
}

// The first of the rules that tells the two valid readings apart, from the strongest.
Likely likely_of_both_valid(const BandReading& given, const BandReading& reversed) {
  // This has to come before the rules: equal readings tie on every one of them and would end as
  // undecided. Brown, black, brown is such a case, 100 ohms from either end.
  if (same_reading(given, reversed)) {
    return {Direction::as_given,
            joined({"Both directions agree: ", reading_text(given), " either way round."})};
  }
  const auto preferred = [](const BandReading& winner, const BandReading& loser,
                            const std::string& why, const std::string& why_not) {
    return Likely{winner.direction, preferred_sentence(winner, why, loser, why_not)};
  };
  // A rule decides only if exactly one reading passes it; a tie gives nullopt and leaves the
  // matter to the next rule. why sees only the reading that passed and why_not only the one that
  // failed, so their wording can count on that.
  const auto by = [&](auto&& rule, auto&& why, auto&& why_not) -> std::optional<Likely> {
    const bool a = rule(given);
    const bool b = rule(reversed);
    if (a == b) {
      return std::nullopt;
    }
    const BandReading& winner = a ? given : reversed;
    const BandReading& loser = a ? reversed : given;
    return preferred(winner, loser, why(winner), why_not(loser));
  };
  if (auto likely = by(
          made_at_its_tolerance,
          [](const BandReading& r) {
            return joined({"a value of a series made at ", percent_text(r.tolerance_hundredths),
                           "% or coarser"});
          },
          [](const BandReading& r) {
            return joined({"is a value of no series made at ", percent_text(r.tolerance_hundredths),
                           "% or coarser"});
          })) {
    return *likely;
  }
  // Brown, black, black, red, brown is 10K 1% as given and 120 1% reversed. Both pass the rule
  // above, 120 being an E24 value, but 1 % names E96, which holds 10K and not 120, so as given
  // wins here.
  if (auto likely = by(
          in_named_series,
          [](const BandReading& r) {
            return joined({"a value of ", named_series_text(r)});
          },
          [](const BandReading& r) {
            const PreferredSeries* const named = named_series(r.tolerance_hundredths);
            return joined({named == nullptr ? "has " : "is no value of ", named_series_text(r)});
          })) {
    return *likely;
  }
  // Two readings that both passed the rule above both name a series and tie here too, so this
  // decides only between readings that both failed it.
  if (auto likely = by(
          tolerance_names_series,
          [](const BandReading& r) {
            return joined({"its tolerance band, ", tolerance_band_text(r), ", names a series"});
          },
          [](const BandReading& r) {
            return joined({"would have ", tolerance_band_text(r),
                           " for its tolerance, a precision tolerance seldom made"});
          })) {
    return *likely;
  }
  // The direction stays empty, so a caller has to test it before use; the sentence is there in
  // either case.
  return {std::nullopt,
          joined({"The bands cannot decide between as given, ", reading_text(given),
                  ", and reversed, ", reading_text(reversed),
                  ": the tolerance band is the one set apart from the others; or measure the "
                  "part."})};
}

Likely likely_of(const BandReading& given, const BandReading& reversed) {
  if (given.valid() && reversed.valid()) {
    return likely_of_both_valid(given, reversed);
  }
  // Exactly one is valid from here on. Only that one may go through reading_text, which asserts a
  // value; the other gives its reason instead.
  if (given.valid() || reversed.valid()) {
    const BandReading& valid = given.valid() ? given : reversed;
    const BandReading& invalid = given.valid() ? reversed : given;
    return {valid.direction,
            joined({"Read it ", direction_name(valid.direction), ", ", reading_text(valid), ": ",
                    direction_name(invalid.direction), ", ", invalid.reason, "."})};
  }
  return {std::nullopt, joined({"Neither way is a reading: as given, ", given.reason,
                                "; reversed, ", reversed.reason, "."})};
}

// The bands of figures figures (value's own padded with zeros), the multiplier and the tolerance
// band, none for 20 %.
std::vector<Colour> code_of(const Decimal& value, int figures, std::optional<Colour> tolerance) {
  const int own = figures_of(value);
  assert(own <= figures);
  // Each zero added to the mantissa is taken off the exponent, so the value stays the same.
  // Mantissa 47 with exponent 2 at three figures becomes 470 with exponent 1: yellow, violet,
  // black, then brown as multiplier.
  std::uint64_t mantissa = value.mantissa;
  for (int i = own; i < figures; ++i) {
    mantissa *= 10;
  }
  std::vector<Colour> bands(static_cast<std::size_t>(figures));
  // The remainder by 10 gives the last digit first, so the bands are filled from the back. The
  // test comes before the decrement, which keeps the unsigned index from wrapping at 0.
  for (std::size_t i = bands.size(); i-- > 0;) {
    bands[i] = series::digit_colour(static_cast<int>(mantissa % 10));
    mantissa /= 10;
  }
  bands.push_back(series::multiplier_colour(value.exponent - (figures - own)));
  if (tolerance) {
    bands.push_back(*tolerance);
  }
  return bands;
}

}  // namespace

std::string percent_text(int hundredths) {
  constexpr int hundredths_exponent = -2;
  // 5 becomes "0.05" and 100 becomes "1". A negative argument would turn into a huge number in the
  // unsigned cast.
  return plain_text(decimal_of(static_cast<std::uint64_t>(hundredths), hundredths_exponent));
}

std::string reading_text(const BandReading& reading) {
  assert(reading.valid());
  std::string text =
      joined({suffixed_text(*reading.ohms), " ", percent_text(reading.tolerance_hundredths), "%"});
  if (reading.tempco_ppm) {
    text += joined({" ", std::to_string(*reading.tempco_ppm), " ppm/K"});
  }
  return text;
}

BandReading read_bands(std::span<const Colour> bands, Direction direction) {
  const Layout layout = layout_of(bands.size());
  BandReading reading;
  reading.direction = direction;
  std::uint64_t mantissa = 0;
  for (std::size_t i = 0; i < layout.figures; ++i) {
    const Colour band = bands[i];
    // Black is refused only in the first place, so the mantissa has exactly layout.figures digits.
    // Yellow, violet, red, gold builds 4, then 47, and with multiplier 2 reads as 4.7K 5%.
    if (!is_figure(band) || (i == 0 && series::offset_from_black(band) == 0)) {
      reading.reason = invalid_figure_reason(band, i);
      return reading;
    }
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(series::offset_from_black(band));
  }
  const Colour multiplier = bands[layout.figures];
  // Stands for three bands, and is replaced below where the layout has a tolerance band.
  reading.tolerance_hundredths = series::no_band_tolerance_hundredths;
  if (layout.tolerance) {
    const Colour band = bands[layout.figures + 1];
    const std::optional<int> tolerance = series::tolerance_hundredths(band);
    if (!tolerance) {
      reading.reason = joined({name_of(band), " would be the tolerance, and ", name_of(band),
                               " stands for no tolerance"});
      return reading;
    }
    reading.tolerance_hundredths = *tolerance;
  }
  if (layout.tempco) {
    const Colour band = bands[layout.figures + 2];
    reading.tempco_ppm = series::tempco_ppm(band);
    if (!reading.tempco_ppm) {
      reading.reason = joined({name_of(band), " would be the temperature coefficient, and ",
                               name_of(band), " stands for none"});
      return reading;
    }
  }
  // Set only once every band has been accepted, since valid() looks at ohms alone. A reading given
  // up earlier may already hold a tolerance, which means nothing without a value.
  reading.ohms = decimal_of(mantissa, series::offset_from_black(multiplier));
  reading.series = stock_series(*reading.ohms);
  return reading;
}

BothReadings read_both_ways(std::span<const Colour> bands) {
  // read_bands needs a contiguous span, hence the copy. The readings keep no view of it, so it may
  // go when this function returns.
  const std::vector<Colour> reversed(bands.rbegin(), bands.rend());
  BothReadings both{
      read_bands(bands, Direction::as_given), read_bands(reversed, Direction::reversed), {}};
  both.likely = likely_of(both.as_given, both.reversed);
  return both;
}

BandCodes band_codes(const Decimal& value) {
  BandCodes result;
  const std::vector<const PreferredSeries*> held = stock_series(value);
  for (const PreferredSeries* const preferred : held) {
    // The series sets the number of figures: 100 ohms is brown, black, brown, gold for E24 (10 x
    // 10) but brown, black, black, black, brown for E96 (100 x 1).
    const std::vector<Colour> bands =
        code_of(value, series::figures_of(preferred->table), series::tolerance_colour(*preferred));
    // Codes are equal only if figures, multiplier and tolerance band all match; the series then
    // share one entry, in the order stock_series gave them.
    const auto same = std::find_if(result.codes.begin(), result.codes.end(),
                                   [&](const BandCode& code) { return code.bands == bands; });
    if (same != result.codes.end()) {
      same->series.push_back(preferred);
    } else {
      result.codes.push_back({{preferred}, bands, series::tolerance_hundredths(*preferred)});
    }
  }
  if (!held.empty()) {
    return result;
  }
  // A value of no series gets the code of its own figures, with the tolerance of the dialogue's
  // answers of as many figures: E24's for two, E96's for three.
  const int figures = figures_of(value);
  // 1234 ohms, with four figures, ends here. The 3 in the sentence is written out and has to
  // follow most_significant_figures if that changes.
  if (figures > static_cast<int>(series::most_significant_figures)) {
    result.reason = joined({suffixed_text(value), " has ", std::to_string(figures),
                            " significant figures, and colour bands mark at most 3"});
    return result;
  }
  const series::Series banded = figures <= 2 ? series::Series::e24 : series::Series::e96;
  const PreferredSeries& like = series::every_series[series::position_of(banded)];
  // The empty series list marks a value of no series. 250 ohms has two figures and gets E24's
  // form: red, green, brown, gold.
  result.codes.push_back(
      {{},
       code_of(value, series::figures_of(like.table), series::tolerance_colour(banded)),
       series::tolerance_hundredths(like)});
  return result;
}

}  // namespace workbench
