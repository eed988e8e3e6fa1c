// The rules of resistor notation over a number text the caller chooses: format_e96 and format_e24
// (series/notation.cpp) apply them to unsigned_number_text; the search tables
// (series/fast_bracket.cpp) apply them, when compiling, to a compile-time form of that text for
// the floats the tables hold. One set of bands and one cut for both.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "series/extended.h"
#include "series/fixed_text.h"

namespace series::notation_rules {

// Lifts a value held just below its decimal value (4.7 as 4.6999998) back over it before the cut.
inline constexpr float notation_offset = 0.00001F;
inline constexpr float kilo = 1000;
inline constexpr float mega = 1000000;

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

// number_text(x) is the text of a non-negative x without its leading blank.
template <typename NumberText>
constexpr ShortText notation(float r, std::span<const Band> bands, std::size_t pad_zeros,
                             NumberText number_text) {
  const float t = store(widen(r) + widen(notation_offset));
  float y = r;
  char suffix = 0;  // none
  if (t >= kilo) {
    y = store(widen(t) / widen(kilo));
    suffix = 'K';
  }
  if (t >= mega) {
    y = store(widen(t) / widen(mega));
    suffix = 'M';
  }
  for (const Band& band : bands) {
    if (!(y < band.below)) {
      continue;
    }
    ShortText result = number_text(band.lifted ? store(widen(y) + widen(notation_offset)) : y);
    if (band.lifted) {
      result.append(pad_zeros, '0');
    }
    result.truncate(band.keep);
    if (band.suffixed && suffix != 0) {
      result.push_back(suffix);
    }
    return result;
  }
  ShortText error;
  error.append("error");
  return error;
}

template <typename NumberText>
constexpr ShortText e96_notation(float r, NumberText number_text) {
  return notation(r, e96_bands, e96_pad_zeros, number_text);
}

template <typename NumberText>
constexpr ShortText e24_notation(float r, NumberText number_text) {
  return notation(r, e24_bands, e24_pad_zeros, number_text);
}

}  // namespace series::notation_rules
