// The wide integers against a schoolbook of their own on 32-bit digits, and their edge cases:
// carries and borrows across every limb, the wrap at 2^256, products whose limbs all carry.
#include "workbench/wide_uint.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

namespace workbench {
namespace {

constexpr std::uint64_t all_ones = ~std::uint64_t{0};

Wide from_limbs(std::uint64_t l0, std::uint64_t l1, std::uint64_t l2, std::uint64_t l3) {
  return Wide{{l0, l1, l2, l3}};
}

// The product modulo 2^256 digit by digit in base 2^32, apart from the code under test.
Wide schoolbook_product(const Wide& a, const Wide& b) {
  std::array<std::uint32_t, 8> x{};
  std::array<std::uint32_t, 8> y{};
  for (std::size_t i = 0; i < 4; ++i) {
    x.at(2 * i) = static_cast<std::uint32_t>(a.limbs.at(i));
    x.at(2 * i + 1) = static_cast<std::uint32_t>(a.limbs.at(i) >> 32);
    y.at(2 * i) = static_cast<std::uint32_t>(b.limbs.at(i));
    y.at(2 * i + 1) = static_cast<std::uint32_t>(b.limbs.at(i) >> 32);
  }
  std::array<std::uint32_t, 8> z{};
  for (std::size_t i = 0; i < 8; ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; i + j < 8; ++j) {
      const std::uint64_t step = std::uint64_t{x.at(i)} * y.at(j) + z.at(i + j) + carry;
      z.at(i + j) = static_cast<std::uint32_t>(step);
      carry = step >> 32;
    }
  }
  Wide r;
  for (std::size_t i = 0; i < 4; ++i) {
    r.limbs.at(i) = z.at(2 * i) | (std::uint64_t{z.at(2 * i + 1)} << 32);
  }
  return r;
}

TEST(WideUint, SumsAndDifferencesCarryAcrossEveryLimb) {
  const Wide top = from_limbs(all_ones, all_ones, all_ones, all_ones);
  EXPECT_EQ(top + wide<4>(1), Wide{});  // the wrap at 2^256
  EXPECT_EQ(Wide{} - wide<4>(1), top);
  EXPECT_EQ(from_limbs(all_ones, all_ones, 0, 0) + wide<4>(1), from_limbs(0, 0, 1, 0));
  EXPECT_EQ(from_limbs(0, 0, 1, 0) - wide<4>(1), from_limbs(all_ones, all_ones, 0, 0));
  // A carry that meets a full limb with a carry of its own.
  EXPECT_EQ(from_limbs(all_ones, all_ones, 5, 0) + from_limbs(1, all_ones, 0, 0),
            from_limbs(0, all_ones, 6, 0));
  EXPECT_EQ(distance(wide<4>(3), wide<4>(10)), wide<4>(7));
  EXPECT_EQ(distance(wide<4>(10), wide<4>(3)), wide<4>(7));
}

TEST(WideUint, ProductsOfFullLimbs) {
  // (2^128 - 1)^2 = 2^256 - 2^129 + 1
  const Wide half = from_limbs(all_ones, all_ones, 0, 0);
  EXPECT_EQ(half * half, from_limbs(1, 0, all_ones - 1, all_ones));
  // (2^64 - 1)^2 = 2^128 - 2^65 + 1
  EXPECT_EQ(wide<4>(all_ones) * wide<4>(all_ones), from_limbs(1, all_ones - 1, 0, 0));
  // 10^21 squared: 10^42 = 0x2_DF9A_5A60_E8A7_... checked through the schoolbook.
  const Wide big = wide<4>(series::Uint128{1'000'000'000'000'000'000ULL} * 1000);
  EXPECT_EQ(big * big, schoolbook_product(big, big));
  EXPECT_EQ(big * big * big, schoolbook_product(schoolbook_product(big, big), big));
  // Bits beyond 2^256 fall off.
  EXPECT_EQ(from_limbs(0, 0, 0, 1) * from_limbs(0, 1, 0, 0), Wide{});
}

TEST(WideUint, AgreesWithTheSchoolbookOnRandomOperands) {
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed gives the same operands every run
  std::mt19937_64 random(29);
  for (int n = 0; n < 20000; ++n) {
    Wide a;
    Wide b;
    for (std::size_t i = 0; i < 4; ++i) {
      // Runs of full and empty limbs, where carries go furthest, as often as random ones.
      const auto limb = [&] {
        switch (random() % 3) {
          case 0:
            return all_ones;
          case 1:
            return std::uint64_t{0};
          default:
            return static_cast<std::uint64_t>(random());
        }
      };
      a.limbs.at(i) = limb();
      b.limbs.at(i) = limb();
    }
    ASSERT_EQ(a * b, schoolbook_product(a, b));
    ASSERT_EQ(a + b - b, a);
    ASSERT_EQ((a < b), (a - b + b == a && distance(a, b) == b - a && a != b));
  }
}

TEST(WideUint, OrderFromTheHighestLimb) {
  EXPECT_LT(from_limbs(all_ones, all_ones, all_ones, 0), from_limbs(0, 0, 0, 1));
  EXPECT_LT(from_limbs(5, 0, 1, 0), from_limbs(4, 1, 1, 0));
  EXPECT_EQ(from_limbs(7, 7, 7, 7) <=> from_limbs(7, 7, 7, 7), std::strong_ordering::equal);
  EXPECT_TRUE(reaches_limb(from_limbs(0, 0, 1, 0), 2));
  EXPECT_FALSE(reaches_limb(from_limbs(all_ones, all_ones, 0, 0), 2));
  EXPECT_EQ(widened<8>(from_limbs(1, 2, 3, 4)).limbs, (std::array<std::uint64_t, 8>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace workbench
