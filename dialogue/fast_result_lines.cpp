#include "dialogue/fast_result_lines.h"

#include <algorithm>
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
  std::array<Binade, cut_binades> table{};
  for (std::uint32_t i = 0; i < cut_binades; ++i) {
    const int binary_exponent = static_cast<int>(lowest_cut_exponent + i) - 127;  // -13..6
    // e = floor(log10(2^E)): the largest e with 10^e <= 2^E, found by whole numbers: for E >= 0
    // by 10^e <= 2^E, for E < 0 by 2^-E <= 10^-e.
    int e = 0;
    if (binary_exponent >= 0) {
      std::uint64_t ten_to_e_plus_one = 10;
      while (ten_to_e_plus_one <= (std::uint64_t{1} << binary_exponent)) {
        ten_to_e_plus_one *= 10;
        ++e;
      }
    } else {
      std::uint64_t ten_to_minus_e = 1;
      while (ten_to_minus_e < (std::uint64_t{1} << -binary_exponent)) {
        ten_to_minus_e *= 10;
        --e;
      }
    }
    std::uint64_t power = 1;
    for (int k = 0; k < 6 - e; ++k) {
      power *= 10;
    }
    table.at(i) = {power, power / 10, static_cast<unsigned>(23 - binary_exponent), e};
  }
  return table;
}

constexpr std::array<Binade, cut_binades> binades = make_binades();

// m / 2^shift rounded to nearest, ties to even; 1 <= shift <= 63 and m < 2^63. Adding half less
// one, and one more when the whole part is odd, carries into the whole part exactly when the
// rest is above half, or half with an odd whole part.
constexpr std::uint64_t rounded_shift(std::uint64_t m, unsigned shift) {
  const std::uint64_t half_less_one = (std::uint64_t{1} << (shift - 1)) - 1;
  return (m + half_less_one + ((m >> shift) & 1U)) >> shift;
}

// The three digits of q, 100 to 999, as ASCII in bytes 0 to 2 (the first lowest) and in byte 3
// the count of zeros they end in (0 to 2).
constexpr std::array<std::uint32_t, 1000> make_three_digits() {
  std::array<std::uint32_t, 1000> table{};
  for (std::uint32_t q = 100; q < 1000; ++q) {
    const std::uint32_t zeros = q % 100 == 0 ? 2 : q % 10 == 0 ? 1 : 0;
    table.at(q) =
        ('0' + q / 100) | (('0' + q / 10 % 10) << 8) | (('0' + q % 10) << 16) | (zeros << 24);
  }
  return table;
}
constexpr std::array<std::uint32_t, 1000> three_digits = make_three_digits();

