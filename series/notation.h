// Resistor notation: the short texts in which the tool shows resistances and percentages.
// Digits are cut, never rounded: every notation is the leading characters of a number text.
#pragma once

#include <string>

#include "series/fixed_text.h"

namespace series {

// The text that printf's "% .7g" gives for the exact value of x: 7 significant digits, rounded
// to nearest with ties to even, trailing zeros and a final point removed, and a blank (or "-" for
// a negative x) in front. Zero gives " 0". Outside 0.0001 to 9999999 the exponent form is used.
[[nodiscard]] std::string number_text(float x);

// Three significant figures, with a K or M suffix from 1000 ohms up: 4.75K, 97.6, 0.100.
// Gives "error" for 1000 megohms and more, which no series value reaches.
[[nodiscard]] std::string format_e96(float r);

// Two significant figures (three from 100 to 910), suffixed like format_e96: 4.7K, 91, 0.10.
[[nodiscard]] std::string format_e24(float r);

// The same texts held in place, for callers that only copy them on: no heap allocation.
[[nodiscard]] ShortText number_chars(float x);
// number_chars without its first character, the blank or the minus sign.
[[nodiscard]] ShortText unsigned_number_chars(float x);
[[nodiscard]] ShortText format_e96_chars(float r);
[[nodiscard]] ShortText format_e24_chars(float r);

}  // namespace series
