// The markings printed on surface-mount resistors, read into values and written from them:
//   three digits   two figures and the power of ten: 472 is 47 * 10^2, 4.7K
//   four digits    three figures and the power of ten: 4701 is 470 * 10^1, 4.7K
//   R notation     R for the point, 1 to 3 digits around it: 4R7, R47, 47R, 1R00
//   zero-ohm link  0, 000, 0000
//   EIA-96         two digits 01 to 96 for the E96 value of that slot and a letter for the power
//                  of ten: 01C is 100 * 10^2, 10K
// The E96 values come from the E96 table itself (series/series_table.h).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "workbench/exact_decimal.h"

namespace workbench {

namespace marking_kinds {
inline constexpr std::string_view three_digits = "three digits";
inline constexpr std::string_view four_digits = "four digits";
inline constexpr std::string_view r_notation = "R notation";
inline constexpr std::string_view zero_ohm_link = "zero-ohm link";
inline constexpr std::string_view eia96 = "EIA-96";
}  // namespace marking_kinds

// The EIA-96 multiplier letters, each power's letters in the order they are written.
struct MultiplierLetter {
  char letter;
  int exponent;
};
inline constexpr std::array<MultiplierLetter, 12> eia96_letters = {{
    {'Z', -3},
    {'Y', -2},
    {'R', -2},
    {'X', -1},
    {'S', -1},
    {'A', 0},
    {'B', 1},
    {'H', 1},
    {'C', 2},
    {'D', 3},
    {'E', 4},
    {'F', 5},
}};

struct MarkingReading {
  Decimal ohms;
  std::string_view kind;  // one of marking_kinds
};

// Every reading of text (blanks around it ignored, letters in either case), in the order of the
// kinds above; none for a text that is no marking.
[[nodiscard]] std::vector<MarkingReading> read_marking(std::string_view text);

// Every marking of a value: three characters (DDM, or R notation with two digits), four (DDDM,
// or R notation with three digits), and the EIA-96 codes with each of their letters. R notation
// is written with no 0 before the R.
struct Markings {
  std::vector<std::string> three;
  std::vector<std::string> four;
  std::vector<std::string> eia96;
};
[[nodiscard]] Markings markings_of(const Decimal& value);

}  // namespace workbench
