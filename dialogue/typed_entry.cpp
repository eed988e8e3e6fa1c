#include "dialogue/typed_entry.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dialogue/decimal.h"
#include "dialogue/dialogue.h"
#include "dialogue/entry_rules.h"
#include "series/integer_math.h"

namespace dialogue {
namespace {

// Longer lines go the reference way at once: the one pass is for the usual entry, and the
// reference reads long runs of digits many at a time.
constexpr std::size_t longest_short_line = 64;
// The value text's bytes, so that its digits always make a 64-bit whole number.
constexpr std::size_t longest_short_value = series::whole_digits_in_64_bits;

// Computes, for a line of up to longest_short_line bytes, what the reference does, by the same
// rules (dialogue/entry_rules.h):
// - normalise_entry upper-cases a-z and strips blanks; upper-casing makes or takes no blank, so
//   the blanks are stripped from the typed bytes first, and only the last byte is upper-cased,
//   to look for a suffix;
// - any other byte than a digit, or a second point, makes the entry not understood, as
//   examine() finds (no upper-cased letter is a digit or a point);
// - the value is read_short_decimal's: the digits as a whole number (at most 19 of them, so it
//   fits 64 bits; leading zeros change it not) over the power of ten of the digits after the
//   point (exact_quotient), then the same outcome_of as parse_entry's.
// Returns false, entry untouched, where read_decimal would read the long way (a whole number
// above 2^53), or where the value text has more than 19 bytes or the line more than
// longest_short_line.
bool read_short_entry(std::string_view typed, TypedEntry& entry) {
  if (typed.size() > longest_short_line) {
    return false;
  }
  std::size_t begin = 0;
  std::size_t end = typed.size();
  while (begin < end && typed[begin] == entry_rules::blank) {
    ++begin;
  }
  while (end > begin && typed[end - 1] == entry_rules::blank) {
    --end;
  }
  if (begin == end) {
    entry = {true, {}};
    return true;
  }
  float multiplier = 1;
  if (const series::Scale* const suffix =
          entry_rules::suffix_scale(entry_rules::upper_case(typed[end - 1]))) {
    multiplier = suffix->multiplier;
    --end;
  }
  if (end - begin > longest_short_value) {
    return false;
  }
  constexpr std::size_t no_point = std::string_view::npos;
  std::uint64_t number = 0;
  std::size_t point = no_point;
  for (std::size_t i = begin; i < end; ++i) {
    const char c = typed[i];
    const unsigned digit = entry_rules::digit_value(c);
    if (digit < 10) {
      number = number * 10 + digit;
    } else if (c == entry_rules::point && point == no_point) {
      point = i;
    } else {
      entry = {false, {ParseKind::not_understood, 0}};
      return true;
    }
  }
  const std::size_t after_point = point == no_point ? 0 : end - point - 1;
  // "", "." and ".K" hold no digit and read as 0: so does the quotient, 0 over a power of ten.
  double value = 0;
  if (!exact_quotient(number, after_point, value)) {
    return false;
  }
  entry = {false, entry_rules::outcome_of(value, multiplier)};
  return true;
}

}  // namespace

TypedEntry read_typed_entry(std::span<char> typed_line) {
  TypedEntry short_entry;
  if (read_short_entry(std::string_view(typed_line.data(), typed_line.size()), short_entry)) {
    return short_entry;
  }
  const std::string_view entry = normalise_entry(typed_line);
  if (entry.empty()) {
    return {true, {}};
  }
  return {false, parse_entry(entry)};
}

}  // namespace dialogue
