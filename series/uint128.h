// The 128-bit unsigned integer behind SoftExtended. GCC and Clang have one on 64-bit targets;
// 32-bit targets (armhf, i386) do not, and there PortableUint128 does the same work on two 64-bit
// halves. Uint128 is the compiler's type when there is one and TAVRIMEL_PORTABLE_UINT128 (the
// CMake option of that name) is not defined, else PortableUint128.
//
// PortableUint128 offers what SoftExtended needs, each with the meaning the compiler's type gives
// it: arithmetic modulo 2^128, shifts by 0..127 places, comparison, and the conversions to and
// from std::uint64_t.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>

namespace series {

class PortableUint128 {
 public:
  // 0
  constexpr PortableUint128() = default;
  // The value x; implicit, as the compiler's type widens a 64-bit integer.
  // cppcheck-suppress noExplicitConstructor ; SoftExtended mixes it with 64-bit integers
  // NOLINTNEXTLINE(google-explicit-constructor,hicpp-explicit-conversions)
  constexpr PortableUint128(std::uint64_t x) noexcept : low_(x) {}
  // high * 2^64 + low.
  [[nodiscard]] static constexpr PortableUint128 from_halves(std::uint64_t high,
                                                             std::uint64_t low) noexcept {
    PortableUint128 r;
    r.high_ = high;
    r.low_ = low;
    return r;
  }

  // The bits above 2^64, and the low 64 bits.
  [[nodiscard]] constexpr std::uint64_t high() const noexcept { return high_; }
  [[nodiscard]] constexpr std::uint64_t low() const noexcept { return low_; }
  // The value modulo 2^64, as a cast of the compiler's type gives.
  explicit constexpr operator std::uint64_t() const noexcept { return low_; }

  // The full 128-bit product of two 64-bit numbers.
  [[nodiscard]] static constexpr PortableUint128 multiply_wide(std::uint64_t a,
                                                               std::uint64_t b) noexcept;

  // Sum and difference modulo 2^128.
  friend constexpr PortableUint128 operator+(PortableUint128 a, PortableUint128 b) noexcept {
    const std::uint64_t sum_low = a.low_ + b.low_;
    return from_halves(a.high_ + b.high_ + (sum_low < a.low_ ? 1U : 0U), sum_low);
  }
  friend constexpr PortableUint128 operator-(PortableUint128 a, PortableUint128 b) noexcept {
    return from_halves(a.high_ - b.high_ - (a.low_ < b.low_ ? 1U : 0U), a.low_ - b.low_);
  }
  // Product modulo 2^128.
  friend constexpr PortableUint128 operator*(PortableUint128 a, PortableUint128 b) noexcept {
    const PortableUint128 low_product = multiply_wide(a.low_, b.low_);
    return from_halves(low_product.high_ + a.high_ * b.low_ + a.low_ * b.high_, low_product.low_);
  }
  // Quotient rounded down and remainder; the divisor must not be zero.
  friend constexpr PortableUint128 operator/(PortableUint128 a, PortableUint128 b) noexcept {
    PortableUint128 remainder;
    return divide(a, b, remainder);
  }
  friend constexpr PortableUint128 operator%(PortableUint128 a, PortableUint128 b) noexcept {
    PortableUint128 remainder;
    divide(a, b, remainder);
    return remainder;
  }

  // Bitwise and, or.
  friend constexpr PortableUint128 operator&(PortableUint128 a, PortableUint128 b) noexcept {
    return from_halves(a.high_ & b.high_, a.low_ & b.low_);
  }
  friend constexpr PortableUint128 operator|(PortableUint128 a, PortableUint128 b) noexcept {
    return from_halves(a.high_ | b.high_, a.low_ | b.low_);
  }

  // Shifts by 0..127 places, bits falling off the end being lost.
  template <std::integral Count>
  friend constexpr PortableUint128 operator<<(PortableUint128 x, Count count) noexcept {
    return shift_left(x, static_cast<unsigned>(count));
  }
  template <std::integral Count>
  friend constexpr PortableUint128 operator>>(PortableUint128 x, Count count) noexcept {
    return shift_right(x, static_cast<unsigned>(count));
  }
  template <std::integral Count>
  constexpr PortableUint128& operator<<=(Count count) noexcept {
    return *this = *this << count;
  }
  template <std::integral Count>
  constexpr PortableUint128& operator>>=(Count count) noexcept {
    return *this = *this >> count;
  }

  // Numeric order.
  friend constexpr bool operator==(PortableUint128 a, PortableUint128 b) noexcept = default;
  friend constexpr std::strong_ordering operator<=>(PortableUint128 a, PortableUint128 b) noexcept {
    return a.high_ != b.high_ ? a.high_ <=> b.high_ : a.low_ <=> b.low_;
  }

 private:
  struct NarrowDivision {
    std::uint64_t quotient;
    std::uint64_t remainder;
  };

