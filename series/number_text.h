// Exact float to decimal text: the number text from which every notation and deviation text is
// cut. Independent of the C library and the locale; nothing here allocates. constexpr, so that
// the search tables (series/fast_bracket.cpp) cut their notations from this very text when
// compiling, and the deviation cut (dialogue/fast_result_lines.cpp) is checked against it there.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "series/fixed_text.h"
#include "series/integer_math.h"

namespace series {
namespace number_text_steps {

// ---- the long way: exact binary to decimal, then "% .7g" ----

inline constexpr int significant_digits = 7;  // the precision of "% .7g"
inline constexpr int binary32_fraction_bits = 23;
inline constexpr int binary32_exponent_bias = 127;
inline constexpr std::uint32_t binary32_exponent_all_ones = 0xFF;

// A whole number in base 10^9, least significant limb first: count limbs (1 to max_limbs), each
// below 10^9, the top one non-zero unless the number is 0. The largest exact value needed is
// that of the smallest subnormal scaled to a whole number, m * 5^149 < 2^24 * 5^149 < 10^112:
// 13 limbs.
inline constexpr std::uint32_t limb_base = 1'000'000'000;
inline constexpr int limb_digits = 9;
inline constexpr std::size_t max_limbs = 14;

struct BigDecimal {
  std::array<std::uint32_t, max_limbs> limbs{};
  std::size_t count = 1;

