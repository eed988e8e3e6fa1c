// The result line's texts, widths and deviation rule, written once for the line the program
// writes (dialogue/fast_result_lines.cpp) and the reference line it is proven equal to
// (dialogue/reference/result_lines.cpp):
//   "Closest E96 value = 4.75K  (-1.04%=4.75K,+1.45%=4.87K)"
//   "Closest E24 value = 4.7K   (exact match)"
//
// Changing the deviation rule (the lift or the width): the fast writer's cut tables are derived
// from deviation_width and checked against number_text when compiling; fast_series_sweep then
// proves every line of every accepted value equal to the reference (make sweep), and
// tests/dialogue/result_lines_test.cpp holds the worked examples.
#pragma once

#include <cstddef>
#include <string_view>

#include "series/extended.h"
#include "series/series_table.h"

namespace dialogue::line_rules {

inline constexpr std::string_view e96_label = "Closest E96 value = ";
inline constexpr std::string_view e24_label = "Closest E24 value = ";
static_assert(e96_label.size() == e24_label.size(), "the ( column is the same in both lines");

constexpr std::string_view label_of(series::Series series) {
  return series == series::Series::e96 ? e96_label : e24_label;
}

// The closest value's notation is padded with blanks to this width, so "(" is the 28th character.
inline constexpr std::size_t closest_width = 7;
inline constexpr char opening = '(';
inline constexpr std::string_view exact_match = "exact match)";
inline constexpr char below_sign = '-';
inline constexpr std::string_view deviation_end = "%=";  // between a deviation and its neighbour
inline constexpr std::string_view between = ",+";        // the below part, then the above part
inline constexpr char closing = ')';

// A deviation in percent is lifted by percent_offset, so that one held just below its decimal
// value shows it, and its number text cut to deviation_width characters: 1.0416666 gives
// "1.04", 0.9999002 gives "1".
inline constexpr float percent_offset = 0.0001F;
inline constexpr std::size_t deviation_width = 4;

constexpr float lifted_deviation(float deviation) {
  return series::store(series::widen(deviation) + series::widen(percent_offset));
}

}  // namespace dialogue::line_rules
