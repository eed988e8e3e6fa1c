// The resistances the tool answers for and the suffixes that scale them, written once: the entry
// reads K and M with these multipliers and accepts this range (dialogue/entry_rules.h), the
// notations put the same suffixes on (series/notation_rules.h), the search tables span the same
// range (series/fast_bracket.h), and the out-of-range message names it (dialogue/texts.h).
//
// Changing the range: the search's decades (series/bracket_rules.h) must still cover it;
// bracket_sweep and fast_series_sweep walk every float of it (make sweep), and the transcript
// tests hold the message.
#pragma once

#include <array>

namespace series {

// Single precision, so that the entry 0.1 lies on the lower bound.
inline constexpr float lowest_resistance = 0.1F;
inline constexpr float highest_resistance = 100000000;

// A suffix letter and the multiplier it stands for, in entries and in notations alike.
struct Scale {
  char suffix;
  float multiplier;
};
inline constexpr Scale kilo = {'K', 1000};
inline constexpr Scale mega = {'M', 1000000};
// In increasing order: a notation takes the last whose multiplier it reaches.
inline constexpr std::array<Scale, 2> suffix_scales = {kilo, mega};

// No suffix: the value as it stands.
inline constexpr Scale unscaled = {'\0', 1};

// The largest scale whose multiplier r reaches, or unscaled below the first. A value, not a
// pointer into suffix_scales: GCC 12 under -fsanitize=undefined cannot compare such a pointer
// with null when compiling, and the tables are built when compiling.
constexpr Scale largest_scale_reached(float r) {
  Scale reached = unscaled;
  for (const Scale& scale : suffix_scales) {
    if (r >= scale.multiplier) {
      reached = scale;
    }
  }
  return reached;
}

}  // namespace series
