// The reference result line: the text written for each series of an accepted desired value, put
// together piece by piece from the reference search and notations. The program does not call it:
// it writes both lines by dialogue/fast_result_lines.h, which the sweep fast_series_sweep proves
// equal to this for every accepted value. The texts and widths: dialogue/result_line_rules.h.
#pragma once

#include "series/bracket.h"
#include "series/fixed_text.h"
#include "series/series_table.h"

namespace dialogue::reference {

// The longest line: label, three notations of at most 16 characters, two deviation texts and
// the fixed pieces, under 96.
using LineText = series::FixedText<96>;

// A deviation in percent, lifted and cut (line_rules::lifted_deviation, deviation_width):
// 1.0416666 gives "1.04", 0.9999002 gives "1".
[[nodiscard]] series::ShortText deviation_text(float deviation);

// The line without its line end, e.g.
//   "Closest E96 value = 4.75K  (-1.04%=4.75K,+1.45%=4.87K)"
//   "Closest E24 value = 4.7K   (exact match)"
[[nodiscard]] LineText series_line_text(series::Series series, float desired_value,
                                        const series::Bracket& bracket);

}  // namespace dialogue::reference
