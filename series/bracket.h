// The neighbours of a desired value in a series and their deviations. The program finds them by
// the search tables (series/fast_bracket.h); the reference search they are made from and proven
// equal to is series/reference/bracket_search.h. The search's rules: series/bracket_rules.h.
#pragma once

#include "series/bracket_rules.h"
#include "series/extended.h"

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

}  // namespace series
