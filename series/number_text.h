// Exact float to decimal text: the number text from which every notation and deviation text is
// cut. Independent of the C library and the locale; nothing here allocates.
#pragma once

#include "series/fixed_text.h"

namespace series {

// The text that printf's "% .7g" gives for the exact value of x: 7 significant digits, rounded
// to nearest with ties to even, trailing zeros and a final point removed, and a blank (or "-" for
// a negative x) in front. Zero, and negative zero, give " 0". Outside 0.0001 to 9999999 the
// exponent form is used.
[[nodiscard]] ShortText number_text(float x);

// number_text without its first character, the blank or the minus sign.
[[nodiscard]] ShortText unsigned_number_text(float x);

}  // namespace series
