// Placing a desired value between two neighbouring preferred values of a series.
#pragma once

#include "series/series_table.h"

namespace series {

// The neighbours of a desired value in one series and their deviations from it, in percent.
struct Bracket {
  float lower = 0;      // ohms
  float upper = 0;      // ohms
  float below_pct = 0;  // positive when lower lies below the desired value
  float above_pct = 0;  // positive when upper lies above the desired value
  float closest = 0;    // lower or upper
};

// The power of ten that takes the mantissas of a series to the decade of value:
// 0.001 below 1 ohm, up to 100000 from 10 megohms on. A value on a decade edge belongs to the
// higher decade.
[[nodiscard]] float decade_scale(float value);

// Requires 0.1 <= value <= 100000000 and scale == decade_scale(value).
[[nodiscard]] Bracket find_bracket(const SeriesTable& table, float value, float scale);

// True when closest lies strictly within 0.0001 ohm of value.
[[nodiscard]] bool is_exact_match(float value, float closest);

}  // namespace series
