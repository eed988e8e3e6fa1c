// A series value as the whole numbers it is made of, the table's mantissa and the decade's power
// of ten, never the float the search stores (single precision holds 9.1 as 9.0999994). The
// colour code reads its figures from it (series/colour_code.h), and the web page's series answers
// the windows of their closest values (dialogue/series_answers.h).
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "series/fixed_text.h"
#include "series/number_text.h"
#include "series/series_table.h"

namespace series {

// The number whole * 10^exponent, exactly.
struct ExactValue {
  std::uint64_t whole = 0;
  int exponent = 0;

  friend constexpr bool operator==(const ExactValue&, const ExactValue&) = default;
};

// The seven digits of x's number text and the power of ten of the first.
constexpr number_text_steps::RoundedDecimal seven_digits_of(float x) {
  return number_text_steps::round_to_significant(
      number_text_steps::exact_decimal(std::bit_cast<std::uint32_t>(x)));
}

// Whether x is the float nearest a power of ten, as the decades' scales (0.001 to 100000) and
// the tables' factors (1 and 10) are: its seven digits are 1000000.
constexpr bool stands_for_power_of_ten(float x) {
  const number_text_steps::RoundedDecimal rounded = seven_digits_of(x);
  return std::string_view(rounded.digits.data(), rounded.digits.size()) == "1000000";
}

// The power of ten that x stands for; requires stands_for_power_of_ten(x), which
// series/colour_code.cpp checks of every scale and factor when compiling.
constexpr int power_of_ten_of(float x) {
  assert(stands_for_power_of_ten(x));
  return seven_digits_of(x).exponent;
}

// The value in slot of table (1 to series_count + 1) under a decade's scale: the whole-number
// mantissa times the power of ten of the scale times the factor. 4.75K is 475 * 10^1.
constexpr ExactValue exact_series_value(const SeriesTable& table, int slot, float scale) {
  assert(slot >= 1 && slot <= table.series_count + 1);
  const float mantissa = table.mantissas[static_cast<std::size_t>(slot)];
  return {static_cast<std::uint64_t>(mantissa),
          power_of_ten_of(scale) + power_of_ten_of(table.factor)};
}

// value * (1000 + per_mille) / 1000, exactly: the ends of a tolerance band. Requires per_mille
// above -1000.
constexpr ExactValue scaled_per_mille(const ExactValue& value, int per_mille) {
  assert(per_mille > -1000);
  constexpr int mille = 1000;
  constexpr int mille_exponent = 3;
  return {value.whole * static_cast<std::uint64_t>(mille + per_mille),
          value.exponent - mille_exponent};
}

// value in plain decimal: no exponent, no zeros after the last digit after the point, no point
// without digits after it ("4702.5", "0.099", "99500000"). Requires a text of at most
// ShortText's capacity, as every window and tolerance of the series answers has.
constexpr ShortText plain_text(const ExactValue& value) {
  std::array<char, whole_digits_in_64_bits + 1> digits{};
  std::size_t count = 0;
  for (std::uint64_t rest = value.whole; count == 0 || rest != 0; rest /= 10) {
    digits.at(count++) = static_cast<char>('0' + rest % 10);  // the last digit first
  }
  const auto digit = [&](std::size_t i) { return digits.at(count - 1 - i); };  // from the first
  ShortText text;
  if (value.exponent >= 0) {
    for (std::size_t i = 0; i < count; ++i) {
      text.push_back(digit(i));
    }
    if (value.whole != 0) {
      text.append(static_cast<std::size_t>(value.exponent), '0');
    }
    return text;
  }
  const auto after_point = static_cast<std::size_t>(-value.exponent);
  std::size_t kept = count;  // the digits up to the last that is not a trailing zero
  while (kept > 0 && after_point > count - kept && digit(kept - 1) == '0') {
    --kept;
  }
  if (count <= after_point) {
    text.push_back('0');
  } else {
    for (std::size_t i = 0; i < count - after_point; ++i) {
      text.push_back(digit(i));
    }
  }
  const std::size_t first_after = count > after_point ? count - after_point : 0;
  if (kept > first_after) {
    text.push_back('.');
    if (count < after_point) {
      text.append(after_point - count, '0');
    }
    for (std::size_t i = first_after; i < kept; ++i) {
      text.push_back(digit(i));
    }
  }
  return text;
}

}  // namespace series
