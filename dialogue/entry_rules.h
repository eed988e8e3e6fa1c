// The rules of an entry, written once for every reader of one: normalise_entry and parse_entry
// (the reference, dialogue/dialogue.cpp and dialogue/entry.cpp), the one-pass reader the program
// runs for short lines (dialogue/typed_entry.cpp), and the fuzzer's plain reading
// (fuzz/reference_entry.h). The accepted range and the suffixes' multipliers are those of
// series/range_rules.h.
//
// An entry is a typed line with a-z upper-cased and the blanks at both ends stripped: digits
// with at most one point, then at most one suffix letter. The unit tests hold the one-pass reader
// to the reference on generated lines, and the entry fuzzer both to its plain reading.
#pragma once

#include <cstddef>

#include "dialogue/entry.h"
#include "series/extended.h"
#include "series/range_rules.h"

namespace dialogue::entry_rules {

inline constexpr char blank = ' ';
inline constexpr char point = '.';

// a-z to A-Z, every other byte as it is; no branch, so that a long line is upper-cased many bytes
// at a time.
constexpr char upper_case(char c) {
  constexpr unsigned letters = 26;
  constexpr unsigned lower_to_upper = 'a' - 'A';
  const auto code = static_cast<unsigned char>(c);
  const bool lower = static_cast<unsigned>(code - 'a') < letters;
  return static_cast<char>(code - (lower ? lower_to_upper : 0));
}

// The value of a digit, and 10 or more for every other byte.
constexpr unsigned digit_value(char c) {
  return static_cast<unsigned>(static_cast<unsigned char>(c) - '0');
}

constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';  // digit_value(c) < 10, in the form that vectorises
}

// The scale of the suffix letter c of a normalised entry, or none when c is no suffix. Only the
// entry's own last character may be one: KM is "K" millions, MK is "M" thousands.
constexpr const series::Scale* suffix_scale(char c) {
  for (const series::Scale& scale : series::suffix_scales) {
    if (c == scale.suffix) {
      return &scale;
    }
  }
  return nullptr;
}

// The outcome of an entry whose value text reads as number, followed by a suffix of this
// multiplier. The 64-bit product rounded once to single: 88226.1K gives 88226104, and
// 100.000004M falls above the highest value. Rounding the product to double first would get both
// wrong.
constexpr ParseOutcome outcome_of(double number, float multiplier) {
  const float desired_value = series::store(series::widen(number) * series::widen(multiplier));
  if (desired_value >= series::lowest_resistance && desired_value <= series::highest_resistance) {
    return {ParseKind::accepted, desired_value};
  }
  return {ParseKind::out_of_range, 0};
}

}  // namespace dialogue::entry_rules
