// Unsigned integers of a fixed number of 64-bit limbs, for the exact comparisons of the
// workbench: a parallel pair's error is compared by cross-multiplying a difference of products
// of values in units as fine as 10^-13 ohm, which reaches about 2^212, and its shown figures need
// a few more decimal places on top. Each limb product goes through the project's 128-bit integer
// (series/uint128.h), so 32-bit targets build it on its portable form.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>

#include "series/uint128.h"

namespace workbench {

template <std::size_t Limbs>
struct WideUint {
  // The lowest limb first.
  std::array<std::uint64_t, Limbs> limbs{};

  friend constexpr bool operator==(const WideUint&, const WideUint&) = default;
};

using Wide = WideUint<4>;      // 256 bits: the comparisons
using WideText = WideUint<8>;  // 512 bits: the shown figures, scaled by powers of ten

template <std::size_t Limbs>
constexpr WideUint<Limbs> wide(series::Uint128 x) {
  WideUint<Limbs> r;
  r.limbs[0] = static_cast<std::uint64_t>(x);
  if constexpr (Limbs > 1) {
    r.limbs[1] = static_cast<std::uint64_t>(x >> 64);
  }
  return r;
}

// A narrower number at a wider width.
template <std::size_t Limbs, std::size_t Fewer>
constexpr WideUint<Limbs> widened(const WideUint<Fewer>& x) {
  static_assert(Fewer <= Limbs);
  WideUint<Limbs> r;
  for (std::size_t i = 0; i < Fewer; ++i) {
    r.limbs.at(i) = x.limbs.at(i);
  }
  return r;
}

// Numeric order, from the highest limb down.
template <std::size_t Limbs>
constexpr std::strong_ordering operator<=>(const WideUint<Limbs>& a, const WideUint<Limbs>& b) {
  for (std::size_t i = Limbs; i-- > 0;) {
    if (a.limbs.at(i) != b.limbs.at(i)) {
      return a.limbs.at(i) <=> b.limbs.at(i);
    }
  }
  return std::strong_ordering::equal;
}

// Sum and difference modulo 2^(64 Limbs).
template <std::size_t Limbs>
constexpr WideUint<Limbs> operator+(const WideUint<Limbs>& a, const WideUint<Limbs>& b) {
  WideUint<Limbs> r;
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < Limbs; ++i) {
    const std::uint64_t partial = a.limbs.at(i) + carry;
    const std::uint64_t sum = partial + b.limbs.at(i);
    carry = (partial < carry ? 1U : 0U) + (sum < partial ? 1U : 0U);
    r.limbs.at(i) = sum;
  }
  return r;
}

template <std::size_t Limbs>
constexpr WideUint<Limbs> operator-(const WideUint<Limbs>& a, const WideUint<Limbs>& b) {
  WideUint<Limbs> r;
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < Limbs; ++i) {
    const std::uint64_t x = a.limbs.at(i);
    const std::uint64_t y = b.limbs.at(i);
    const std::uint64_t partial = x - y;
    r.limbs.at(i) = partial - borrow;
    borrow = (x < y ? 1U : 0U) + (partial < borrow ? 1U : 0U);
  }
  return r;
}

// Product modulo 2^(64 Limbs): schoolbook, each limb product and its carries in 128 bits.
template <std::size_t Limbs>
constexpr WideUint<Limbs> operator*(const WideUint<Limbs>& a, const WideUint<Limbs>& b) {
  WideUint<Limbs> r;
  for (std::size_t i = 0; i < Limbs; ++i) {
    if (a.limbs.at(i) == 0) {
      continue;
    }
    std::uint64_t carry = 0;
    for (std::size_t j = 0; i + j < Limbs; ++j) {
      const series::Uint128 step = series::Uint128{a.limbs.at(i)} * series::Uint128{b.limbs.at(j)} +
                                   series::Uint128{r.limbs.at(i + j)} + series::Uint128{carry};
      r.limbs.at(i + j) = static_cast<std::uint64_t>(step);
      carry = static_cast<std::uint64_t>(step >> 64);
    }
  }
  return r;
}

// |a - b|.
template <std::size_t Limbs>
constexpr WideUint<Limbs> distance(const WideUint<Limbs>& a, const WideUint<Limbs>& b) {
  return a < b ? b - a : a - b;
}

// Whether x has a limb at or above the first given: the bound a caller keeps products under.
template <std::size_t Limbs>
constexpr bool reaches_limb(const WideUint<Limbs>& x, std::size_t first) {
  for (std::size_t i = first; i < Limbs; ++i) {
    if (x.limbs.at(i) != 0) {
      return true;
    }
  }
  return false;
}

}  // namespace workbench
