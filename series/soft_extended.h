// A software number with a 64-bit significand, for machines whose long double is not the x87
// extended format (ARM64 Linux has IEEE quad, macOS plain double). It carries out exactly the
// operations the tool needs, each correctly rounded to 64 significand bits, to nearest with ties
// to even, as the x87 unit does at its default precision:
//   conversion from float and double (exact), +, -, *, /, unary -, comparison, and the
//   rounding to float (nearest, ties to even, with float subnormals and overflow to infinity).
// Signed zeros, infinities and NaN follow IEEE 754, so that -(1 - 1) * 100 is -0 on every machine.
// The exponent is a plain int and the x87 exponent limits (about 2^-16382 to 2^16383) are not
// modelled: the tool's expressions are a few operations on floats and doubles and stay far inside
// them, so the extended format's own overflow and underflow never arise.
#pragma once

#include <bit>
#include <compare>
#include <cstdint>
#include <limits>

#include "series/uint128.h"

namespace series {

using SoftUint128 = Uint128;

class SoftExtended {
 public:
  // +0
  constexpr SoftExtended() = default;

  // Exact: every float and double has at most 53 significand bits.
  explicit constexpr SoftExtended(float x) noexcept {
    *this = from_binary(std::bit_cast<std::uint32_t>(x), float_format);
  }
  explicit constexpr SoftExtended(double x) noexcept {
    *this = from_binary(std::bit_cast<std::uint64_t>(x), double_format);
  }

  // The finite number significand * 2^(exponent - 63), negated if asked; a zero significand gives
  // a zero of that sign. The significand need not be normalised.
  [[nodiscard]] static constexpr SoftExtended from_parts(bool negative, int exponent,
                                                         std::uint64_t significand) noexcept {
    SoftExtended r;
    r.negative_ = negative;
    if (significand == 0) {
      return r;
    }
    const int shift = std::countl_zero(significand);
    r.kind_ = Kind::finite;
    r.significand_ = significand << shift;
    r.exponent_ = exponent - shift;
    return r;
  }

  [[nodiscard]] static constexpr SoftExtended infinity(bool negative) noexcept {
    SoftExtended r;
    r.kind_ = Kind::infinite;
    r.negative_ = negative;
    return r;
  }

  [[nodiscard]] static constexpr SoftExtended quiet_nan() noexcept {
    SoftExtended r;
    r.kind_ = Kind::nan;
    return r;
  }

  [[nodiscard]] constexpr bool is_finite() const noexcept {
    return kind_ == Kind::finite || kind_ == Kind::zero;
  }
  [[nodiscard]] constexpr bool is_nan() const noexcept { return kind_ == Kind::nan; }
  [[nodiscard]] constexpr bool is_zero() const noexcept { return kind_ == Kind::zero; }
  [[nodiscard]] constexpr bool sign_bit() const noexcept { return negative_; }
  // For a finite non-zero number: the value is significand() * 2^(exponent() - 63), with bit 63
  // of the significand set.
  [[nodiscard]] constexpr int exponent() const noexcept { return exponent_; }
  [[nodiscard]] constexpr std::uint64_t significand() const noexcept { return significand_; }

  // Rounds to the nearest float, ties to even; below the normal range to the nearest subnormal,
  // beyond the largest float to infinity.
  [[nodiscard]] constexpr float to_float() const noexcept;

  friend constexpr SoftExtended operator-(SoftExtended x) noexcept {
    x.negative_ = !x.negative_;
    return x;
  }
  friend constexpr SoftExtended operator+(SoftExtended a, SoftExtended b) noexcept {
    return add(a, b);
  }
  friend constexpr SoftExtended operator-(SoftExtended a, SoftExtended b) noexcept {
    return add(a, -b);
  }
  friend constexpr SoftExtended operator*(SoftExtended a, SoftExtended b) noexcept {
    return multiply(a, b);
  }
  friend constexpr SoftExtended operator/(SoftExtended a, SoftExtended b) noexcept {
    return divide(a, b);
  }
  // Exact comparison: -0 equals +0, NaN is unordered.
  friend constexpr std::partial_ordering operator<=>(SoftExtended a, SoftExtended b) noexcept {
    return compare(a, b);
  }
  friend constexpr bool operator==(SoftExtended a, SoftExtended b) noexcept {
    return compare(a, b) == std::partial_ordering::equivalent;
  }

 private:
  enum class Kind : std::uint8_t { zero, finite, infinite, nan };

