#include "dialogue/decimal.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "dialogue/entry_rules.h"
#include "series/fixed_text.h"
#include "series/integer_math.h"

// Long texts are read by fast_float where CMake found it (dialogue/CMakeLists.txt says why), by
// the standard library's floating-point from_chars otherwise: both correctly rounded and deaf to
// the locale.
#if TAVRIMEL_DECIMAL_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

namespace dialogue {
namespace {

// The digits as one whole number and the count after the point, while there are at most 19
// significant ones (10^19 - 1 < 2^64); leading zeros do not count.
struct WholeDigits {
  bool fit = true;
  std::uint64_t number = 0;
  std::size_t after_point = 0;
};

constexpr std::size_t max_whole_digits = series::whole_digits_in_64_bits;

// Returns the number of '0' bytes at the front of text; any text. An entry may carry a great many
// leading zeros, so they go eight at a time: memcpy loads eight bytes into a word, which equals
// eight_zeros exactly when all are '0', in either byte order. Then the last few one by one.
std::size_t leading_zeros(std::string_view text) {
  constexpr std::uint64_t eight_zeros = series::word_of("00000000");
  std::size_t count = 0;
  std::uint64_t word = 0;
  while (text.size() - count >= sizeof word) {
    std::memcpy(&word, text.data() + count, sizeof word);
    if (word != eight_zeros) {
      break;
    }
    count += sizeof word;
  }
  while (count < text.size() && text[count] == '0') {
    ++count;
  }
  return count;
}

// Returns the digits of value_text as number and after_point, its value being
// number / 10^after_point, or fit false past 19 significant digits; requires what read_decimal
// does: digits and at most one point.
WholeDigits whole_digits(std::string_view value_text) {
  WholeDigits whole;
  bool past_point = false;
  std::size_t significant = 0;
  value_text.remove_prefix(leading_zeros(value_text));  // they neither count nor shift
  for (const char c : value_text) {
    if (c == entry_rules::point) {
      assert(!past_point);
      past_point = true;
      continue;
    }
    assert(entry_rules::is_digit(c));
    if (past_point) {
      ++whole.after_point;
    }
    if (whole.number == 0 && c == '0') {
      continue;
    }
    if (++significant > max_whole_digits) {
      whole.fit = false;
      return whole;
    }
    whole.number = whole.number * 10 + static_cast<unsigned>(c - '0');
  }
  return whole;
}

// Returns true and sets value to the double nearest value_text, ties to even, when its digits
// make an exact_quotient; false otherwise, value untouched. Requires what read_decimal does:
// digits and at most one point.
bool read_short_decimal(std::string_view value_text, double& value) {
  const WholeDigits whole = whole_digits(value_text);
  return whole.fit && exact_quotient(whole.number, whole.after_point, value);
}

// Reads value_text into value as from_chars with the fixed format does; returns its error code.
std::errc read_fixed(const char* first, const char* last, double& value) {
#if TAVRIMEL_DECIMAL_FAST_FLOAT
  return fast_float::from_chars(first, last, value, fast_float::chars_format::fixed).ec;
#else
  return std::from_chars(first, last, value, std::chars_format::fixed).ec;
#endif
}

double read_long_decimal(std::string_view value_text) {
  double value = 0;
  const char* const first = value_text.data();
  const char* const last = first + value_text.size();
  if (read_fixed(first, last, value) == std::errc::result_out_of_range) {
    // Only digits and a point reach here: the number overflowed if a non-zero digit stands
    // before the point, and underflowed otherwise. (fast_float may instead give that infinity or
    // zero with no error.)
    const std::string_view integer_part(
        value_text.data(), std::min(value_text.find(entry_rules::point), value_text.size()));
    const bool overflowed = integer_part.find_first_not_of('0') != std::string_view::npos;
    return overflowed ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}

}  // namespace

double read_decimal(std::string_view value_text) {
  double value = 0;
  if (read_short_decimal(value_text, value)) {
    return value;
  }
  return read_long_decimal(value_text);
}

}  // namespace dialogue
