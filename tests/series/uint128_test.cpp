/*
 * Checks a 128-bit unsigned integer made of two 64-bit halves, first by identities evaluated at
 * compile time and then, where the compiler has unsigned __int128, by doing each operation on both
 * types and comparing all 128 bits. The operands are a grid of edge values, random numbers of
 * mixed sizes, and divisions with full-width significands. Without the built-in type, only the
 * alias test and the compile-time identities are built.
 */
#include "series/uint128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace series {
namespace {

using P = PortableUint128;
constexpr std::uint64_t all_ones = ~std::uint64_t{0};
constexpr std::uint64_t top = std::uint64_t{1} << 63;

TEST(Uint128, AliasFollowsTheBuildOption) {
#if defined(__SIZEOF_INT128__) && !defined(TAVRIMEL_PORTABLE_UINT128)
  // The alias names the built-in type only if the compiler has it and the portable one was not
  // requested.
  constexpr bool expect_portable = false;
#else
  constexpr bool expect_portable = true;
#endif
  EXPECT_EQ((std::is_same_v<Uint128, PortableUint128>), expect_portable);
}

// Usable in constant expressions, as SoftExtended is.
static_assert((P::from_halves(1, 0) - P{1}) == P{all_ones});
// (2^64 - 1)^2 is 2^128 - 2^65 + 1, so the high half is 2^64 - 2 and the low half 1.
static_assert((P{all_ones} * P{all_ones}) == P::from_halves(all_ones - 1, 1));
// Halving the high 5 leaves 2 and a remainder of 1, which enters the low half as 2^63 beside 7 / 2
// = 3.
static_assert((P::from_halves(5, 7) / P{2}) == P::from_halves(2, top + 3));
static_assert((P{1} << 127) > (P{all_ones} << 63));

#if defined(__SIZEOF_INT128__)

// __extension__ keeps pedantic builds from warning about a type outside the C++ standard.
__extension__ using Native = unsigned __int128;

P portable(Native x) {
  return P::from_halves(static_cast<std::uint64_t>(x >> 64), static_cast<std::uint64_t>(x));
}

std::string hex(Native x) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  // Starting at bit 124 gives 32 digits, leading zeros included, so two printed values line up.
  for (int shift = 124; shift >= 0; shift -= 4) {
    text += digits[static_cast<unsigned>(x >> shift) & 0xFU];
  }
  return text;
}

::testing::AssertionResult same(const char*, const char* actual_text, Native expected, P actual) {
  // The value is rebuilt from the two halves, so the comparison does not depend on the portable
  // type's own operators.
  const Native got = (Native{actual.high()} << 64) | actual.low();
  if (got == expected) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << actual_text << " is 0x" << hex(got) << ", expected 0x" << hex(expected);
}

