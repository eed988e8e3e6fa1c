// The two result lines the program writes for an accepted desired value, straight into a buffer:
// the bytes of the reference series_line_text (dialogue/reference/result_lines.h) for E96 and
// then E24, each followed by the line end. The texts and widths are the rules' of
// dialogue/result_line_rules.h; the search and the notations come from the tables of
// series/fast_bracket.h, the deviation texts from the cut below. The sweep fast_series_sweep holds
// the lines to series_line_text for every accepted value, in both arithmetic forms.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dialogue/result_line_rules.h"
#include "series/fast_bracket.h"
#include "series/fixed_text.h"

namespace dialogue {

// The longest line end the writer takes (CR LF).
inline constexpr std::size_t max_line_end_size = 2;

// The bytes the writer may touch for one line: the label, the closest notation's padded bytes,
// "-", a deviation, "%=", the lower notation's padded bytes, ",+", a deviation, "%=", the upper
// notation's padded bytes, ")" and the line end. The line itself is shorter by the padding.
inline constexpr std::size_t line_capacity =
    line_rules::e96_label.size() + sizeof(series::PaddedNotation::bytes) + 1 +
    line_rules::deviation_width + line_rules::deviation_end.size() +
    sizeof(series::PaddedNotation::bytes) + line_rules::between.size() +
    line_rules::deviation_width + line_rules::deviation_end.size() +
    sizeof(series::PaddedNotation::bytes) + 1 + max_line_end_size;
// What write_result_lines needs at out.
inline constexpr std::size_t result_lines_capacity = 2 * line_capacity;

// The floats that write_number_text_cut writes the short way, a binade each: from
// 2^cut_lowest_exponent up to, not including, 2^cut_end_exponent (cut_first to cut_end). Every
// other float takes unsigned_number_text itself. The sweep and the tests take the range from here.
inline constexpr int cut_lowest_exponent = -13;
inline constexpr int cut_end_exponent = 7;
// 2^e, for the exponent e of a normal float.
constexpr float power_of_two(int e) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(127 + e) << 23);
}
inline constexpr float cut_first = power_of_two(cut_lowest_exponent);
inline constexpr float cut_end = power_of_two(cut_end_exponent);

// The first deviation_width characters of unsigned_number_text(lifted), written to
// out[0..deviation_width - 1]; returns how many of them the text has (1 to deviation_width).
// Equal to that cut for every float (the sweep checks every float of the short way's range).
// All deviation_width bytes of out may be written.
std::size_t write_number_text_cut(float lifted, char* out);

// Writes the E96 line and then the E24 line of value, each followed by line_end, to out, and
// returns the end of what was written. Requires lowest_resistance <= value <= highest_resistance,
// at most max_line_end_size bytes of line end, and result_lines_capacity bytes of room at out
// (bytes past the returned end may have been written too).
char* write_result_lines(float value, std::string_view line_end, char* out);

}  // namespace dialogue

// Not used by the program: the same pieces for the tests and the sweep.
namespace dialogue::for_tests {

// deviation_text(deviation) (dialogue/reference/result_lines.h), through write_number_text_cut.
[[nodiscard]] series::ShortText fast_deviation_text(float deviation);

// write_result_lines with other tables in place of fast_table(Series::e96) and
// fast_table(Series::e24): the sweep's, one of which it spoils on purpose to see the sweep catch
// it.
char* write_result_lines(const series::FastSeriesTable& e96, const series::FastSeriesTable& e24,
                         float value, std::string_view line_end, char* out);

}  // namespace dialogue::for_tests