  struct BinaryFormat {
    int fraction_bits;
    int exponent_bias;
    int exponent_field_bits;
  };
  static constexpr BinaryFormat float_format{23, 127, 8};
  static constexpr BinaryFormat double_format{52, 1023, 11};
  static constexpr std::uint64_t top_bit = std::uint64_t{1} << 63;

  Kind kind_ = Kind::zero;
  bool negative_ = false;
  int exponent_ = 0;
  std::uint64_t significand_ = 0;

  static constexpr SoftExtended from_binary(std::uint64_t bits, BinaryFormat format) noexcept;
  // Rounds a 128-bit significand with bit 127 set (a sticky bit, if any, in its low half) to 64
  // bits; value = wide * 2^(exponent - 127).
  static constexpr SoftExtended round_wide(bool negative, int exponent, SoftUint128 wide) noexcept;
  static constexpr int leading_zeros(SoftUint128 x) noexcept;
  static constexpr SoftExtended add(SoftExtended a, SoftExtended b) noexcept;
  // add when either operand is zero, infinite or NaN.
  static constexpr SoftExtended add_special(SoftExtended a, SoftExtended b) noexcept;
  static constexpr SoftExtended multiply(SoftExtended a, SoftExtended b) noexcept;
  static constexpr SoftExtended divide(SoftExtended a, SoftExtended b) noexcept;
  static constexpr std::partial_ordering compare(SoftExtended a, SoftExtended b) noexcept;
};

constexpr SoftExtended SoftExtended::from_binary(std::uint64_t bits, BinaryFormat format) noexcept {
  const int width = 1 + format.exponent_field_bits + format.fraction_bits;
  const bool negative = ((bits >> (width - 1)) & 1U) != 0;
  const std::uint64_t field_mask = (std::uint64_t{1} << format.exponent_field_bits) - 1;
  const std::uint64_t exponent_field = (bits >> format.fraction_bits) & field_mask;
  std::uint64_t fraction = bits & ((std::uint64_t{1} << format.fraction_bits) - 1);
  if (exponent_field != 0 && exponent_field != field_mask) [[likely]] {
    // A normal number: the hidden bit becomes bit 63, no normalising needed.
    SoftExtended r;
    r.kind_ = Kind::finite;
    r.negative_ = negative;
    r.exponent_ = static_cast<int>(exponent_field) - format.exponent_bias;
    r.significand_ = (fraction << (63 - format.fraction_bits)) | top_bit;
    return r;
  }
  if (exponent_field == field_mask) {
    return fraction == 0 ? infinity(negative) : quiet_nan();
  }
  // Subnormals share the exponent of the smallest normal, without the hidden bit.
  int scale = 1 - format.exponent_bias;
  if (exponent_field != 0) {
    fraction |= std::uint64_t{1} << format.fraction_bits;
    scale = static_cast<int>(exponent_field) - format.exponent_bias;
  }
  // fraction * 2^(scale - fraction_bits), the fraction moved up so its top bit is bit 63.
  return from_parts(negative, scale, fraction << (63 - format.fraction_bits));
}

constexpr SoftExtended SoftExtended::round_wide(bool negative, int exponent,
                                                SoftUint128 wide) noexcept {
  auto high = static_cast<std::uint64_t>(wide >> 64);
  const auto low = static_cast<std::uint64_t>(wide);
  if (low > top_bit || (low == top_bit && (high & 1U) != 0)) {
    ++high;
    // cppcheck-suppress knownConditionTrueFalse ; a high half of all ones wraps to 0
    if (high == 0) {  // all ones carried over into the next power of two
      high = top_bit;
      ++exponent;
    }
  }
  SoftExtended r;
  r.kind_ = Kind::finite;
  r.negative_ = negative;
  r.exponent_ = exponent;
  r.significand_ = high;
  return r;
}

constexpr int SoftExtended::leading_zeros(SoftUint128 x) noexcept {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(x));
}

