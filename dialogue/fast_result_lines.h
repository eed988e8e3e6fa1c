// The two result lines of an accepted desired value, written straight into a buffer: the bytes
// of series_line_text (dialogue/result_lines.h) for E96 and then E24, each followed by the line
// end. The search is series/fast_bracket.h's; the notations come from its tables and the
// deviation texts from the cut below. The sweep fast_series_sweep holds the lines to
// series_line_text for every desired value from 0.1 to 100000000, in both arithmetic forms.
#pragma once

#include <cstddef>
#include <string_view>

#include "series/fast_bracket.h"
#include "series/fixed_text.h"

namespace dialogue {

// The longest line end the writer takes (CR LF).
inline constexpr std::size_t max_line_end_size = 2;

// The bytes the writer may touch for one line: the label (20), the closest notation's eight
// bytes, "-", a deviation (4), "%=", the lower notation's eight bytes, ",+", a deviation, "%=",
// the upper notation's eight bytes, ")" and the line end. The line itself is at most four bytes
// shorter (a notation is at most seven characters).
inline constexpr std::size_t line_capacity =
    20 + 8 + 1 + 4 + 2 + 8 + 2 + 4 + 2 + 8 + 1 + max_line_end_size;
// What write_result_lines needs at out.
inline constexpr std::size_t result_lines_capacity = 2 * line_capacity;

// The first four characters of unsigned_number_text(lifted), written to out[0..3]; returns how
// many of them the text has (1 to 4). Equal to that cut for every float (the sweep checks all of
// 2^-13 to 2^7, the range taken by the short way here; every other float takes
// unsigned_number_text itself). All four bytes of out may be written.
std::size_t write_number_text_cut(float lifted, char* out);

// deviation_text(deviation) (dialogue/result_lines.h), through write_number_text_cut.
[[nodiscard]] series::ShortText fast_deviation_text(float deviation);

// Writes the E96 line and then the E24 line of value, each followed by line_end, to out, and
// returns the end of what was written. Requires 0.1 <= value <= 100000000, at most
// max_line_end_size bytes of line end, and result_lines_capacity bytes of room at out (bytes past
// the returned end may have been written too).
char* write_result_lines(float value, std::string_view line_end, char* out);

// The same with other tables in place of fast_table(Series::e96) and fast_table(Series::e24): the
// sweep's, one of which it spoils on purpose to see the sweep catch it.
char* write_result_lines(const series::FastSeriesTable& e96, const series::FastSeriesTable& e24,
                         float value, std::string_view line_end, char* out);

}  // namespace dialogue
