// The tool's answers computed by its two arithmetic forms, side by side in one program: the x87
// long double ("hardware") and SoftExtended ("software"). The software copy of the tool's code is
// compiled with its namespaces renamed (see CMakeLists.txt), so both live in one executable.
// Only plain values cross this header, never a type of the tool's own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sweep {

// What one series line depends on: the whole Bracket bit for bit (lower, upper, below_pct,
// above_pct, closest), the exact-match answer, and the two deviation texts when they are shown.
struct SeriesAnswer {
  std::array<std::uint32_t, 5> bracket_bits{};
  bool exact = false;
  std::string below_text;
  std::string above_text;
  bool operator==(const SeriesAnswer&) const = default;
};

struct ValueAnswer {
  SeriesAnswer e96;
  SeriesAnswer e24;
  bool operator==(const ValueAnswer&) const = default;
};

struct EntryAnswer {
  int kind = 0;                  // the ParseKind, as a number
  std::uint32_t value_bits = 0;  // the desired value's bits when accepted
  bool operator==(const EntryAnswer&) const = default;
};

// The fast path (series/fast_bracket.h, dialogue/fast_result_lines.h) against the reference for
// one desired value: which parts differ, and the span of the deviations the lines show.
struct FastCheck {
  bool e96_bracket_differs = false;  // fast_find_bracket against find_bracket, all five floats
  bool e24_bracket_differs = false;
  bool lines_differ = false;  // write_result_lines against series_line_text, with CR LF
  float smallest_shown = 0;   // of the deviations shown (infinity, -infinity when none)
  float largest_shown = 0;
  int cut_by_reference = 0;  // shown deviations whose lifted value is outside the cut's short way
};

// One form's code each. Every function gives for its input what the tool itself computes:
//   answer_for: the answers of both series for a desired value;
//   parse: the outcome of parse_entry for an entry;
//   result_lines: both result lines, E96 first, each ended by a line feed;
//   notations: format_e96 and format_e24 of a resistance, separated by a blank;
//   number_text: the number text of x;
//   check_fast: the fast path against the reference for a desired value, with the fast tables
//     this form's sweep functions use (a copy of the tool's, which plant_off_by_one_threshold
//     spoils);
//   fast_result_lines: write_result_lines of those tables, each line ended by a line feed;
//   cut_differs: whether write_number_text_cut(x) differs from the first four characters of
//     unsigned_number_text(x);
//   planted_threshold: the bits of the E96 threshold where the answer's lower neighbour becomes
//     4750 ohms, the one plant_off_by_one_threshold moves;
//   plant_off_by_one_threshold: moves it one single up in this form's copy of the tables.
namespace hardware {
ValueAnswer answer_for(float desired_value);
EntryAnswer parse(std::string_view entry);
std::string result_lines(float desired_value);
std::string notations(float resistance);
std::string number_text(float x);
FastCheck check_fast(float desired_value);
std::string fast_result_lines(float desired_value);
bool cut_differs(float x);
std::uint32_t planted_threshold();
void plant_off_by_one_threshold();
}  // namespace hardware

namespace software {
ValueAnswer answer_for(float desired_value);
EntryAnswer parse(std::string_view entry);
std::string result_lines(float desired_value);
std::string notations(float resistance);
std::string number_text(float x);
FastCheck check_fast(float desired_value);
std::string fast_result_lines(float desired_value);
bool cut_differs(float x);
std::uint32_t planted_threshold();
void plant_off_by_one_threshold();
}  // namespace software

}  // namespace sweep
