// A plain reading of the entry rules, written from scratch and as directly as possible so that it
// shares no code with the tool's readers but the range and the suffixes (series/range_rules.h):
// the number is read by the C library's strtod (correctly rounded) and scaled in x87 long double
// arithmetic, or, where long double is another format, in the software form of that arithmetic.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "dialogue/entry.h"
#include "series/range_rules.h"
#include "series/soft_extended.h"

namespace fuzz {

#if LDBL_MANT_DIG == 64
using ReferenceExtended = long double;
inline float reference_store(ReferenceExtended x) {
  return static_cast<float>(x);
}
#else
using ReferenceExtended = series::SoftExtended;
inline float reference_store(ReferenceExtended x) {
  return x.to_float();
}
#endif

using dialogue::ParseKind;
using dialogue::ParseOutcome;

inline std::string reference_normalise(std::string_view typed) {
  std::string entry;
  for (const char c : typed) {
    entry += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  while (!entry.empty() && entry.back() == ' ') {
    entry.pop_back();
  }
  std::size_t blanks = 0;
  while (blanks < entry.size() && entry[blanks] == ' ') {
    ++blanks;
  }
  return entry.substr(blanks);
}

inline ParseOutcome reference_parse(std::string entry) {
  auto multiplier = ReferenceExtended(1.0);
  for (const series::Scale& scale : series::suffix_scales) {
    if (entry.back() == scale.suffix) {
      multiplier = ReferenceExtended(static_cast<double>(scale.multiplier));
      entry.pop_back();
      break;
    }
  }
  int points = 0;
  for (const char c : entry) {
    if (c == '.') {
      ++points;
    } else if (c < '0' || c > '9') {
      return {ParseKind::not_understood, 0};
    }
  }
  if (points > 1) {
    return {ParseKind::not_understood, 0};
  }
  // A leading 0 makes "", "." and ".5" plain decimals for strtod; it changes no value.
  const std::string text = "0" + entry;
  const double number = std::strtod(text.c_str(), nullptr);
  const float desired = reference_store(ReferenceExtended(number) * multiplier);
  if (desired >= series::lowest_resistance && desired <= series::highest_resistance) {
    return {ParseKind::accepted, desired};
  }
  return {ParseKind::out_of_range, 0};
}

}  // namespace fuzz
