// A resistor's colour bands read into its value, both ways round, and which way to trust; and a
// value written as the bands that mark it. The meaning of each colour is the colour code's
// (series/colour_code.h); the values are exact decimals.
//   3 bands: two figures, the multiplier (a 20 % part)
//   4 bands: two figures, the multiplier, the tolerance
//   5 bands: three figures, the multiplier, the tolerance
//   6 bands: five, then the temperature coefficient
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "series/colour_code.h"
#include "series/series_table.h"
#include "workbench/exact_decimal.h"

namespace workbench {

inline constexpr std::size_t fewest_bands = 3;
inline constexpr std::size_t most_read_bands = 6;

enum class Direction { as_given, reversed };

constexpr std::string_view direction_name(Direction direction) {
  return direction == Direction::as_given ? "as given" : "reversed";
}

struct BandReading {
  Direction direction = Direction::as_given;
  std::optional<Decimal> ohms;  // none for a reading that cannot be: then reason says why
  std::string reason;
  int tolerance_hundredths = 0;  // of a percent
  std::optional<int> tempco_ppm;
  std::vector<const series::PreferredSeries*> series;  // holding ohms as a stock value

  [[nodiscard]] bool valid() const { return ohms.has_value(); }
};

// Which reading to trust, none where the bands cannot decide, and why in one sentence.
struct Likely {
  std::optional<Direction> direction;
  std::string reason;
};

struct BothReadings {
  BandReading as_given;
  BandReading reversed;
  Likely likely;
};

// The bands read in the order given, named as direction. Requires fewest_bands to
// most_read_bands bands.
[[nodiscard]] BandReading read_bands(std::span<const series::Colour> bands, Direction direction);

// The bands read as given and reversed, and which of the two to trust.
[[nodiscard]] BothReadings read_both_ways(std::span<const series::Colour> bands);

// The value with its tolerance (and temperature coefficient) as the tool writes it: "10K 1%".
[[nodiscard]] std::string reading_text(const BandReading& reading);

// A percent figure from hundredths of a percent: "1", "0.05", "20".
[[nodiscard]] std::string percent_text(int hundredths);

// The bands that mark a value: for each series holding it (coarsest first, one code for the
// series whose codes are the same), or for a value of none the code of its own figures.
struct BandCode {
  std::vector<const series::PreferredSeries*> series;  // empty for a value of no series
  std::vector<series::Colour> bands;
  int tolerance_hundredths = 0;
};

struct BandCodes {
  std::vector<BandCode> codes;
  std::string reason;  // why there is no code, where there is none
};

// Requires a value from 0.1 to 100M, whose multiplier every code has a colour for.
[[nodiscard]] BandCodes band_codes(const Decimal& value);

}  // namespace workbench
