// Placing a desired value between two neighbouring preferred values of a series.
#pragma once

#include "series/extended.h"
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

// The Bracket of value between the stored neighbours lower and upper: their deviations and the
// closest of them. The order of operations is part of the result: each deviation is carried with
// a 64-bit significand and stored once, at the end. Inline, as the fast search calls it per entry.
[[nodiscard]] inline Bracket bracket_between(float lower, float upper, float value) {
  constexpr float hundred = 100;
  constexpr float one = 1;
  Bracket bracket;
  bracket.lower = lower;
  bracket.upper = upper;
  const Extended below_ratio = widen(lower) / widen(value);
  bracket.below_pct = store(-below_ratio * widen(hundred) + widen(hundred));
  const Extended above_ratio = widen(upper) / widen(value);
  bracket.above_pct = store(-(-above_ratio + widen(one)) * widen(hundred));
  bracket.closest = bracket.above_pct > bracket.below_pct ? lower : upper;
  return bracket;
}

// The power of ten that takes the mantissas of a series to the decade of value:
// 0.001 below 1 ohm, up to 100000 from 10 megohms on. A value on a decade edge belongs to the
// higher decade.
[[nodiscard]] float decade_scale(float value);

// Requires 0.1 <= value <= 100000000 and scale == decade_scale(value).
[[nodiscard]] Bracket find_bracket(const SeriesTable& table, float value, float scale);

// True when closest lies strictly within 0.0001 ohm of value.
[[nodiscard]] bool is_exact_match(float value, float closest);

}  // namespace series
