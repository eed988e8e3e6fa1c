// Decimal text to double, for the value text of an entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "series/integer_math.h"

namespace dialogue {

// Requires digits with at most one "." and at least one digit; either side of the point may be
// empty ("1.", ".5"). Returns the double nearest the exact value, ties to even. Too large a
// number gives infinity and too small a one zero, as a correctly rounding reader would. Any
// number of digits is read. Pure; never throws.
[[nodiscard]] double read_decimal(std::string_view value_text);

// Sets value to the double nearest whole / 10^after_point and returns true when both are exact
// doubles (whole up to 2^53, after_point up to 22): then one correctly rounded division gives the
// correctly rounded value. Returns false otherwise, value untouched. The short way of every
// reader of decimals.
constexpr bool exact_quotient(std::uint64_t whole, std::size_t after_point, double& value) {
  if (whole > series::largest_exact_double_whole ||
      after_point >= series::exact_double_powers_of_ten.size()) {
    return false;
  }
  value = static_cast<double>(whole) / series::exact_double_powers_of_ten[after_point];
  return true;
}

}  // namespace dialogue
