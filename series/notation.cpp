#include "series/notation.h"

#include <array>
#include <cstddef>
#include <span>

#include "series/extended.h"
#include "series/number_text.h"

namespace series {
namespace {

// Lifts a value held just below its decimal value (4.7 as 4.6999998) back over it before the cut.
constexpr float notation_offset = 0.00001F;
constexpr float kilo_threshold = 1000;
constexpr float mega_threshold = 1000000;
constexpr float kilo = 1000;
constexpr float mega = 1000000;

struct Band {
  float below;       // the band holds the y under this limit that no earlier band holds
  bool lifted;       // source text: y + notation_offset with the pad, or y itself
  std::size_t keep;  // characters of the source text kept
  bool suffixed;
};

constexpr std::array<Band, 3> e96_bands = {{
    {1, true, 5, false},
    {100, true, 4, true},
    {1000, false, 3, true},
}};
constexpr std::size_t e96_pad_zeros = 3;  // the pad "000"

constexpr std::array<Band, 4> e24_bands = {{
    {1, true, 4, false},
    {10, true, 3, true},
    {100, false, 2, true},
    {1000, false, 3, true},
}};
constexpr std::size_t e24_pad_zeros = 2;  // the pad "00"

ShortText notation(float r, std::span<const Band> bands, std::size_t pad_zeros) {
  const float t = store(widen(r) + widen(notation_offset));
  float y = r;
  char suffix = 0;  // none
  if (t >= kilo_threshold) {
    y = store(widen(t) / widen(kilo));
    suffix = 'K';
  }
  if (t >= mega_threshold) {
    y = store(widen(t) / widen(mega));
    suffix = 'M';
  }
  for (const Band& band : bands) {
    if (!(y < band.below)) {
      continue;
    }
    // The source text without its leading blank; callers pass non-negative numbers only.
    ShortText result =
        unsigned_number_text(band.lifted ? store(widen(y) + widen(notation_offset)) : y);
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

}  // namespace

ShortText format_e96(float r) {
  return notation(r, e96_bands, e96_pad_zeros);
}

ShortText format_e24(float r) {
  return notation(r, e24_bands, e24_pad_zeros);
}

}  // namespace series
