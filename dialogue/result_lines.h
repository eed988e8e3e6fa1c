// The two result lines written for every accepted desired value.
#pragma once

#include <string>

#include "series/bracket.h"

namespace dialogue {

enum class Series { e96, e24 };

// A deviation in percent, lifted by 0.0001 and cut to at most 4 characters: 1.0416666 gives
// "1.04", 0.9999002 gives "1".
[[nodiscard]] std::string deviation_text(float deviation);

// The line without its line end, e.g.
//   "Closest E96 value = 4.75K  (-1.04%=4.75K,+1.45%=4.87K)"
//   "Closest E24 value = 4.7K   (exact match)"
[[nodiscard]] std::string series_line_text(Series series, float desired_value,
                                           const series::Bracket& bracket);

// Writes series_line_text followed by CR LF.
void print_series_line(Series series, float desired_value, const series::Bracket& bracket);

}  // namespace dialogue
