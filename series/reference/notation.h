// Resistor notation of any resistance, the reference: the short texts in which the tool shows
// resistances. Digits are cut, never rounded: every notation is the leading characters of a
// number text. The program does not call these: the search tables hold the notation of every
// series value, made when compiling by the same rules (series/notation_rules.h) over the same
// number text; the unit tests hold each of them to these.
#pragma once

#include "series/fixed_text.h"

namespace series::reference {

// Three significant figures, with a K or M suffix from 1000 ohms up: 4.75K, 97.6, 0.100.
// Gives "error" for 1000 megohms and more, which no series value reaches.
[[nodiscard]] ShortText format_e96(float r);

// Two significant figures (three from 100 to 910), suffixed like format_e96: 4.7K, 91, 0.10.
[[nodiscard]] ShortText format_e24(float r);

// A value of a series whose values have figures significant figures: three-figure series (E48
// to E192) in format_e96, two-figure ones (E3 to E24) in format_e24.
[[nodiscard]] ShortText format_series_value(int figures, float r);

}  // namespace series::reference