  // Multiplies the number by factor; requires factor != 0 (a top limb of 0 would break the form
  // above) and a product below 10^(9 * max_limbs), which at() enforces. Any 32-bit factor keeps
  // limb * factor + carry at most 10^9 * (2^32 - 1) < 2^62, and the carry below 2^32.
  constexpr void multiply(std::uint32_t factor) {
    assert(factor != 0 && count >= 1 && count <= max_limbs);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint64_t product = std::uint64_t{limbs[i]} * factor + carry;
      limbs[i] = static_cast<std::uint32_t>(product % limb_base);
      carry = product / limb_base;
    }
    while (carry != 0) {
      limbs[count++] = static_cast<std::uint32_t>(carry % limb_base);
      carry /= limb_base;
    }
  }
};

// Decimal digits of a whole number, without leading zeros ("0" for zero).
// 14 limbs of 9 digits: at most 126 digits.
struct DigitString {
  std::array<char, max_limbs * limb_digits> digits{};
  std::size_t length = 0;
};

// Returns the decimal digits of number without leading zeros ("0" for zero); requires number in
// the form above, since only the top limb has its zeros dropped.
constexpr DigitString digits_of(const BigDecimal& number) {
  assert(number.count >= 1 && number.count <= max_limbs);
  assert(number.count == 1 || number.limbs[number.count - 1] != 0);
  DigitString out;
  std::array<char, limb_digits> limb_text{};
  for (std::size_t i = number.count; i-- > 0;) {
    std::uint32_t limb = number.limbs[i];
    assert(limb < limb_base);
    for (std::size_t d = limb_digits; d-- > 0;) {
      limb_text[d] = static_cast<char>('0' + limb % 10);
      limb /= 10;
    }
    std::size_t start = 0;
    if (i == number.count - 1) {  // the top limb carries no leading zeros
      while (start + 1 < limb_digits && limb_text[start] == '0') {
        ++start;
      }
    }
    for (std::size_t d = start; d < limb_digits; ++d) {
      out.digits[out.length++] = limb_text[d];
    }
  }
  return out;
}

// The exact value of a finite, non-zero |x| as digits times 10^-fraction_digits.
struct ExactDecimal {
  DigitString digits;
  int fraction_digits = 0;
};

// Returns |x| exactly, as digits times 10^-fraction_digits (0 to 149 fraction digits); requires
// the bits of a finite non-zero |x|, 0 < magnitude_bits < 0x7F80'0000.
constexpr ExactDecimal exact_decimal(std::uint32_t magnitude_bits) {
  assert(magnitude_bits != 0 &&
         (magnitude_bits >> binary32_fraction_bits) < binary32_exponent_all_ones);
  const std::uint32_t biased_exponent = magnitude_bits >> binary32_fraction_bits;
  std::uint32_t significand = magnitude_bits & ((1U << binary32_fraction_bits) - 1);
  // x = significand * 2^exponent
  int exponent = 1 - binary32_exponent_bias - binary32_fraction_bits;
  if (biased_exponent != 0) {
    significand |= 1U << binary32_fraction_bits;
    exponent = static_cast<int>(biased_exponent) - binary32_exponent_bias - binary32_fraction_bits;
  }

  BigDecimal number;
  number.limbs[0] = significand % limb_base;
  number.limbs[1] = significand / limb_base;
  number.count = number.limbs[1] != 0 ? 2 : 1;

  ExactDecimal exact;
  if (exponent >= 0) {
    constexpr int max_shift = 30;  // 2^30 fits multiply's 32-bit factor
    for (int left = exponent; left > 0; left -= max_shift) {
      const int shift = left < max_shift ? left : max_shift;
      number.multiply(1U << static_cast<unsigned>(shift));
    }
  } else {
    // m * 2^-k = m * 5^k / 10^k
    constexpr int max_power_of_five = 13;  // 5^13 < 2^32
    for (int left = -exponent; left > 0; left -= max_power_of_five) {
      const int power = left < max_power_of_five ? left : max_power_of_five;
      std::uint32_t factor = 1;
      for (int i = 0; i < power; ++i) {
        factor *= 5;
      }
      number.multiply(factor);
    }
    exact.fraction_digits = -exponent;
  }
  exact.digits = digits_of(number);
  return exact;
}

// Seven significant digits and the power of ten of the first one.
struct RoundedDecimal {
  std::array<char, significant_digits> digits{};
  int exponent = 0;
};

// Returns the first seven significant digits of exact (zeros appended when there are fewer),
// rounded to nearest with ties to even, and the power of ten of the first; requires a non-zero
// value, so that its first digit is not 0. For a binary32 the power lies in -45..38.
constexpr RoundedDecimal round_to_significant(const ExactDecimal& exact) {
  assert(exact.digits.length >= 1 && exact.digits.digits.front() != '0');
  const std::span<const char> all(exact.digits.digits.data(), exact.digits.length);
  RoundedDecimal rounded;
  rounded.exponent = static_cast<int>(all.size()) - 1 - exact.fraction_digits;
  for (std::size_t i = 0; i < rounded.digits.size(); ++i) {
    rounded.digits[i] = i < all.size() ? all[i] : '0';
  }
  if (all.size() <= rounded.digits.size()) {
    return rounded;
  }

  const char first_dropped = all[rounded.digits.size()];
  bool rest_is_zero = true;
  for (std::size_t i = rounded.digits.size() + 1; i < all.size(); ++i) {
    rest_is_zero = rest_is_zero && all[i] == '0';
  }
  const bool last_kept_is_odd = ((rounded.digits.back() - '0') % 2) != 0;
  const bool round_up =
      first_dropped > '5' || (first_dropped == '5' && (!rest_is_zero || last_kept_is_odd));
  if (!round_up) {
    return rounded;
  }
  for (std::size_t i = rounded.digits.size(); i-- > 0;) {
    if (rounded.digits[i] != '9') {
      ++rounded.digits[i];
      return rounded;
    }
    rounded.digits[i] = '0';
  }
  // 9999999 carried over into 10000000: one more digit before the point.
  rounded.digits.front() = '1';
  ++rounded.exponent;
  return rounded;
}

// ---- the short way for the fixed range ----
//
// For a normal x = m * 2^-s whose seven-digit rounding has its first digit at 10^X with
// -4 <= X <= 6, the rounded digits are the whole number nearest m * 10^(6 - X) / 2^s. X is
// floor_log10_pow2(E) or one more; the digits are formed for both, and an eighth digit
// in the first says it is the second. With m < 2^24 and 10^11 < 2^37 (for X = -4 the estimate
// may be -5) each product fits in 64 bits, so one multiplication and one shift give the digits
// exactly. Everything else takes the exact long way above.

inline constexpr int lowest_fixed_exponent = -4;
inline constexpr int highest_fixed_exponent = 6;
inline constexpr int longest_fixed_shift = 63;
inline constexpr std::uint64_t smallest_eight_digits = 10'000'000;

// The seven rounded digits as a whole number, 10^6 <= digits < 10^7, and the power of ten of
// the first one.
struct SevenDigits {
  std::uint64_t digits = 0;
  int exponent = 0;
};

// Returns true and sets rounded when x is normal and its seven-digit rounding has its first
// digit at 10^-4 to 10^6; false for every other x, which needs the long way (subnormal, too
// small or too large for the fixed form, infinite, NaN). Requires the bits of |x|: sign clear.
constexpr bool fixed_range_digits(std::uint32_t magnitude_bits, SevenDigits& rounded) {
  assert((magnitude_bits >> 31) == 0);
  const std::uint32_t biased_exponent = magnitude_bits >> binary32_fraction_bits;
  if (biased_exponent == 0) {
    return false;
  }
  const std::uint64_t significand =
      (magnitude_bits & ((1U << binary32_fraction_bits) - 1)) | (1U << binary32_fraction_bits);
  const int shift =
      binary32_exponent_bias + binary32_fraction_bits - static_cast<int>(biased_exponent);
  if (shift < 0 || shift > longest_fixed_shift) {
    return false;  // at least 2^24, or far below 10^-4
  }
  // The first digit stands at 10^estimate or 10^(estimate + 1): both roundings are formed side
  // by side, and the first has eight digits exactly when the second is the one.
  const int estimate = floor_log10_pow2(binary32_fraction_bits - shift);
  if (estimate < lowest_fixed_exponent - 1 || estimate > highest_fixed_exponent) {
    return false;
  }
  const auto power = static_cast<std::size_t>(highest_fixed_exponent - estimate);  // 0 to 11
  const std::uint64_t at_estimate =
      shift_right_round_even(significand * powers_of_ten[power], static_cast<unsigned>(shift));
  const std::uint64_t one_higher = shift_right_round_even(
      significand * powers_of_ten[power == 0 ? 0 : power - 1], static_cast<unsigned>(shift));
  const bool carried = at_estimate >= smallest_eight_digits;
  const int exponent = estimate + (carried ? 1 : 0);
  if (exponent < lowest_fixed_exponent || exponent > highest_fixed_exponent) {
    return false;
  }
  rounded = {carried ? one_higher : at_estimate, exponent};
  assert(rounded.digits >= smallest_eight_digits / 10 && rounded.digits < smallest_eight_digits);
  return true;
}

// Returns the eight decimal digits of n, zero-padded, as ASCII bytes of one word: byte k (bits
// 8k to 8k + 7) holds the digit of 10^(7 - k), so the first digit is in the lowest byte and the
// word, stored lowest byte first (store_lowest_first, as from_words does), reads as the text.
// Requires n < 10^8.
// The divisions by 10^4, 100 and 10 run side by side in lanes of the word: first the four-digit
// halves in the 32-bit lanes (the first half in the low one), then pairs in 16-bit lanes, then
// digits in bytes, the first always lowest. (v * 10486) >> 20 is v / 100 for v < 10^4 (in fact
// below 43699) and (v * 103) >> 10 is v / 10 for v < 100 (below 179); the products, under 2^27
// and 2^14, stay in their lanes, and the masks drop what the shifts bring down from the lane
// above. Checked for every n below 10^8.
constexpr std::uint64_t eight_digit_bytes(std::uint32_t n) {
  assert(n < 100'000'000);
  const std::uint64_t fours = (n / 10'000) | (std::uint64_t{n % 10'000} << 32);
  const std::uint64_t hundreds_of = ((fours * 10'486) >> 20) & 0x0000'007F'0000'007FU;
  const std::uint64_t twos = ((fours - 100 * hundreds_of) << 16) + hundreds_of;
  std::uint64_t ones = ((twos * 103) >> 10) & 0x000F'000F'000F'000FU;
  ones += (twos - 10 * ones) << 8;
  return ones | word_of("00000000");
}

// Returns the count lowest bytes of word, the others 0: the first count characters of a word
// laid out as in eight_digit_bytes. Requires count <= 7 (a shift by 64 is undefined).
constexpr std::uint64_t low_bytes(std::uint64_t word, std::size_t count) {
  assert(count < sizeof word);
  return word & ((std::uint64_t{1} << (8 * count)) - 1);
}

// Returns the fixed form of seven rounded digits, trailing zeros after the point and a final
// point dropped, as append_fixed below gives it; requires 10^6 <= digits < 10^7 and
// -4 <= exponent <= 6, as fixed_range_digits sets them. Put together from whole words: in each,
// character k is byte k (bits 8k to 8k + 7), the first character lowest, which from_words
// stores first in memory on either byte order.
constexpr ShortText fixed_text_of(SevenDigits rounded) {
  assert(rounded.digits >= smallest_eight_digits / 10 && rounded.digits < smallest_eight_digits);
  assert(rounded.exponent >= lowest_fixed_exponent && rounded.exponent <= highest_fixed_exponent);
  // The seven digits in bytes 0..6, the first lowest, and byte 7 zero: the 10^7 digit of
  // eight_digit_bytes, a 0, is shifted out.
  const std::uint64_t seven = eight_digit_bytes(static_cast<std::uint32_t>(rounded.digits)) >> 8;
  // The digits up to the last that is not 0 (the first digit never is).
  constexpr std::uint64_t zero_digits = word_of("0000000");
  const auto kept = static_cast<std::size_t>(63 - std::countl_zero(seven ^ zero_digits)) / 8 + 1;
  constexpr std::uint64_t point = '.';

  if (rounded.exponent < 0) {
    // "0.", then -exponent - 1 zeros (at most 3), then the digits: up to 12 bytes in two words.
    constexpr std::uint64_t zero_point_zeros = word_of("0.000");
    const auto start = static_cast<std::size_t>(1 - rounded.exponent);  // 2 to 5
    const std::uint64_t first = low_bytes(zero_point_zeros, start) | (seven << (8 * start));
    const std::uint64_t second = seven >> (8 * (8 - start));
    return ShortText::from_words(first, second, start + kept);
  }
  const auto integer_digits = static_cast<std::size_t>(rounded.exponent) + 1;  // 1 to 7
  if (kept <= integer_digits) {
    return ShortText::from_words(low_bytes(seven, integer_digits), 0, integer_digits);
  }
  // The point after the integer digits, the rest one byte up: at most 8 bytes.
  const std::uint64_t word = low_bytes(seven, integer_digits) | (point << (8 * integer_digits)) |
                             ((seven >> (8 * integer_digits)) << (8 * (integer_digits + 1)));
  return ShortText::from_words(word, 0, kept + 1);
}

// Returns the rounded digits up to the last that is not 0; requires a first digit other than 0,
// as round_to_significant gives, so that one at least is kept.
constexpr std::string_view trimmed_digits(const RoundedDecimal& rounded) {
  assert(rounded.digits.front() != '0');
  std::string_view digits(rounded.digits.data(), rounded.digits.size());
  const std::size_t last = digits.find_last_not_of('0');
  return {digits.data(), last == std::string_view::npos ? 1 : last + 1};
}

// Appends the fixed form, trailing zeros after the point and a final point dropped; requires
// -4 <= exponent <= 6, where it takes at most 12 characters ("0.000" and seven digits). Every
// float of that range takes the short way first (checked over all floats); this keeps the long
// way whole on its own.
constexpr void append_fixed(ShortText& out, const RoundedDecimal& rounded) {
  assert(rounded.exponent >= lowest_fixed_exponent && rounded.exponent <= highest_fixed_exponent);
  const std::string_view digits = trimmed_digits(rounded);
  if (rounded.exponent < 0) {
    out.append("0.");
    out.append(static_cast<std::size_t>(-rounded.exponent - 1), '0');
    out.append(digits);
    return;
  }
  const auto integer_digits = static_cast<std::size_t>(rounded.exponent) + 1;
  if (digits.size() <= integer_digits) {
    out.append(digits);
    out.append(integer_digits - digits.size(), '0');
    return;
  }
  out.append(std::string_view(digits.data(), integer_digits));
  out.push_back('.');
  out.append(std::string_view(digits.data() + integer_digits, digits.size() - integer_digits));
}

// Appends the exponent form, "d.dddddde+dd" with trailing zeros and a final point dropped;
// requires -99 <= exponent <= 99, as two exponent digits are written.
constexpr void append_exponential(ShortText& out, const RoundedDecimal& rounded) {
  assert(rounded.exponent >= -99 && rounded.exponent <= 99);
  const std::string_view digits = trimmed_digits(rounded);
  out.push_back(digits.front());
  if (digits.size() > 1) {
    out.push_back('.');
    out.append(std::string_view(digits.data() + 1, digits.size() - 1));
  }
  out.append(rounded.exponent < 0 ? "e-" : "e+");
  // Binary32 exponents stay within two decimal digits: 10^-45 to 10^38.
  const int magnitude = rounded.exponent < 0 ? -rounded.exponent : rounded.exponent;
  out.push_back(static_cast<char>('0' + magnitude / 10));
  out.push_back(static_cast<char>('0' + magnitude % 10));
}

}  // namespace number_text_steps

// number_text without its first character, the blank or the minus sign.
constexpr ShortText unsigned_number_text(float x) {
  namespace steps = number_text_steps;
  const std::uint32_t magnitude_bits = std::bit_cast<std::uint32_t>(x) & 0x7FFF'FFFFU;
  ShortText out;
  if (magnitude_bits == 0) {
    out.push_back('0');
    return out;
  }
  if ((magnitude_bits >> steps::binary32_fraction_bits) == steps::binary32_exponent_all_ones) {
    const bool is_nan = (magnitude_bits & ((1U << steps::binary32_fraction_bits) - 1)) != 0;
    out.append(is_nan ? "nan" : "inf");
    return out;
  }
  steps::SevenDigits seven;
  if (steps::fixed_range_digits(magnitude_bits, seven)) {
    return steps::fixed_text_of(seven);
  }
  const steps::RoundedDecimal rounded =
      steps::round_to_significant(steps::exact_decimal(magnitude_bits));
  if (rounded.exponent < -4 || rounded.exponent >= steps::significant_digits) {
    steps::append_exponential(out, rounded);
  } else {
    steps::append_fixed(out, rounded);
  }
  return out;
}

// The text that printf's "% .7g" gives for the exact value of x: 7 significant digits, rounded
// to nearest with ties to even, trailing zeros and a final point removed, and a blank (or "-" for
// a negative x) in front. Zero, and negative zero, give " 0". Outside 0.0001 to 9999999 the
// exponent form is used.
constexpr ShortText number_text(float x) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const bool negative = (bits >> 31) != 0 && (bits & 0x7FFF'FFFFU) != 0;
  ShortText out;
  out.push_back(negative ? '-' : ' ');
  out.append(unsigned_number_text(x));
  return out;
}

}  // namespace series
