#include "series/integer_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace series {
namespace {

// The count of decimal digits of 2^e, by doubling a decimal number digit by digit: for e >= 0,
// floor(log10(2^e)) is that count less one; for e < 0 it is -(count of 2^-e), as no power of two
// above 1 is a power of ten.
std::vector<int> digit_counts_of_powers_of_two(int highest) {
  std::vector<int> counts;
  std::vector<int> digits = {1};  // least significant first
  for (int e = 0; e <= highest; ++e) {
    counts.push_back(static_cast<int>(digits.size()));
    int carry = 0;
    for (int& d : digits) {
      const int doubled = 2 * d + carry;
      d = doubled % 10;
      carry = doubled / 10;
    }
    if (carry != 0) {
      digits.push_back(carry);
    }
  }
  return counts;
}

TEST(IntegerMath, FloorLog10OfAPowerOfTwoIsExactOverItsWholeRange) {
  const std::vector<int> counts = digit_counts_of_powers_of_two(floor_log10_pow2_limit);
  for (int e = 0; e <= floor_log10_pow2_limit; ++e) {
    const int count = counts.at(static_cast<std::size_t>(e));
    ASSERT_EQ(floor_log10_pow2(e), count - 1) << "e = " << e;
    if (e > 0) {
      ASSERT_EQ(floor_log10_pow2(-e), -count) << "e = " << -e;
    }
  }
}

TEST(IntegerMath, ShiftRoundsToNearestWithTiesToEven) {
  struct Case {
    std::uint64_t m;
    unsigned shift;
    std::uint64_t rounded;
  };
  const Case cases[] = {
      {0b1011, 0, 0b1011},                    // no shift
      {0b1001, 2, 0b10},                      // 2.25: below half
      {0b1010, 2, 0b10},                      // 2.5: tie, to even 2
      {0b1110, 2, 0b100},                     // 3.5: tie, to even 4
      {0b1011, 2, 0b11},                      // 2.75: above half
      {1, 1, 0},                              // 0.5: tie, to even 0
      {3, 1, 2},                              // 1.5: tie, to even 2
      {(std::uint64_t{1} << 63) - 1, 63, 1},  // just under 1, from above half
      {std::uint64_t{1} << 62, 63, 0},        // 0.5 at the widest shift
      {(std::uint64_t{3} << 61) + 1, 62, 2},  // 1.5 and a bit
      {std::uint64_t{999'999'950'000} << 20, 20, 999'999'950'000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shift_right_round_even(c.m, c.shift), c.rounded) << c.m << " >> " << c.shift;
  }
}

TEST(IntegerMath, PowersOfTenAreExactInBothTables) {
  std::uint64_t power = 1;
  for (std::size_t k = 0; k < powers_of_ten.size(); ++k, power *= 10) {
    EXPECT_EQ(powers_of_ten.at(k), power) << k;
  }
  // 10^k = 5^k * 2^k, and 5^22 < 2^53: each is a whole number times a power of two, both exact.
  std::uint64_t five_to_k = 1;
  for (std::size_t k = 0; k < exact_double_powers_of_ten.size(); ++k, five_to_k *= 5) {
    EXPECT_EQ(exact_double_powers_of_ten.at(k),
              std::ldexp(static_cast<double>(five_to_k), static_cast<int>(k)))
        << k;
  }
}

}  // namespace
}  // namespace series
