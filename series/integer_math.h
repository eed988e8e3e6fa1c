// Whole-number steps of the decimal conversions, written once for the number text, the deviation
// cut, the search tables made when compiling and the entry reader. Each says the range it
// requires; debug builds assert it.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace series {

// 10^k for k = 0 to 19, every power of ten a std::uint64_t holds.
inline constexpr std::array<std::uint64_t, 20> powers_of_ten = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 10;  // wraps after the last, which is not stored
  }
  return powers;
}();

// 10^k as a double for k = 0 to 22: exact, since 10^k = 2^k * 5^k and 5^22 < 2^53, so each
// product by 10 is exact too. A whole number up to 2^53 over one of them is one correctly
// rounded division.
inline constexpr std::array<double, 23> exact_double_powers_of_ten = [] {
  std::array<double, 23> powers{};
  double power = 1;
  for (double& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();
inline constexpr std::uint64_t largest_exact_double_whole = std::uint64_t{1} << 53;

// The most decimal digits that always make a std::uint64_t: 10^19 - 1 < 2^64.
inline constexpr std::size_t whole_digits_in_64_bits = powers_of_ten.size() - 1;

// Returns m / 2^shift rounded to the nearest whole number, ties to even; requires shift <= 63 and
// m < 2^63. Adding half less one, and one more when the whole part is odd, carries into the whole
// part exactly when the rest is above half, or half with an odd whole part: no branch on the
// digits, whose rounding goes either way as if at random.
constexpr std::uint64_t shift_right_round_even(std::uint64_t m, unsigned shift) {
  assert(shift <= 63 && m < (std::uint64_t{1} << 63));
  if (shift == 0) {
    return m;
  }
  const std::uint64_t half_less_one = (std::uint64_t{1} << (shift - 1)) - 1;
  return (m + half_less_one + ((m >> shift) & 1U)) >> shift;
}

inline constexpr int floor_log10_pow2_limit = 2620;

// Returns floor(log10(2^e)); requires |e| <= floor_log10_pow2_limit, the range in which the 20-bit
// constant below gives the true floor (the unit tests check every e of it against whole-number
// powers).
constexpr int floor_log10_pow2(int e) {
  assert(e >= -floor_log10_pow2_limit && e <= floor_log10_pow2_limit);
  constexpr int log10_of_2_times_2_to_20 = 315'653;  // log10(2) * 2^20 = 315652.83, rounded up
  return (e * log10_of_2_times_2_to_20) >> 20;       // an arithmetic shift: floor for e < 0 too
}

}  // namespace series
