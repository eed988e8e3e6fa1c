#include "dialogue/fast_result_lines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "dialogue/result_line_rules.h"
#include "series/bracket_rules.h"
#include "series/integer_math.h"
#include "series/number_text.h"
#include "series/table_check.h"

namespace dialogue {
namespace {

using series::FastSeriesTable;
using series::FastSlot;
using series::PaddedNotation;

using series::table_check_failed;

// ---- the deviation cut ----
//
// The first deviation_width characters of the number text of a lifted deviation, for the floats
// x = m / 2^s in [cut_first, cut_end) (every deviation a result line shows but those of values next
// to the range's ends). The seven digits of number_text are R, the whole number nearest m * 10^(6 -
// X) / 2^s (ties to even), where X, the power of ten of the first digit, is the binade's
// floor_log10_pow2(E) or, when that gives R >= 10^7, one more: as number_text's short way forms
// them (m * 10^10 < 2^58 at most). The characters of the cut then follow from the first cut_digits
// digits of R, whether the digits after them are zeros (which the text drops), and a layout for X,
// which is read off number_text itself when compiling (make_layouts below). The sweep
// fast_series_sweep checks the cut against number_text for every float of its range.

constexpr std::uint32_t lowest_cut_exponent = 127 + cut_lowest_exponent;  // biased
constexpr std::uint32_t cut_binades = cut_end_exponent - cut_lowest_exponent;
constexpr int lowest_cut_power = series::floor_log10_pow2(cut_lowest_exponent);
// The last binade's, or one more (see above).
constexpr int highest_cut_power = series::floor_log10_pow2(cut_end_exponent - 1) + 1;
constexpr std::size_t cut_powers = highest_cut_power - lowest_cut_power + 1;
constexpr std::uint64_t ten_million = series::powers_of_ten[7];
// The leading digits the cut shows at most; make_layouts fails the build when a layout needs more
// (a wider deviation_width: then raise cut_digits with it).
constexpr std::size_t cut_digits = 3;
static_assert(line_rules::deviation_width <= sizeof(std::uint64_t), "a layout is one word");

struct Binade {
  std::uint64_t power;         // 10^(6 - e)
  std::uint64_t power_higher;  // 10^(5 - e)
  unsigned shift;              // s
  int exponent;                // e
};

constexpr std::array<Binade, cut_binades> make_binades() {
  std::array<Binade, cut_binades> table{};
  for (std::uint32_t i = 0; i < cut_binades; ++i) {
    const int binary_exponent = static_cast<int>(lowest_cut_exponent + i) - 127;
    const int e = series::floor_log10_pow2(binary_exponent);
    const auto power = series::powers_of_ten.at(static_cast<std::size_t>(6 - e));
    table.at(i) = {power, power / 10, static_cast<unsigned>(23 - binary_exponent), e};
  }
  return table;
}

constexpr std::array<Binade, cut_binades> binades = make_binades();

// The cut_digits digits of q (10^(cut_digits - 1) <= q < 10^cut_digits) as characters in bytes 0
// to cut_digits - 1 (the first lowest) and in the byte after them the count of zeros they end in.
static_assert(cut_digits < sizeof(std::uint32_t), "the digits and their zeros in one word");
constexpr unsigned zeros_byte_shift = 8 * cut_digits;
constexpr std::array<std::uint32_t, series::powers_of_ten[cut_digits]> make_leading_digits() {
  std::array<std::uint32_t, series::powers_of_ten[cut_digits]> table{};
  for (std::uint32_t q = series::powers_of_ten[cut_digits - 1]; q < table.size(); ++q) {
    std::uint32_t word = 0;
    std::uint32_t rest = q;
    std::uint32_t zeros = 0;
    bool only_zeros_so_far = true;
    for (std::size_t k = cut_digits; k-- > 0;) {
      const std::uint32_t digit = rest % 10;
      rest /= 10;
      only_zeros_so_far = only_zeros_so_far && digit == 0;
      zeros += only_zeros_so_far ? 1 : 0;
      word |= static_cast<std::uint32_t>(series::word_of("0") + digit) << (8 * k);
    }
    table.at(q) = word | (zeros << zeros_byte_shift);
  }
  return table;
}
constexpr auto leading_digits = make_leading_digits();
constexpr std::uint32_t digit_bytes_mask = (std::uint32_t{1} << zeros_byte_shift) - 1;

// How the characters of the cut are laid out for the power of ten X of the first digit, indexed
// by X - lowest_cut_power. With D the leading digits (bytes 0 to cut_digits - 1), the characters
// are (D & kept) | fixed | ((D & moved) << shift), the first character in the lowest byte: the
// digits before the point stay where they are, the fixed characters ("0.", zeros, the point)
// stand between, and the digits after them move up. And how many characters there are, by how
// far the text's zeros reach: 0 when a digit after the leading ones is not 0, else 1 + the zeros
// the leading digits end in.
struct Layout {
  std::uint64_t kept = 0;
  std::uint64_t fixed = 0;
  std::uint64_t moved = 0;
  unsigned shift = 0;
  std::array<std::uint8_t, cut_digits + 1> size{};
};

// A float whose number text has the first digit at 10^power and the digits "123456" (zeros
// reach 0), "123" (1), "12" (2) or "1" (3) before zeros. Six digits, so that the float's
// rounding cannot reach the seventh.
constexpr float layout_sample(int power, std::size_t zeros_reach) {
  constexpr std::array<double, 4> mantissas = {1.23456, 1.23, 1.2, 1};
  static_assert(mantissas.size() == cut_digits + 1, "one sample for each reach of the zeros");
  double scale = 1;
  for (int p = 0; p < (power < 0 ? -power : power); ++p) {
    scale *= 10;
  }
  const double m = mantissas.at(zeros_reach);
  return static_cast<float>(power < 0 ? m / scale : m * scale);
}

consteval std::array<Layout, cut_powers> make_layouts() {
  std::array<Layout, cut_powers> made{};
  for (std::size_t index = 0; index < cut_powers; ++index) {
    const int power = lowest_cut_power + static_cast<int>(index);
    Layout& layout = made.at(index);
    const series::ShortText text = series::unsigned_number_text(layout_sample(power, 0));
    bool shift_set = false;
    for (std::size_t at = 0; at < line_rules::deviation_width && at < text.size(); ++at) {
      const char c = text.view()[at];
      const std::uint64_t byte_mask = std::uint64_t{0xFF} << (8 * at);
      if (c < '1' || c > '9') {
        layout.fixed |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * at);
        continue;
      }
      const auto digit = static_cast<std::size_t>(c - '1');  // the sample's digits are 1, 2, 3...
      if (digit >= cut_digits) {
        table_check_failed("make_layouts: the cut shows more digits than cut_digits");
      }
      if (digit == at) {
        layout.kept |= byte_mask;
        continue;
      }
      const auto shift = static_cast<unsigned>(8 * (at - digit));
      if (shift_set && shift != layout.shift) {
        table_check_failed("make_layouts: the digits after the point do not move as one");
      }
      layout.shift = shift;
      shift_set = true;
      layout.moved |= byte_mask >> shift;
    }
    for (std::size_t reach = 0; reach <= cut_digits; ++reach) {
      const std::size_t size = series::unsigned_number_text(layout_sample(power, reach)).size();
      layout.size.at(reach) =
          static_cast<std::uint8_t>(std::min(size, line_rules::deviation_width));
    }
  }
  return made;
}
constexpr std::array<Layout, cut_powers> layouts = make_layouts();

// The reference itself, for the floats outside the short way's range.
constexpr std::size_t write_cut_by_reference(float lifted, char* out) {
  const series::ShortText text = series::unsigned_number_text(lifted);
  const std::size_t size = std::min(text.size(), line_rules::deviation_width);
  std::copy_n(text.view().data(), size, out);
  return size;
}

// write_number_text_cut itself, here where the line writer can have it inlined.
constexpr std::size_t cut_of(float lifted, char* out) {
  const auto bits = std::bit_cast<std::uint32_t>(lifted);
  const std::uint32_t binade = (bits >> 23) - lowest_cut_exponent;  // wraps for the sign bit too
  if (binade >= cut_binades) [[unlikely]] {
    return write_cut_by_reference(lifted, out);
  }
  const Binade& b = binades[binade];
  const std::uint64_t m = (bits & 0x7F'FFFFU) | 0x80'0000U;
  std::uint64_t digits = series::shift_right_round_even(m * b.power, b.shift);
  int exponent = b.exponent;
  if (digits >= ten_million) {
    digits = series::shift_right_round_even(m * b.power_higher, b.shift);
    ++exponent;
  }
  assert(digits >= ten_million / 10 && digits < ten_million);
  constexpr auto rest_scale = static_cast<std::uint32_t>(series::powers_of_ten[7 - cut_digits]);
  const auto seven = static_cast<std::uint32_t>(digits);
  const std::uint32_t first_digits = seven / rest_scale;
  const std::uint32_t digit_bytes = leading_digits[first_digits];
  const bool rest_is_zero = seven - first_digits * rest_scale == 0;
  const std::uint32_t zeros_reach = rest_is_zero ? 1 + (digit_bytes >> zeros_byte_shift) : 0;
  const std::uint64_t shown = digit_bytes & digit_bytes_mask;
  const Layout& layout = layouts[static_cast<std::size_t>(exponent - lowest_cut_power)];
  const std::uint64_t word =
      (shown & layout.kept) | layout.fixed | ((shown & layout.moved) << layout.shift);
  // Byte by byte, the first character from the lowest byte on either byte order.
  for (std::size_t k = 0; k < line_rules::deviation_width; ++k) {
    out[k] = static_cast<char>((word >> (8 * k)) & 0xFF);
  }
  return layout.size[zeros_reach];
}

// When compiling, the cut against number_text at the ends of each binade and around each power
// of ten of its range, where the digits carry into the next power: the build fails where they
// differ. The sweep fast_series_sweep checks every float of the range.
consteval bool cut_agrees(float x) {
  std::array<char, line_rules::deviation_width> fast{};
  std::array<char, line_rules::deviation_width> reference{};
  const std::size_t fast_size = cut_of(x, fast.data());
  const std::size_t reference_size = write_cut_by_reference(x, reference.data());
  return fast_size == reference_size &&
         std::equal(fast.begin(), fast.begin() + static_cast<std::ptrdiff_t>(fast_size),
                    reference.begin());
}
consteval bool cut_agrees_at_edges() {
  for (std::uint32_t i = 0; i < cut_binades; ++i) {
    const std::uint32_t first = (lowest_cut_exponent + i) << 23;
    for (const std::uint32_t bits : {first, first + 1, first + 0x40'0000U, first + 0x7F'FFFFU}) {
      if (!cut_agrees(std::bit_cast<float>(bits))) {
        return false;
      }
    }
  }
  for (int power = lowest_cut_power; power <= highest_cut_power; ++power) {
    for (std::size_t reach = 0; reach <= cut_digits; ++reach) {
      const auto bits = std::bit_cast<std::uint32_t>(layout_sample(power, reach));
      for (std::uint32_t near = bits - 2; near <= bits + 2; ++near) {
        if (!cut_agrees(std::bit_cast<float>(near))) {
          return false;
        }
      }
    }
    // 9.995 * 10^power and up: the digits that round up into the next power.
    const auto nines = std::bit_cast<std::uint32_t>(layout_sample(power + 1, 3));
    for (std::uint32_t near = nines - 8; near <= nines; ++near) {
      if (!cut_agrees(std::bit_cast<float>(near))) {
        return false;
      }
    }
  }
  return true;
}
static_assert(cut_agrees_at_edges(), "the deviation cut differs from number_text");

// ---- the lines ----

// The deviation text of the reference, the same operations: the lift, then the cut.
std::size_t write_deviation(float deviation, char* out) {
  return cut_of(line_rules::lifted_deviation(deviation), out);
}

// All bytes of a notation; the caller moves on by its size.
void put_notation(const PaddedNotation& notation, char* out) {
  std::memcpy(out, notation.bytes.data(), notation.bytes.size());
}

// A text of the rules: its size is known when compiling, so is the copy.
char* put(std::string_view text, char* out) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Either label: both have the size of e96_label, which this copy takes as known.
char* put_label(std::string_view label, char* out) {
  constexpr std::size_t size = line_rules::e96_label.size();
  assert(label.size() == size);
  std::memcpy(out, label.data(), size);
  return out + size;
}

// The line end in two bytes, and how many of them it has.
struct LineEnd {
  std::array<char, max_line_end_size> bytes{};
  std::size_t size = 0;
};

// The closest notation is written padded, and "(" over the blank after closest_width characters:
// that is the padded notation's last byte.
static_assert(line_rules::closest_width + 1 == sizeof(PaddedNotation::bytes),
              "the \"(\" column is the padded notation's last byte");

// series_line_text(series, value, find_bracket(...)) and the line end: the same pieces in the
// same order (dialogue/reference/result_lines.cpp).
char* write_line(const FastSeriesTable& table, std::string_view label, float value,
                 const LineEnd& line_end, char* out) {
  const FastSlot& slot = series::fast_slot(table, value);
  const series::Bracket bracket = series::fast_bracket_of(slot, value);
  const bool exact = series::is_exact_match(value, bracket.closest);
  out = put_label(label, out);
  put_notation(series::closest_notation(slot, bracket), out);
  out[line_rules::closest_width] = line_rules::opening;
  out += line_rules::closest_width + 1;
  if (exact) {
    out = put(line_rules::exact_match, out);
  } else {
    *out++ = line_rules::below_sign;
    out += write_deviation(bracket.below_pct, out);
    out = put(line_rules::deviation_end, out);
    put_notation(slot.lower_notation, out);
    out += slot.lower_notation.size;
    out = put(line_rules::between, out);
    out += write_deviation(bracket.above_pct, out);
    out = put(line_rules::deviation_end, out);
    put_notation(slot.upper_notation, out);
    out += slot.upper_notation.size;
    *out++ = line_rules::closing;
  }
  std::memcpy(out, line_end.bytes.data(), line_end.bytes.size());
  return out + line_end.size;
}

char* write_both_lines(const FastSeriesTable& e96, const FastSeriesTable& e24, float value,
                       std::string_view line_end, char* out) {
  assert(line_end.size() <= max_line_end_size);
  LineEnd end;
  std::copy_n(line_end.begin(), std::min(line_end.size(), end.bytes.size()), end.bytes.begin());
  end.size = std::min(line_end.size(), end.bytes.size());
  out = write_line(e96, line_rules::e96_label, value, end, out);
  return write_line(e24, line_rules::e24_label, value, end, out);
}

}  // namespace

std::size_t write_number_text_cut(float lifted, char* out) {
  return cut_of(lifted, out);
}

char* write_result_lines(float value, std::string_view line_end, char* out) {
  return write_both_lines(series::fast_table(series::Series::e96),
                          series::fast_table(series::Series::e24), value, line_end, out);
}

}  // namespace dialogue

namespace dialogue::for_tests {

series::ShortText fast_deviation_text(float deviation) {
  std::array<char, line_rules::deviation_width> cut{};
  const std::size_t size = write_deviation(deviation, cut.data());
  series::ShortText text;
  text.append(std::string_view(cut.data(), size));
  return text;
}

char* write_result_lines(const FastSeriesTable& e96, const FastSeriesTable& e24, float value,
                         std::string_view line_end, char* out) {
  return write_both_lines(e96, e24, value, line_end, out);
}

}  // namespace dialogue::for_tests
