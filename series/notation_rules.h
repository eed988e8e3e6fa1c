// The rules of resistor notation, written once: the search tables (series/fast_bracket.cpp) apply
// them when compiling to every series value they hold, which is what the program shows; the
// reference format_e96 and format_e24 (series/reference/notation.h) apply them to any resistance.
// Changing a band changes the tables with it; the unit tests of the search tables then hold
// every notation they carry to the reference, and fast_series_sweep every line.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "series/extended.h"
#include "series/fixed_text.h"
#include "series/number_text.h"
#include "series/range_rules.h"

namespace series::notation_rules {

// Lifts a value held just below its decimal value (4.7 as 4.6999998) back over it before the cut.
inline constexpr float notation_offset = 0.00001F;

struct Band {
  float below;       // the band holds the y under this limit that no earlier band holds
  bool lifted;       // source text: y + notation_offset with the pad, or y itself
  std::size_t keep;  // characters of the source text kept
  bool suffixed;
};

inline constexpr std::array<Band, 3> e96_bands = {{
    {1, true, 5, false},
    {100, true, 4, true},
    {1000, false, 3, true},
}};
inline constexpr std::size_t e96_pad_zeros = 3;  // the pad "000"

inline constexpr std::array<Band, 4> e24_bands = {{
    {1, true, 4, false},
    {10, true, 3, true},
    {100, false, 2, true},
    {1000, false, 3, true},
}};
inline constexpr std::size_t e24_pad_zeros = 2;  // the pad "00"

constexpr ShortText notation(float r, std::span<const Band> bands, std::size_t pad_zeros) {
  const float t = store(widen(r) + widen(notation_offset));
  const Scale scale = largest_scale_reached(t);
  const bool scaled = scale.suffix != unscaled.suffix;
  const float y = scaled ? store(widen(t) / widen(scale.multiplier)) : r;
  for (const Band& band : bands) {
    if (!(y < band.below)) {
      continue;
    }
    ShortText result =
        unsigned_number_text(band.lifted ? store(widen(y) + widen(notation_offset)) : y);
    if (band.lifted) {
      result.append(pad_zeros, '0');
    }
    result.truncate(band.keep);
    if (band.suffixed && scaled) {
      result.push_back(scale.suffix);
    }
    return result;
  }
  ShortText error;
  error.append("error");
  return error;
}

constexpr ShortText e96_notation(float r) {
  return notation(r, e96_bands, e96_pad_zeros);
}

constexpr ShortText e24_notation(float r) {
  return notation(r, e24_bands, e24_pad_zeros);
}

}  // namespace series::notation_rules
