// The text of the result line written for each series of an accepted desired value. Pure: the
// prompt loop writes the text.
#pragma once

#include "series/bracket.h"
#include "series/fixed_text.h"
#include "series/series_table.h"

namespace dialogue {

// The longest line: label, three notations of at most 16 characters, two deviation texts and
// the fixed pieces, under 96.
using LineText = series::FixedText<96>;

// A deviation in percent, lifted by 0.0001 and cut to at most 4 characters: 1.0416666 gives
// "1.04", 0.9999002 gives "1".
[[nodiscard]] series::ShortText deviation_text(float deviation);

// The line without its line end, e.g.
//   "Closest E96 value = 4.75K  (-1.04%=4.75K,+1.45%=4.87K)"
//   "Closest E24 value = 4.7K   (exact match)"
[[nodiscard]] LineText series_line_text(series::Series series, float desired_value,
                                        const series::Bracket& bracket);

}  // namespace dialogue
