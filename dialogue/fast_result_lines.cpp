#include "dialogue/fast_result_lines.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "series/extended.h"
#include "series/number_text.h"

namespace dialogue {
namespace {

using series::FastSeriesTable;
using series::FastSlot;
using series::PaddedNotation;

// ---- the deviation cut ----
//
// For a float x = m / 2^s in [2^-13, 2^7), the seven digits of number_text are R, the whole
// number nearest m * 10^(6 - X) / 2^s (ties to even), where X, the power of ten of the first
// digit, is the binade's estimate e = floor(log10(2^E)) or, when that gives R >= 10^7, e + 1: as
// number_text.cpp's short way forms them (m * 10^10 < 2^58 at most). The first four characters
// of the fixed form then follow from the first three digits of R and whether the digits after
// them are zeros (which the text drops). X lies in -4..2 here.

constexpr std::uint32_t lowest_cut_exponent = 127 - 13;  // biased: 2^-13
constexpr std::uint32_t cut_binades = 20;                // up to 2^7
constexpr std::uint64_t ten_million = 10'000'000;

struct Binade {
  std::uint64_t power;         // 10^(6 - e)
  std::uint64_t power_higher;  // 10^(5 - e)
  unsigned shift;              // s
  int exponent;                // e
};

constexpr std::array<Binade, cut_binades> make_binades() {
  std::array<Binade, cut_binades> binades{};
  for (std::uint32_t i = 0; i < cut_binades; ++i) {
    const int binary_exponent = static_cast<int>(lowest_cut_exponent + i) - 127;  // -13..6
    // e = floor(log10(2^E)): the largest e with 10^e <= 2^E, found by whole numbers: for E >= 0
    // by 10^e <= 2^E, for E < 0 by 2^-E <= 10^-e.
    int e = 0;
    if (binary_exponent >= 0) {
      std::uint64_t power = 10;
      while (power <= (std::uint64_t{1} << binary_exponent)) {
        power *= 10;
        ++e;
      }
    } else {
      std::uint64_t power = 1;
      while (power < (std::uint64_t{1} << -binary_exponent)) {
        power *= 10;
        --e;
      }
    }
    std::uint64_t power = 1;
    for (int k = 0; k < 6 - e; ++k) {
      power *= 10;
    }
    binades.at(i) = {power, power / 10, static_cast<unsigned>(23 - binary_exponent), e};
  }
  return binades;
}

constexpr std::array<Binade, cut_binades> binades = make_binades();

// m / 2^shift rounded to nearest, ties to even; 1 <= shift <= 63.
constexpr std::uint64_t rounded_shift(std::uint64_t m, unsigned shift) {
  const std::uint64_t whole = m >> shift;
  const std::uint64_t rest = m & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  return whole + ((static_cast<std::uint64_t>(rest > half) |
                   (static_cast<std::uint64_t>(rest == half) & whole)) &
                  1U);
}

// The reference itself, for the floats outside the short way's range.
std::size_t write_cut_by_reference(float lifted, char* out) {
  const series::ShortText text = series::unsigned_number_text(lifted);
  const std::size_t size = text.size() < 4 ? text.size() : 4;
  std::memcpy(out, text.view().data(), size);
  return size;
}

// ---- the lines ----

constexpr float percent_offset = 0.0001F;  // as deviation_text lifts

// deviation_text's lift, the same operation: store(widen(deviation) + widen(0.0001)).
std::size_t write_deviation(float deviation, char* out) {
  return write_number_text_cut(
      series::store(series::widen(deviation) + series::widen(percent_offset)), out);
}

// Eight bytes of a notation; the caller moves on by its size.
void put_notation(const PaddedNotation& notation, char* out) {
  std::memcpy(out, notation.bytes.data(), notation.bytes.size());
}

template <std::size_t Size>
char* put(const char (&literal)[Size], char* out) {
  std::memcpy(out, literal, Size - 1);
  return out + (Size - 1);
}

// series_line_text(series, value, find_bracket(...)) and the line end: the same pieces in the
// same order (dialogue/result_lines.cpp).
char* write_line(const FastSeriesTable& table, const char (&label)[21], float value,
                 std::string_view line_end, char* out) {
  const FastSlot& slot = series::fast_slot(table, value);
  const series::Bracket bracket = series::fast_bracket_of(slot, value);
  const bool exact = series::is_exact_match(value, bracket.closest);
  const bool closest_is_lower = bracket.closest == bracket.lower;
  out = put(label, out);
  // The closest notation padded to seven characters, then "(": byte 7 of the padded notation.
  put_notation(closest_is_lower ? slot.lower_notation : slot.upper_notation, out);
  out[7] = '(';
  out += 8;
  if (exact) {
    out = put("exact match)", out);
  } else {
    *out++ = '-';
    out += write_deviation(bracket.below_pct, out);
    out = put("%=", out);
    put_notation(slot.lower_notation, out);
    out += slot.lower_notation.size;
    out = put(",+", out);
    out += write_deviation(bracket.above_pct, out);
    out = put("%=", out);
    put_notation(slot.upper_notation, out);
    out += slot.upper_notation.size;
    *out++ = ')';
  }
  for (const char c : line_end) {
    *out++ = c;
  }
  return out;
}

}  // namespace

std::size_t write_number_text_cut(float lifted, char* out) {
  const auto bits = std::bit_cast<std::uint32_t>(lifted);
  const std::uint32_t binade = (bits >> 23) - lowest_cut_exponent;  // wraps for the sign bit too
  if (binade >= cut_binades) [[unlikely]] {
    return write_cut_by_reference(lifted, out);
  }
  const Binade& b = binades[binade];
  const std::uint64_t m = (bits & 0x7F'FFFFU) | 0x80'0000U;
  std::uint64_t digits = rounded_shift(m * b.power, b.shift);
  int exponent = b.exponent;
  if (digits >= ten_million) {
    digits = rounded_shift(m * b.power_higher, b.shift);
    ++exponent;
  }
  assert(digits >= ten_million / 10 && digits < ten_million);
  const auto seven = static_cast<std::uint32_t>(digits);
  const std::uint32_t first_three = seven / 10'000;  // 100 to 999
  const bool rest_zero_after_three = seven - first_three * 10'000 == 0;
  const std::uint32_t third = first_three % 10;
  const std::uint32_t first_two = first_three / 10;
  const std::uint32_t second = first_two % 10;
  const bool zero_after_two = rest_zero_after_three && third == 0;
  const bool zero_after_one = zero_after_two && second == 0;
  const auto c1 = static_cast<char>('0' + first_two / 10);
  const auto c2 = static_cast<char>('0' + second);
  const auto c3 = static_cast<char>('0' + third);
  switch (exponent) {
    case 2:  // "ddd.dddd"
      out[0] = c1;
      out[1] = c2;
      out[2] = c3;
      out[3] = '.';
      return rest_zero_after_three ? 3 : 4;
    case 1:  // "dd.ddddd"
      out[0] = c1;
      out[1] = c2;
      out[2] = '.';
      out[3] = c3;
      return zero_after_two ? 2 : 4;
    case 0:  // "d.dddddd"
      out[0] = c1;
      out[1] = '.';
      out[2] = c2;
      out[3] = c3;
      return zero_after_one ? 1 : zero_after_two ? 3 : 4;
    case -1:  // "0.ddddddd"
      out[0] = '0';
      out[1] = '.';
      out[2] = c1;
      out[3] = c2;
      return zero_after_one ? 3 : 4;
    case -2:  // "0.0ddddddd"
      out[0] = '0';
      out[1] = '.';
      out[2] = '0';
      out[3] = c1;
      return 4;
    default:  // -3 and -4: "0.00..."
      out[0] = '0';
      out[1] = '.';
      out[2] = '0';
      out[3] = '0';
      return 4;
  }
}

series::ShortText fast_deviation_text(float deviation) {
  std::array<char, 4> cut{};
  const std::size_t size = write_deviation(deviation, cut.data());
  return {{cut[0], cut[1], cut[2], cut[3]}, size};
}

char* write_result_lines(const FastSeriesTable& e96, const FastSeriesTable& e24, float value,
                         std::string_view line_end, char* out) {
  assert(line_end.size() <= max_line_end_size);
  out = write_line(e96, "Closest E96 value = ", value, line_end, out);
  return write_line(e24, "Closest E24 value = ", value, line_end, out);
}

char* write_result_lines(float value, std::string_view line_end, char* out) {
  return write_result_lines(series::fast_table(series::Series::e96),
                            series::fast_table(series::Series::e24), value, line_end, out);
}

}  // namespace dialogue