constexpr SoftExtended SoftExtended::add(SoftExtended a, SoftExtended b) noexcept {
  if (a.kind_ != Kind::finite || b.kind_ != Kind::finite) [[unlikely]] {
    return add_special(a, b);
  }
  // From here on |a| >= |b|.
  if (a.exponent_ < b.exponent_ ||
      (a.exponent_ == b.exponent_ && a.significand_ < b.significand_)) {
    const SoftExtended swap = a;
    a = b;
    b = swap;
  }
  // Both significands move to bits 126..63, leaving bit 127 free for the carry of a sum and 63
  // bits below for the part of b that falls under a's last bit.
  const SoftUint128 wide_a = SoftUint128{a.significand_} << 63;
  SoftUint128 wide_b = SoftUint128{b.significand_} << 63;
  const auto distance = static_cast<unsigned>(a.exponent_ - b.exponent_);
  if (distance < 64) {
    wide_b >>= distance;  // exact: the 63 free bits below take what falls under a's last bit
  } else if (distance < 128) {
    // The bits shifted out are kept as one sticky bit. It lies far below the rounding position
    // and makes the sum odd, so it can neither create nor hide a tie.
    const SoftUint128 lost = wide_b & ((SoftUint128{1} << distance) - 1);
    wide_b = (wide_b >> distance) | (lost != 0 ? 1U : 0U);
  } else {
    wide_b = 1;  // only a sticky bit is left of b
  }
  const SoftUint128 sum = a.negative_ == b.negative_ ? wide_a + wide_b : wide_a - wide_b;
  if (sum == 0) {
    return SoftExtended{};  // x - x is +0 when rounding to nearest
  }
  // A sticky bit exists only for distance > 63, where the sum keeps its leading bit at 125 or
  // higher: the shift moves the sticky bit at most two places, still far below the rounding bit.
  const int shift = leading_zeros(sum);
  return round_wide(a.negative_, a.exponent_ + 1 - shift, sum << shift);
}

constexpr SoftExtended SoftExtended::add_special(SoftExtended a, SoftExtended b) noexcept {
  if (a.kind_ == Kind::nan || b.kind_ == Kind::nan) {
    return quiet_nan();
  }
  if (a.kind_ == Kind::infinite) {
    return b.kind_ == Kind::infinite && b.negative_ != a.negative_ ? quiet_nan() : a;
  }
  if (b.kind_ == Kind::infinite) {
    return b;
  }
  if (b.kind_ == Kind::zero) {
    // x + 0 is x; of two zeros only -0 + -0 keeps the minus sign.
    if (a.kind_ == Kind::zero) {
      a.negative_ = a.negative_ && b.negative_;
    }
    return a;
  }
  return b;  // a is zero, b finite
}

constexpr SoftExtended SoftExtended::multiply(SoftExtended a, SoftExtended b) noexcept {
  const bool negative = a.negative_ != b.negative_;
  if (a.kind_ == Kind::finite && b.kind_ == Kind::finite) [[likely]] {
    // The exact product of two 64-bit significands, in [2^126, 2^128).
    const SoftUint128 product = SoftUint128{a.significand_} * b.significand_;
    const int shift = (product >> 127) != 0 ? 0 : 1;
    return round_wide(negative, a.exponent_ + b.exponent_ + 1 - shift, product << shift);
  }
  if (a.kind_ == Kind::nan || b.kind_ == Kind::nan) {
    return quiet_nan();
  }
  if (a.kind_ == Kind::infinite || b.kind_ == Kind::infinite) {
    return a.kind_ == Kind::zero || b.kind_ == Kind::zero ? quiet_nan() : infinity(negative);
  }
  return from_parts(negative, 0, 0);  // a zero and a finite number
}

constexpr SoftExtended SoftExtended::divide(SoftExtended a, SoftExtended b) noexcept {
  const bool negative = a.negative_ != b.negative_;
  if (a.kind_ == Kind::nan || b.kind_ == Kind::nan) {
    return quiet_nan();
  }
  if (a.kind_ == Kind::infinite) {
    return b.kind_ == Kind::infinite ? quiet_nan() : infinity(negative);
  }
  if (b.kind_ == Kind::infinite) {
    return from_parts(negative, 0, 0);
  }
  if (b.kind_ == Kind::zero) {
    return a.kind_ == Kind::zero ? quiet_nan() : infinity(negative);
  }
  if (a.kind_ == Kind::zero) {
    return from_parts(negative, 0, 0);
  }
  // a.significand * 2^64 / b.significand lies in (2^63, 2^65): 64 or 65 quotient bits.
  const SoftUint128 numerator = SoftUint128{a.significand_} << 64;
  const SoftUint128 quotient = numerator / b.significand_;
  const SoftUint128 remainder = numerator % b.significand_;
  int scale = a.exponent_ - b.exponent_;
  std::uint64_t kept = 0;
  bool half = false;    // the first bit after the kept ones
  bool beyond = false;  // any non-zero bit after that
  if ((quotient >> 64) != 0) {
    kept = static_cast<std::uint64_t>(quotient >> 1);
    half = (quotient & 1U) != 0;
    beyond = remainder != 0;
  } else {
    // Only 64 quotient bits: the next bit comes from the remainder, which is below the divisor.
    --scale;
    kept = static_cast<std::uint64_t>(quotient);
    const SoftUint128 twice = remainder << 1;
    half = twice >= b.significand_;
    beyond = half ? twice != b.significand_ : remainder != 0;
  }
  // The bits after the kept ones as round_wide reads them: the half bit on top, any other
  // non-zero bit below it.
  const SoftUint128 wide =
      (SoftUint128{kept} << 64) | (half ? SoftUint128{top_bit} : 0U) | (beyond ? 1U : 0U);
  return round_wide(negative, scale, wide);
}