  static constexpr PortableUint128 shift_left(PortableUint128 x, unsigned count) noexcept;
  static constexpr PortableUint128 shift_right(PortableUint128 x, unsigned count) noexcept;
  // The quotient a / b; the remainder goes to remainder.
  static constexpr PortableUint128 divide(PortableUint128 a, PortableUint128 b,
                                          PortableUint128& remainder) noexcept;
  // (high * 2^64 + low) / divisor for high < divisor, which keeps the quotient in 64 bits.
  static constexpr NarrowDivision divide_narrow(std::uint64_t high, std::uint64_t low,
                                                std::uint64_t divisor) noexcept;

  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

constexpr PortableUint128 PortableUint128::multiply_wide(std::uint64_t a,
                                                         std::uint64_t b) noexcept {
  // Schoolbook on 32-bit digits; no partial sum below can exceed 64 bits.
  constexpr std::uint64_t digit = 0xFFFF'FFFFU;
  const std::uint64_t a_low = a & digit;
  const std::uint64_t a_high = a >> 32;
  const std::uint64_t b_low = b & digit;
  const std::uint64_t b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_high = a_high * b_high;
  const std::uint64_t middle = (low_low >> 32) + (high_low & digit) + (low_high & digit);
  return from_halves(high_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32),
                     (middle << 32) | (low_low & digit));
}

constexpr PortableUint128 PortableUint128::shift_left(PortableUint128 x, unsigned count) noexcept {
  if (count == 0) {
    return x;
  }
  if (count >= 64) {
    return from_halves(x.low_ << (count - 64), 0);
  }
  return from_halves((x.high_ << count) | (x.low_ >> (64 - count)), x.low_ << count);
}

constexpr PortableUint128 PortableUint128::shift_right(PortableUint128 x, unsigned count) noexcept {
  if (count == 0) {
    return x;
  }
  if (count >= 64) {
    return from_halves(0, x.high_ >> (count - 64));
  }
  return from_halves(x.high_ >> count, (x.low_ >> count) | (x.high_ << (64 - count)));
}

constexpr PortableUint128::NarrowDivision PortableUint128::divide_narrow(
    std::uint64_t high, std::uint64_t low, std::uint64_t divisor) noexcept {
  // Long division in base 2^32 (Knuth's algorithm D for a two-digit divisor): normalise so the
  // divisor's top bit is set, then estimate each quotient digit from the top digits and correct
  // it at most twice.
  constexpr std::uint64_t base = std::uint64_t{1} << 32;
  constexpr std::uint64_t digit = base - 1;
  const int shift = std::countl_zero(divisor);
  const std::uint64_t v = divisor << shift;
  const std::uint64_t v_high = v >> 32;
  const std::uint64_t v_low = v & digit;
  const std::uint64_t u_top = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
  const std::uint64_t u_rest = low << shift;
  const std::uint64_t u_1 = u_rest >> 32;
  const std::uint64_t u_0 = u_rest & digit;

  std::uint64_t q_1 = u_top / v_high;
  std::uint64_t r_hat = u_top - q_1 * v_high;
  while (q_1 >= base || q_1 * v_low > ((r_hat << 32) | u_1)) {
    --q_1;
    r_hat += v_high;
    if (r_hat >= base) {
      break;
    }
  }
  // The partial remainder is below v, so the wrap-around of these products cancels.
  const std::uint64_t u_21 = (u_top << 32) + u_1 - q_1 * v;
  std::uint64_t q_0 = u_21 / v_high;
  r_hat = u_21 - q_0 * v_high;
  while (q_0 >= base || q_0 * v_low > ((r_hat << 32) | u_0)) {
    --q_0;
    r_hat += v_high;
    if (r_hat >= base) {
      break;
    }
  }
  const std::uint64_t remainder = ((u_21 << 32) + u_0 - q_0 * v) >> shift;
  return {(q_1 << 32) + q_0, remainder};
}

constexpr PortableUint128 PortableUint128::divide(PortableUint128 a, PortableUint128 b,
                                                  PortableUint128& remainder) noexcept {
  if (b.high_ == 0) {
    // The common case: a 64-bit divisor, two narrow steps.
    const std::uint64_t quotient_high = a.high_ / b.low_;
    const NarrowDivision rest = divide_narrow(a.high_ % b.low_, a.low_, b.low_);
    remainder = PortableUint128{rest.remainder};
    return from_halves(quotient_high, rest.quotient);
  }
  // A divisor of 2^64 or more leaves a quotient below 2^64: bit by bit.
  PortableUint128 quotient;
  remainder = PortableUint128{};
  for (int bit = 127; bit >= 0; --bit) {
    const bool carry = (remainder.high_ >> 63) != 0;
    remainder = (remainder << 1) | ((a >> bit) & PortableUint128{1});
    if (carry || remainder >= b) {
      remainder = remainder - b;  // exact modulo 2^128: the true value is below b
      quotient = quotient | (PortableUint128{1} << bit);
    }
  }
  return quotient;
}

#if defined(__SIZEOF_INT128__) && !defined(TAVRIMEL_PORTABLE_UINT128)
__extension__ using Uint128 = unsigned __int128;
#else
using Uint128 = PortableUint128;
#endif

}  // namespace series