// Edge operands: zero, one, the halves' boundaries, all ones, lone top bits, patterns.
std::vector<Native> edge_operands() {
  std::vector<Native> operands;
  const std::uint64_t halves[] = {0,
                                  1,
                                  2,
                                  3,
                                  0xFFFF'FFFFU,
                                  std::uint64_t{1} << 32,
                                  top - 1,
                                  top,
                                  top + 1,
                                  all_ones - 1,
                                  all_ones,
                                  0x5555'5555'5555'5555U};
  // Twelve values in each half give 144 operands, and so 20736 ordered pairs in the edge test.
  for (const std::uint64_t high : halves) {
    for (const std::uint64_t low : halves) {
      operands.push_back((Native{high} << 64) | low);
    }
  }
  return operands;
}

// Random operands of every size: a random 128-bit number shifted right a random amount, so that
// short divisors and operands with a zero high half are as common as full-width ones.
std::vector<Native> random_operands(std::mt19937_64& random, int count) {
  std::vector<Native> operands;
  for (int i = 0; i < count; ++i) {
    const Native wide = (Native{random()} << 64) | random();
    operands.push_back(wide >> (random() % 128));
  }
  return operands;
}

void check_pair(Native a, Native b) {
  const P pa = portable(a);
  const P pb = portable(b);
  SCOPED_TRACE("a = 0x" + hex(a) + ", b = 0x" + hex(b));
  EXPECT_PRED_FORMAT2(same, a + b, pa + pb);
  EXPECT_PRED_FORMAT2(same, a - b, pa - pb);
  EXPECT_PRED_FORMAT2(same, a * b, pa * pb);
  EXPECT_PRED_FORMAT2(same, a & b, pa & pb);
  EXPECT_PRED_FORMAT2(same, a | b, pa | pb);
  EXPECT_EQ(a == b, pa == pb);
  EXPECT_EQ(a != b, pa != pb);
  EXPECT_EQ(a < b, pa < pb);
  EXPECT_EQ(a >= b, pa >= pb);
  // Division by zero is undefined for the built-in type, so there would be nothing to compare
  // with.
  if (b != 0) {
    EXPECT_PRED_FORMAT2(same, a / b, pa / pb);
    EXPECT_PRED_FORMAT2(same, a % b, pa % pb);
  }
  const auto a_low = static_cast<std::uint64_t>(a);
  const auto b_low = static_cast<std::uint64_t>(b);
  // One factor is widened before multiplying; a plain 64-bit product would lose the high half.
  EXPECT_PRED_FORMAT2(same, Native{a_low} * b_low, P::multiply_wide(a_low, b_low));
  EXPECT_EQ(static_cast<std::uint64_t>(pa), a_low);
}

void check_shifts(Native a) {
  const P pa = portable(a);
  // Counts stop at 127, as the built-in type leaves a shift by 128 undefined. 0 and 64 matter
  // most: there, shifting a half by 64 minus the count, or by the count itself, would be
  // undefined.
  for (int count = 0; count < 128; ++count) {
    SCOPED_TRACE("a = 0x" + hex(a) + ", count = " + std::to_string(count));
    EXPECT_PRED_FORMAT2(same, a << count, pa << count);
    EXPECT_PRED_FORMAT2(same, a >> count, pa >> static_cast<unsigned>(count));
    P shifted = pa;
    shifted <<= count;
    EXPECT_PRED_FORMAT2(same, a << count, shifted);
    shifted = pa;
    shifted >>= count;
    EXPECT_PRED_FORMAT2(same, a >> count, shifted);
  }
}

TEST(Uint128, EdgeOperandsMatchTheCompilersType) {
  const std::vector<Native> operands = edge_operands();
  for (const Native a : operands) {
    for (const Native b : operands) {
      check_pair(a, b);
    }
    check_shifts(a);
  }
}

TEST(Uint128, RandomOperandsMatchTheCompilersType) {
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed gives the same operands every run
  std::mt19937_64 random(20261222);
  const std::vector<Native> left = random_operands(random, 20000);
  const std::vector<Native> right = random_operands(random, 20000);
  for (std::size_t i = 0; i < left.size(); ++i) {
    check_pair(left[i], right[i]);
  }
  for (std::size_t i = 0; i < 200; ++i) {
    check_shifts(left[i]);
  }
}

// The divisions SoftExtended makes: a 64-bit significand times 2^64 over a 64-bit significand,
// both with the top bit set, plus the quotient digits that need the estimate corrected.
TEST(Uint128, SignificandDivisionsMatchTheCompilersType) {
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed gives the same operands every run
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t a = random() | top;
    // A third of the divisors lie within 3 of the dividend or wrap past the top bit, which is then
    // set again. With b no larger than a, the quotient reaches 2^64 and needs a 65th bit.
    const std::uint64_t b = (i % 3 == 0 ? a - (random() % 4) : random()) | top;
    const Native numerator = Native{a} << 64;
    SCOPED_TRACE("a = 0x" + hex(a) + ", b = 0x" + hex(b));
    EXPECT_PRED_FORMAT2(same, numerator / b, (P{a} << 64) / P{b});
    EXPECT_PRED_FORMAT2(same, numerator % b, (P{a} << 64) % P{b});
  }
}

#endif

}  // namespace
}  // namespace series
