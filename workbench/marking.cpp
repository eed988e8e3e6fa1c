/*
 * Converts between printed resistor markings and exact decimals, in both directions. Reading trims
 * and upper-cases the text, then tries each notation independently, so one text can give several
 * readings. Writing starts from the decimal's mantissa and pads it with zeros where a notation
 * needs more digits. Both directions take the EIA-96 values from the same E96 table and the
 * letters from the same list. A notation that does not fit yields nothing rather than an error.
 */
#include "workbench/marking.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "series/series_table.h"
#include "workbench/exact_decimal.h"

namespace workbench {
namespace {

constexpr int last_eia96_code = series::e96_count;
constexpr std::size_t eia96_length = 3;
constexpr std::size_t most_r_digits = 3;

const series::SeriesTable& e96_table() {
  return series::every_series[series::position_of(series::Series::e96)].table;
}

// The code is itself the table index, from 1 to last_eia96_code: index 1 holds the 100 of code 01.
std::uint64_t e96_mantissa(int code) {
  return static_cast<std::uint64_t>(e96_table().mantissas.at(static_cast<std::size_t>(code)));
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// True for an empty text, which is what lets r_notation accept R47 and 47R, with nothing on one
// side of the R.
bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), is_digit);
}

// Takes digits only and does not check for overflow; the callers here pass three at most.
std::uint64_t number_of(std::string_view digits) {
  std::uint64_t n = 0;
  for (const char c : digits) {
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

// Figures then a power-of-ten digit: 472, 4701. The first figure is never 0.
std::optional<Decimal> figures_and_power(std::string_view text, std::size_t figures) {
  if (text.size() != figures + 1 || !all_digits(text) || text.front() == '0') {
    return std::nullopt;
  }
  return decimal_of(number_of(text.substr(0, figures)), text.back() - '0');
}

std::optional<Decimal> r_notation(std::string_view text) {
  const std::size_t r = text.find('R');
  if (r == std::string_view::npos || text.size() < 2 || text.size() > most_r_digits + 1) {
    return std::nullopt;
  }
  const std::string_view before = text.substr(0, r);
  const std::string_view after = text.substr(r + 1);
  if (!all_digits(before) || !all_digits(after)) {
    return std::nullopt;
  }
  // The digits are joined and the point becomes the exponent: 4R7 gives 47 * 10^-1, R47 gives 47 *
  // 10^-2. A second R has already failed all_digits.
  return decimal_of(number_of(std::string(before) + std::string(after)),
                    -static_cast<int>(after.size()));
}

bool zero_ohm_link(std::string_view text) {
  return text == "0" || text == "000" || text == "0000";
}

std::optional<Decimal> eia96_code(std::string_view text) {
  if (text.size() != eia96_length || !all_digits(text.substr(0, 2))) {
    return std::nullopt;
  }
  const auto code = static_cast<int>(number_of(text.substr(0, 2)));
  const auto letter =
      std::find_if(eia96_letters.begin(), eia96_letters.end(),
                   [&](const MultiplierLetter& m) { return m.letter == text.back(); });
  // 00 and 97 to 99 pass the digit test but name no E96 value, so they are refused before the
  // table is indexed.
  if (code < 1 || code > last_eia96_code || letter == eia96_letters.end()) {
    return std::nullopt;
  }
  return decimal_of(e96_mantissa(code), letter->exponent);
}

std::string digits_of(std::uint64_t n) {
  return std::to_string(n);
}

// value as figures digits and a power-of-ten digit, where it has that many figures or fewer and
// the power is 0 to 9.
std::optional<std::string> figures_and_power_text(const Decimal& value, int figures) {
  // 4700 is 47 * 10^2; in three figures it takes one more zero, the power drops to 1 and the text
  // is 4701. For 4.7 in two figures the power would be -1, which no digit can show.
  const int zeros = figures - figures_of(value);
  const int power = value.exponent - zeros;
  if (zeros < 0 || power < 0 || power > 9) {
    return std::nullopt;
  }
  return digits_of(value.mantissa) + std::string(static_cast<std::size_t>(zeros), '0') +
         static_cast<char>('0' + power);
}

// value in R notation with exactly digits digits, no 0 before the R: at most one text.
std::optional<std::string> r_notation_text(const Decimal& value, int digits) {
  const int own = figures_of(value);
  for (int after = 0; after <= digits; ++after) {
    const int zeros = value.exponent + after;  // appended to the figures
    const bool before_r = after < digits;
    // Digits before the R must fill the whole width, or the text would begin with a padding 0;
    // with the R in front, padding is allowed. 4.7 in three digits is met at after = 2 with one
    // zero, 4R70; 0.05 in two digits is padded to R05.
    if (zeros < 0 || own + zeros > digits || (before_r && own + zeros != digits)) {
      continue;
    }
    std::string text =
        digits_of(value.mantissa) + std::string(static_cast<std::size_t>(zeros), '0');
    text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    const auto point = static_cast<std::size_t>(digits - after);
    return text.substr(0, point) + 'R' + text.substr(point);
  }
  return std::nullopt;
}

std::vector<std::string> eia96_texts(const Decimal& value) {
  std::vector<std::string> texts;
  constexpr int e96_figures = 3;
  const int zeros = e96_figures - figures_of(value);
  if (zeros < 0) {
    return texts;
  }
  std::uint64_t mantissa = value.mantissa;
  for (int i = 0; i < zeros; ++i) {
    mantissa *= 10;
  }
  // 10 ohms is 1 * 10^1: padded to 100 its exponent is -1, which both X and S stand for, so 01X
  // and 01S result.
  const int exponent = value.exponent - zeros;
  for (int code = 1; code <= last_eia96_code; ++code) {
    if (e96_mantissa(code) != mantissa) {
      continue;
    }
    for (const MultiplierLetter& m : eia96_letters) {
      if (m.exponent == exponent) {
        texts.push_back(std::string(1, static_cast<char>('0' + code / 10)) +
                        static_cast<char>('0' + code % 10) + m.letter);
      }
    }
  }
  return texts;
}

}  // namespace

std::vector<MarkingReading> read_marking(std::string_view text) {
  constexpr std::string_view blanks = " \t";
  const std::size_t first = text.find_first_not_of(blanks);
  // A text of blanks alone becomes an empty marking, which none of the notations accepts; substr
  // from npos would throw.
  std::string marking(first == std::string_view::npos
                          ? std::string_view()
                          : text.substr(first, text.find_last_not_of(blanks) - first + 1));
  for (char& c : marking) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  std::vector<MarkingReading> readings;
  const auto add = [&](std::optional<Decimal> value, std::string_view kind) {
    if (value) {
      readings.push_back({*value, kind});
    }
  };
  add(figures_and_power(marking, 2), marking_kinds::three_digits);
  add(figures_and_power(marking, 3), marking_kinds::four_digits);
  add(r_notation(marking), marking_kinds::r_notation);
  if (zero_ohm_link(marking)) {
    add(Decimal{}, marking_kinds::zero_ohm_link);
  }
  // 47R is read twice: above with R as the point, here as code 47 with the letter R.
  add(eia96_code(marking), marking_kinds::eia96);
  return readings;
}

Markings markings_of(const Decimal& value) {
  Markings markings;
  const auto add = [](std::vector<std::string>& texts, std::optional<std::string> text) {
    if (text) {
      texts.push_back(std::move(*text));
    }
  };
  add(markings.three, figures_and_power_text(value, 2));
  add(markings.three, r_notation_text(value, 2));
  add(markings.four, figures_and_power_text(value, 3));
  add(markings.four, r_notation_text(value, 3));
  markings.eia96 = eia96_texts(value);
  return markings;
}

}  // namespace workbench
