#include "workbench/exact_decimal.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>

namespace workbench {
namespace {

constexpr int digits_of(std::uint64_t x) {
  int digits = 1;
  for (; x >= 10; x /= 10) {
    ++digits;
  }
  return digits;
}

template <std::size_t Limbs>
WideUint<Limbs> times_small(const WideUint<Limbs>& x, std::uint64_t factor) {
  return x * wide<Limbs>(series::Uint128{factor});
}

// The decimal digits of count, the first first.
std::string digits_text(series::Uint128 count) {
  std::string reversed;
  do {
    reversed.push_back(static_cast<char>('0' + static_cast<std::uint64_t>(count % 10)));
    count = count / 10;
  } while (count != 0);
  return {reversed.rbegin(), reversed.rend()};
}

// digits (no leading zero but for "0") times 10^exponent, as plain decimal; zeros after the
// point kept or dropped.
std::string placed_text(std::string digits, int exponent, bool keep_zeros) {
  if (exponent >= 0) {
    if (digits != "0") {
      digits.append(static_cast<std::size_t>(exponent), '0');
    }
    return digits;
  }
  const auto after = static_cast<std::size_t>(-exponent);
  if (digits.size() <= after) {
    digits.insert(0, after - digits.size() + 1, '0');
  }
  std::string whole = digits.substr(0, digits.size() - after);
  std::string fraction = digits.substr(digits.size() - after);
  if (!keep_zeros) {
    while (!fraction.empty() && fraction.back() == '0') {
      fraction.pop_back();
    }
  }
  return fraction.empty() ? whole : whole + "." + fraction;
}

}  // namespace

Decimal decimal_of(std::uint64_t mantissa, int exponent) {
  assert(mantissa < figures_bound);
  if (mantissa == 0) {
    return {0, 0};
  }
  while (mantissa % 10 == 0) {
    mantissa /= 10;
    ++exponent;
  }
  return {mantissa, exponent};
}

int figures_of(const Decimal& value) {
  return digits_of(value.mantissa);
}

std::strong_ordering compare(const Decimal& a, const Decimal& b) {
  if (a.mantissa == 0 || b.mantissa == 0) {
    const int a_sign = a.mantissa != 0 ? 1 : 0;
    const int b_sign = b.mantissa != 0 ? 1 : 0;
    return a_sign <=> b_sign;
  }
  // The power of ten just above each: a larger one is the larger number.
  const int top_a = digits_of(a.mantissa) + a.exponent;
  const int top_b = digits_of(b.mantissa) + b.exponent;
  if (top_a != top_b) {
    return top_a <=> top_b;
  }
  // Equal tops leave exponents at most max_figures - 1 apart: both fit 128 bits at the finer.
  const int unit = a.exponent < b.exponent ? a.exponent : b.exponent;
  return in_units(a, unit) <=> in_units(b, unit);
}

series::Uint128 power_of_ten(int power) {
  assert(power >= 0 && power <= 38);
  series::Uint128 x{1};
  for (int i = 0; i < power; ++i) {
    x = x * 10;
  }
  return x;
}

series::Uint128 in_units(const Decimal& value, int unit) {
  assert(unit <= value.exponent);
  return series::Uint128{value.mantissa} * power_of_ten(value.exponent - unit);
}

series::Uint128 in_units_rounded(const Decimal& value, int unit, bool round_up) {
  const series::Uint128 beyond = power_of_ten(beyond_units_power);
  if (value.mantissa == 0) {
    return 0;
  }
  if (value.exponent >= unit) {
    return digits_of(value.mantissa) + value.exponent - unit > beyond_units_power
               ? beyond
               : in_units(value, unit);
  }
  const int shift = unit - value.exponent;
  if (shift > max_figures) {  // below one unit
    return round_up ? 1 : 0;
  }
  const std::uint64_t divisor = static_cast<std::uint64_t>(power_of_ten(shift));
  const std::uint64_t quotient = value.mantissa / divisor;
  const bool rest = value.mantissa % divisor != 0;
  return series::Uint128{quotient + (round_up && rest ? 1U : 0U)};
}

std::string plain_text(series::Uint128 count, int unit) {
  return placed_text(digits_text(count), unit, false);
}

std::string plain_text(const Decimal& value) {
  return plain_text(series::Uint128{value.mantissa}, value.exponent);
}

std::string suffixed_text(const Decimal& value) {
  constexpr int mega = 6;
  constexpr int kilo = 3;
  const int top = digits_of(value.mantissa) + value.exponent;  // digits before the point
  const int shift = top > mega ? mega : top > kilo ? kilo : 0;
  const char* const suffix = shift == mega ? "M" : shift == kilo ? "K" : "";
  return plain_text(series::Uint128{value.mantissa}, value.exponent - shift) + suffix;
}

std::string rounded_text(const WideText& numerator, const WideText& denominator, int exponent,
                         int figures, bool keep_zeros) {
  assert(figures >= 1 && figures <= 18);
  assert(denominator != WideText{});
  if (numerator == WideText{}) {
    return "0";
  }
  const std::uint64_t low = static_cast<std::uint64_t>(power_of_ten(figures - 1));
  const std::uint64_t high = low * 10;
  // Scaled so that low <= n / d < high: each step a power of ten onto the exponent.
  WideText n = numerator;
  WideText d = denominator;
  while (n >= times_small(d, high)) {
    d = times_small(d, 10);
    ++exponent;
  }
  while (n < times_small(d, low)) {
    n = times_small(n, 10);
    --exponent;
  }
  // q = floor(n / d + 1/2), the largest q with q * 2d <= 2n + d, bit by bit (q < 2^64).
  const WideText twice_n_plus_d = times_small(n, 2) + d;
  const WideText twice_d = times_small(d, 2);
  std::uint64_t q = 0;
  for (int bit = 63; bit >= 0; --bit) {
    const std::uint64_t trial = q | (std::uint64_t{1} << bit);
    if (trial <= high && times_small(twice_d, trial) <= twice_n_plus_d) {
      q = trial;
    }
  }
  if (q == high) {  // rounded up to the next power of ten
    q = low;
    ++exponent;
  }
  return placed_text(digits_text(series::Uint128{q}), exponent, keep_zeros);
}

}  // namespace workbench