// How the first four characters are laid out for the power of ten X of the first digit, indexed
// by X + 4. With D the three digits (bytes 0 to 2), the characters are
//   (D & kept) | fixed | ((D & moved) << shift)   (the first character in the lowest byte):
// for X >= 0 the first X + 1 digits, the point, then the rest one byte up; for X < 0 "0.", then
// -X - 1 zeros, then the digits. And the count of characters there are (at most 4), by how far
// the text's zeros reach: 0 when a digit after the third is not 0, else 1 + the zeros the three
// digits end in.
struct Layout {
  std::uint64_t kept;
  std::uint64_t fixed;
  std::uint64_t moved;
  unsigned shift;
  std::array<std::uint8_t, 4> size;
};
constexpr std::uint64_t point = '.';
constexpr std::array<Layout, 7> layouts = {{
    {0, 0x30'3030'2E30, 0xFF'FFFF, 40, {4, 4, 4, 4}},   // X = -4: "0.000d"
    {0, 0x3030'2E30, 0xFF'FFFF, 32, {4, 4, 4, 4}},      // X = -3: "0.00d"
    {0, 0x30'2E30, 0xFF'FFFF, 24, {4, 4, 4, 4}},        // X = -2: "0.0d"
    {0, 0x2E30, 0xFF'FFFF, 16, {4, 4, 4, 3}},           // X = -1: "0.dd", "0.d"
    {0xFF, point << 8, 0xFF'FF00, 8, {4, 4, 3, 1}},     // X = 0: "d.dd", "d.d", "d"
    {0xFFFF, point << 16, 0xFF'0000, 8, {4, 4, 2, 2}},  // X = 1: "dd.d", "dd"
    {0xFF'FFFF, point << 24, 0, 0, {4, 3, 3, 3}},       // X = 2: "ddd.", "ddd"
}};

// The reference itself, for the floats outside the short way's range.
std::size_t write_cut_by_reference(float lifted, char* out) {
  const series::ShortText text = series::unsigned_number_text(lifted);
  const std::size_t size = text.size() < 4 ? text.size() : 4;
  std::memcpy(out, text.view().data(), size);
  return size;
}

// write_number_text_cut itself, here where the line writer can have it inlined.
inline std::size_t cut_of(float lifted, char* out) {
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
  const std::uint32_t digit_bytes = three_digits[first_three];
  const bool rest_is_zero = seven - first_three * 10'000 == 0;
  const std::uint32_t zeros_reach = rest_is_zero ? 1 + (digit_bytes >> 24) : 0;
  const std::uint64_t three = digit_bytes & 0xFF'FFFFU;
  const int layout_index = exponent + 4;  // 0 to 6
  const Layout& layout = layouts[static_cast<std::size_t>(layout_index)];
  const std::uint64_t word =
      (three & layout.kept) | layout.fixed | ((three & layout.moved) << layout.shift);
  // Byte by byte, the first character from the lowest byte on either byte order.
  out[0] = static_cast<char>(word & 0xFF);
  out[1] = static_cast<char>((word >> 8) & 0xFF);
  out[2] = static_cast<char>((word >> 16) & 0xFF);
  out[3] = static_cast<char>((word >> 24) & 0xFF);
  return layout.size[zeros_reach];
}

// ---- the lines ----

constexpr float percent_offset = 0.0001F;  // as deviation_text lifts

// deviation_text's lift, the same operation: store(widen(deviation) + widen(0.0001)).
std::size_t write_deviation(float deviation, char* out) {
  return cut_of(series::store(series::widen(deviation) + series::widen(percent_offset)), out);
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

// The line end in two bytes, and how many of them it has.
struct LineEnd {
  std::array<char, max_line_end_size> bytes{};
  std::size_t size = 0;
};

// is_exact_match (series/bracket.cpp), the same operations, here where it can be inlined.
constexpr float match_tolerance = 0.0001F;
bool is_exact_match(float value, float closest) {
  return series::widen(value) + series::widen(-match_tolerance) < series::widen(closest) &&
         series::widen(value) + series::widen(match_tolerance) > series::widen(closest);
}

// series_line_text(series, value, find_bracket(...)) and the line end: the same pieces in the
// same order (dialogue/result_lines.cpp).
char* write_line(const FastSeriesTable& table, const char (&label)[21], float value,
                 const LineEnd& line_end, char* out) {
  const FastSlot& slot = series::fast_slot(table, value);
  const series::Bracket bracket = series::fast_bracket_of(slot, value);
  const bool exact = is_exact_match(value, bracket.closest);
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
  std::memcpy(out, line_end.bytes.data(), line_end.bytes.size());
  return out + line_end.size;
}

}  // namespace

std::size_t write_number_text_cut(float lifted, char* out) {
  return cut_of(lifted, out);
}

series::ShortText fast_deviation_text(float deviation) {
  std::array<char, 4> cut{};
  const std::size_t size = write_deviation(deviation, cut.data());
  return {{cut[0], cut[1], cut[2], cut[3]}, size};
}

char* write_result_lines(const FastSeriesTable& e96, const FastSeriesTable& e24, float value,
                         std::string_view line_end, char* out) {
  assert(line_end.size() <= max_line_end_size);
  LineEnd end;
  std::copy_n(line_end.begin(), std::min(line_end.size(), end.bytes.size()), end.bytes.begin());
  end.size = std::min(line_end.size(), end.bytes.size());
  out = write_line(e96, "Closest E96 value = ", value, end, out);
  return write_line(e24, "Closest E24 value = ", value, end, out);
}

char* write_result_lines(float value, std::string_view line_end, char* out) {
  return write_result_lines(series::fast_table(series::Series::e96),
                            series::fast_table(series::Series::e24), value, line_end, out);
}

}  // namespace dialogue
