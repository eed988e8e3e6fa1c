// The colour code of a series value, as IEC 60062 marks resistors: the significant figures of
// the series, then the multiplier, then the tolerance, one coloured band each. E96 parts (1 %)
// carry five bands, E24 parts (5 %) four:
//   E96 4.75K  yellow, violet, green, brown, brown   (475 x 10^1, 1 %)
//   E24 4.7K   yellow, violet, red, gold             (47 x 10^2, 5 %)
//
// A value is coded only when it is one that the tables hold, a mantissa of the series scaled to a
// decade as the search stores it (series/bracket_rules.h); any other float has no code. The
// figures and the power of ten come from the whole numbers it was made of, the table's mantissa
// and the decade, not from the float. The unit tests hold the code of every stored value to the
// notation the tool prints for it.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "series/bracket_rules.h"
#include "series/exact_value.h"
#include "series/extended.h"
#include "series/integer_math.h"
#include "series/series_table.h"

namespace series {

// In the order that makes both readings of a colour one offset from black: the digit d is
// black + d (white 9), and the multiplier 10^e is black + e, from pink (10^-3) to white (10^9).
enum class Colour : std::uint8_t {
  pink,
  silver,
  gold,
  black,
  brown,
  red,
  orange,
  yellow,
  green,
  blue,
  violet,
  grey,
  white,
};

inline constexpr std::array<std::string_view, 13> colour_names = {
    "pink",   "silver", "gold", "black",  "brown", "red",   "orange",
    "yellow", "green",  "blue", "violet", "grey",  "white",
};
static_assert(colour_names.size() == static_cast<std::size_t>(Colour::white) + 1,
              "one name for each colour, in the order of Colour");

constexpr std::string_view colour_name(Colour colour) {
  return colour_names[static_cast<std::size_t>(colour)];
}

constexpr int offset_from_black(Colour colour) {
  return static_cast<int>(colour) - static_cast<int>(Colour::black);
}
inline constexpr int lowest_multiplier_exponent = offset_from_black(Colour::pink);
inline constexpr int highest_multiplier_exponent = offset_from_black(Colour::white);

// Requires 0 <= digit <= 9.
constexpr Colour digit_colour(int digit) {
  assert(digit >= 0 && digit <= 9);
  return static_cast<Colour>(static_cast<int>(Colour::black) + digit);
}

// The band of the multiplier 10^exponent; requires lowest_multiplier_exponent <= exponent <=
// highest_multiplier_exponent.
constexpr Colour multiplier_colour(int exponent) {
  assert(exponent >= lowest_multiplier_exponent && exponent <= highest_multiplier_exponent);
  return static_cast<Colour>(static_cast<int>(Colour::black) + exponent);
}

// What a colour means as a tolerance band and as a temperature band, by IEC 60062's table: the
// tolerance in hundredths of a percent, the temperature coefficient in ppm/K, none where the
// colour stands for neither. A part with no tolerance band is a 20 % part.
struct BandMeaning {
  std::optional<int> tolerance_hundredths;
  std::optional<int> tempco_ppm;
};
inline constexpr std::array<BandMeaning, colour_names.size()> band_meanings = {{
    {std::nullopt, std::nullopt},  // pink
    {1000, std::nullopt},          // silver
    {500, std::nullopt},           // gold
    {std::nullopt, 250},           // black
    {100, 100},                    // brown
    {200, 50},                     // red
    {5, 15},                       // orange
    {2, 25},                       // yellow
    {50, 20},                      // green
    {25, 10},                      // blue
    {10, 5},                       // violet
    {1, 1},                        // grey
    {std::nullopt, std::nullopt},  // white
}};
inline constexpr int no_band_tolerance_hundredths = 2000;

constexpr std::optional<int> tolerance_hundredths(Colour colour) {
  return band_meanings[static_cast<std::size_t>(colour)].tolerance_hundredths;
}
constexpr std::optional<int> tempco_ppm(Colour colour) {
  return band_meanings[static_cast<std::size_t>(colour)].tempco_ppm;
}

// The band of a tolerance, none where no colour stands for it (20 %: no band).
constexpr std::optional<Colour> colour_of_tolerance(int hundredths) {
  for (std::size_t i = 0; i < band_meanings.size(); ++i) {
    if (band_meanings[i].tolerance_hundredths == hundredths) {
      return static_cast<Colour>(i);
    }
  }
  return std::nullopt;
}

// A series' tolerance in hundredths of a percent.
constexpr int tolerance_hundredths(const PreferredSeries& preferred) {
  constexpr int hundredths_per_tenth = 10;
  return preferred.tolerance_per_mille * hundredths_per_tenth;
}

// The tolerance band of a series' parts, none for 20 % (E3, E6).
constexpr std::optional<Colour> tolerance_colour(const PreferredSeries& preferred) {
  return colour_of_tolerance(tolerance_hundredths(preferred));
}

// The tolerance band of the dialogue's series: brown for the 1 % parts of E96, gold for the 5 %
// parts of E24.
constexpr Colour tolerance_colour(Series series) {
  const std::optional<Colour> colour = tolerance_colour(every_series[position_of(series)]);
  assert(colour);
  return *colour;
}
static_assert(tolerance_colour(Series::e96) == Colour::brown &&
                  tolerance_colour(Series::e24) == Colour::gold,
              "the dialogue's parts are banded brown (1 %) and gold (5 %)");

// The significant figures a series' parts are marked with: as many digits as its mantissas have,
// three for E96 (100 to 976) and two for E24 (10 to 91).
constexpr std::size_t significant_figures(Series series) {
  return static_cast<std::size_t>(figures_of(constant_series().of(series)));
}
inline constexpr std::size_t most_significant_figures = 3;
static_assert(significant_figures(Series::e96) <= most_significant_figures &&
                  significant_figures(Series::e24) <= most_significant_figures,
              "the figures of every series fit SignificantForm");

// A series value as its significant figures times a power of ten: 4.75K is 4, 7, 5 and 10^1.
struct SignificantForm {
  std::array<int, most_significant_figures> digits{};
  std::size_t figures = 0;  // 0 for a float that is no stored value of the series
  int exponent = 0;
};

// The figures of value in its series and the power of ten they are scaled by, when value is one
// that the tables hold: store(scaled_mantissa) of a slot of the series in a decade, the next
// decade's first (slot series_count + 1) included. No figures for any other float. The figures
// are the slot's whole-number mantissa, and the power that of the decade's scale times the
// table's factor: never the float's own digits, which single precision can hold just below the
// mantissa's (9.1 as 9.0999994).
constexpr SignificantForm significant_form(Series series, float value) {
  const SeriesTables tables = constant_series();
  const SeriesTable& table = tables.of(series);
  SignificantForm form;
  for (const Decade& decade : decades) {
    for (int slot = 1; slot <= table.series_count + 1; ++slot) {
      if (store(scaled_mantissa(table, slot, decade.scale)) != value) {
        continue;
      }
      form.figures = significant_figures(series);
      const ExactValue exact = exact_series_value(table, slot, decade.scale);
      form.exponent = exact.exponent;
      // The next decade's first mantissa has one digit more, a zero.
      auto mantissa = static_cast<std::uint32_t>(exact.whole);
      while (mantissa >= powers_of_ten[form.figures]) {
        assert(mantissa % 10 == 0);
        mantissa /= 10;
        ++form.exponent;
      }
      for (std::size_t i = form.figures; i-- > 0;) {
        form.digits[i] = static_cast<int>(mantissa % 10);
        mantissa /= 10;
      }
      return form;
    }
  }
  return form;
}

inline constexpr std::size_t most_bands = most_significant_figures + 2;

// The bands of a value, from the first figure's to the tolerance's.
struct ColourCode {
  std::array<Colour, most_bands> bands{};
  std::size_t count = 0;  // 0 for a float that is no stored value of the series

  [[nodiscard]] constexpr std::span<const Colour> view() const { return {bands.data(), count}; }
};

// The colour code of value in its series: no bands for a float that is no stored value of the
// series (significant_form). Every stored value's multiplier has a colour: series/colour_code.cpp
// checks the ends of the range when compiling.
constexpr ColourCode colour_code(Series series, float value) {
  const SignificantForm form = significant_form(series, value);
  ColourCode code;
  if (form.figures == 0) {
    return code;
  }
  for (std::size_t i = 0; i < form.figures; ++i) {
    code.bands[code.count++] = digit_colour(form.digits[i]);
  }
  code.bands[code.count++] = multiplier_colour(form.exponent);
  code.bands[code.count++] = tolerance_colour(series);
  return code;
}

}  // namespace series
