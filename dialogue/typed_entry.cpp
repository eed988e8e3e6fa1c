#include "dialogue/typed_entry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dialogue/dialogue.h"
#include "series/extended.h"

namespace dialogue {
namespace {

using series::store;
using series::widen;

// The same bounds and multipliers as parse_entry's.
constexpr float lowest_value = 0.1F;
constexpr float highest_value = 100000000;
constexpr float kilo = 1000;
constexpr float mega = 1000000;

// Longer lines go the reference way at once: the one pass is for the usual entry, and the
// reference reads long runs of digits many at a time.
constexpr std::size_t longest_short_line = 64;
// At most 19 digits make a whole number below 10^19 < 2^64.
constexpr std::size_t longest_short_value = 19;
constexpr std::uint64_t largest_exact_whole = std::uint64_t{1} << 53;
constexpr std::array<double, 23> exact_powers_of_ten = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Computes, for a line of up to longest_short_line bytes, what the reference does:
// - normalise_entry upper-cases a-z and strips blanks; upper-casing makes or takes no blank, so
//   the blanks are stripped from the typed bytes first and the letters are never changed;
// - parse_entry's suffix is the entry's last byte if it is K or M, that is k, K, m or M typed
//   (the only bytes whose value with bit 5 set is 'k' or 'm');
// - any other byte than a digit, or a second point, makes the entry not understood, as
//   examine() finds (no upper-cased letter is a digit or a point);
// - the value is read_short_decimal's: the digits as a whole number (at most 19 of them, so it
//   fits 64 bits; leading zeros change it not) over the exact power of ten of the digits after
//   the point (at most 18, so the table holds it), one correctly rounded division, then the
//   same product and bounds as parse_entry's.
// Returns false, entry untouched, where read_decimal would read the long way (a whole number
// above 2^53), or where the value text has more than 19 bytes or the line more than
// longest_short_line.
bool read_short_entry(std::string_view typed, TypedEntry& entry) {
  if (typed.size() > longest_short_line) {
    return false;
  }
  std::size_t begin = 0;
  std::size_t end = typed.size();
  while (begin < end && typed[begin] == ' ') {
    ++begin;
  }
  while (end > begin && typed[end - 1] == ' ') {
    --end;
  }
  if (begin == end) {
    entry = {true, {}};
    return true;
  }
  float multiplier = 1;
  constexpr unsigned lower_case_bit = 0x20;
  const unsigned last = static_cast<unsigned char>(typed[end - 1]) | lower_case_bit;
  if (last == 'k') {
    multiplier = kilo;
    --end;
  } else if (last == 'm') {
    multiplier = mega;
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
    const auto digit = static_cast<unsigned>(static_cast<unsigned char>(c) - '0');
    if (digit < 10) {
      number = number * 10 + digit;
    } else if (c == '.' && point == no_point) {
      point = i;
    } else {
      entry = {false, {ParseKind::not_understood, 0}};
      return true;
    }
  }
  const std::size_t after_point = point == no_point ? 0 : end - point - 1;
  if (number > largest_exact_whole) {
    return false;
  }
  // "", "." and ".K" hold no digit and read as 0: so does the quotient, 0 over a power of ten.
  const double value = static_cast<double>(number) / exact_powers_of_ten[after_point];
  const float desired_value = store(widen(value) * widen(multiplier));
  if (desired_value >= lowest_value && desired_value <= highest_value) {
    entry = {false, {ParseKind::accepted, desired_value}};
  } else {
    entry = {false, {ParseKind::out_of_range, 0}};
  }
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
