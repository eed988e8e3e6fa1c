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

// One form's code each. Every function gives for its input what the tool itself computes:
//   answer_for: the answers of both series for a desired value;
//   parse: the outcome of parse_entry for an entry;
//   result_lines: both result lines, E96 first, each ended by a line feed;
//   notations: format_e96 and format_e24 of a resistance, separated by a blank;
//   number_text: the number text of x.
namespace hardware {
ValueAnswer answer_for(float desired_value);
EntryAnswer parse(std::string_view entry);
std::string result_lines(float desired_value);
std::string notations(float resistance);
std::string number_text(float x);
}  // namespace hardware

namespace software {
ValueAnswer answer_for(float desired_value);
EntryAnswer parse(std::string_view entry);
std::string result_lines(float desired_value);
std::string notations(float resistance);
std::string number_text(float x);
}  // namespace software

}  // namespace sweep