constexpr std::partial_ordering SoftExtended::compare(SoftExtended a, SoftExtended b) noexcept {
  if (a.kind_ == Kind::finite && b.kind_ == Kind::finite && !a.negative_ && !b.negative_)
      [[likely]] {
    return a.exponent_ != b.exponent_ ? a.exponent_ <=> b.exponent_
                                      : a.significand_ <=> b.significand_;
  }
  if (a.kind_ == Kind::nan || b.kind_ == Kind::nan) {
    return std::partial_ordering::unordered;
  }
  if (a.kind_ == Kind::zero && b.kind_ == Kind::zero) {
    return std::partial_ordering::equivalent;
  }
  // The sign decides unless both have the same one (a zero counts as either sign here).
  const bool a_negative = a.kind_ != Kind::zero && a.negative_;
  const bool b_negative = b.kind_ != Kind::zero && b.negative_;
  if (a_negative != b_negative) {
    return a_negative ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  // Same sign: order the magnitudes, then flip for negatives.
  auto rank = [](SoftExtended x) {
    return x.kind_ == Kind::zero ? 0 : x.kind_ == Kind::finite ? 1 : 2;
  };
  std::partial_ordering magnitude = rank(a) <=> rank(b);
  if (magnitude == std::partial_ordering::equivalent && a.kind_ == Kind::finite) {
    magnitude = a.exponent_ != b.exponent_ ? a.exponent_ <=> b.exponent_
                                           : a.significand_ <=> b.significand_;
  }
  if (!a_negative) {
    return magnitude;
  }
  return magnitude == std::partial_ordering::less      ? std::partial_ordering::greater
         : magnitude == std::partial_ordering::greater ? std::partial_ordering::less
                                                       : magnitude;
}

constexpr float SoftExtended::to_float() const noexcept {
  constexpr std::uint32_t sign_mask = 0x8000'0000U;
  constexpr std::uint32_t infinity_bits = 0x7F80'0000U;
  const std::uint32_t sign = negative_ ? sign_mask : 0U;
  switch (kind_) {
    case Kind::nan:
      return std::numeric_limits<float>::quiet_NaN();
    case Kind::infinite:
      return std::bit_cast<float>(sign | infinity_bits);
    case Kind::zero:
      return std::bit_cast<float>(sign);
    case Kind::finite:
      break;
  }
  constexpr int lowest_normal_exponent = -126;
  constexpr int float_significand_bits = 24;
  // Significand bits that the float keeps: 24 in the normal range, fewer for subnormals, whose
  // last bit is worth 2^-149.
  int keep = float_significand_bits;
  if (exponent_ < lowest_normal_exponent) {
    keep = exponent_ - lowest_normal_exponent + float_significand_bits;
  }
  if (keep < 0 || (keep == 0 && significand_ == top_bit)) {
    return std::bit_cast<float>(sign);  // below half the smallest subnormal, or exactly half: even
  }
  if (keep == 0) {
    return std::bit_cast<float>(sign | 1U);  // above half the smallest subnormal
  }
  const int drop = 64 - keep;
  std::uint64_t kept = significand_ >> drop;
  const std::uint64_t rest = significand_ & ((std::uint64_t{1} << drop) - 1);
  const std::uint64_t half = std::uint64_t{1} << (drop - 1);
  if (rest > half || (rest == half && (kept & 1U) != 0)) {
    ++kept;
  }
  // A subnormal's bits are its multiple of 2^-149; a normal's are its biased exponent above the
  // hidden bit. A carry out of the kept bits lands on the next exponent by plain addition, and
  // the largest carry lands on the bits of infinity.
  std::uint64_t bits = kept;
  if (keep == float_significand_bits) {
    const auto biased = static_cast<std::uint64_t>(exponent_ - lowest_normal_exponent);
    bits = (biased << 23) + kept;
  }
  if (bits >= infinity_bits) {
    return std::bit_cast<float>(sign | infinity_bits);
  }
  return std::bit_cast<float>(sign | static_cast<std::uint32_t>(bits));
}

}  // namespace series
