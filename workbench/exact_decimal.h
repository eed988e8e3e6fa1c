// Exact decimals: every value the workbench reads or holds is a whole number of at most twelve
// digits times a power of ten (a stock value 4.75K is 475 * 10^1, an entry 0.47 is 47 * 10^-2),
// and a query brings its values to one unit, a power of ten, as whole numbers. Only the texts
// shown are rounded, from the exact rational they show.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include "series/uint128.h"
#include "workbench/wide_uint.h"

namespace workbench {

inline constexpr int max_figures = 12;
inline constexpr std::uint64_t figures_bound = 1'000'000'000'000;  // 10^max_figures

// mantissa * 10^exponent; mantissa below figures_bound, with no zero as its last digit unless
// it is 0 (so that one number has one form).
struct Decimal {
  std::uint64_t mantissa = 0;
  int exponent = 0;

  friend constexpr bool operator==(const Decimal&, const Decimal&) = default;
};

// The form of mantissa * 10^exponent above: the trailing zeros moved into the exponent. Requires
// mantissa below figures_bound.
[[nodiscard]] Decimal decimal_of(std::uint64_t mantissa, int exponent);

// The significant figures of value: 3 for 4.75K (475 * 10^1), 1 for 0 and for 1K.
[[nodiscard]] int figures_of(const Decimal& value);

// Numeric order, for any exponents.
[[nodiscard]] std::strong_ordering compare(const Decimal& a, const Decimal& b);

// 10^power as a 128-bit whole number; power 0 to 38.
[[nodiscard]] series::Uint128 power_of_ten(int power);

// value in whole units of 10^unit, exactly; requires unit <= value.exponent and a result below
// 10^38.
[[nodiscard]] series::Uint128 in_units(const Decimal& value, int unit);

// Above every whole number of units a query compares with: a bound beyond it bounds nothing.
inline constexpr int beyond_units_power = 30;

// value in whole units of 10^unit, rounded up or down, and at most 10^beyond_units_power.
[[nodiscard]] series::Uint128 in_units_rounded(const Decimal& value, int unit, bool round_up);

// count units of 10^unit as plain decimal text: "2200", "0.47", "100000000.1".
[[nodiscard]] std::string plain_text(series::Uint128 count, int unit);
[[nodiscard]] std::string plain_text(const Decimal& value);

// value with the tool's suffixes and every digit kept: "2.2K", "0.47", "12.3456M".
[[nodiscard]] std::string suffixed_text(const Decimal& value);

// numerator / denominator * 10^exponent, rounded half up to figures significant figures (1 to
// 18), in plain decimal: "0.331", "1.10", "25.0" with keep_zeros, "687.5" without (its zeros
// after the point dropped). "0" for a numerator of 0. Requires a denominator above 0, and both
// within 2^256.
[[nodiscard]] std::string rounded_text(const WideText& numerator, const WideText& denominator,
                                       int exponent, int figures, bool keep_zeros);

}  // namespace workbench
