// What the colour-code tests read back independently of the tool's code: the number a resistor
// notation names ("4.75K" is 475 x 10^1), and the IEC 60062 meaning of each band's name.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace support::colour_reading {

// A number as whole-number figures times a power of ten: {"475", 1} is 4750.
struct Figures {
  std::string digits;
  int exponent = 0;

  bool operator==(const Figures&) const = default;
};

// The number a notation names, with exactly `figures` significant digits: trailing zeros beyond
// them are dropped into the exponent, missing ones added as zeros ("1K" with 2 is {"10", 2}).
// Nothing for a text that is no notation, or whose digits beyond `figures` are not zeros.
inline std::optional<Figures> read_notation(std::string_view text, std::size_t figures) {
  Figures read;
  if (!text.empty() && (text.back() == 'K' || text.back() == 'M')) {
    read.exponent = text.back() == 'K' ? 3 : 6;
    text.remove_suffix(1);
  }
  bool after_point = false;
  for (const char c : text) {
    if (c == '.' && !after_point) {
      after_point = true;
    } else if (c >= '0' && c <= '9') {
      if (c != '0' || !read.digits.empty()) {
        read.digits.push_back(c);
      }
      read.exponent -= after_point ? 1 : 0;
    } else {
      return std::nullopt;
    }
  }
  if (read.digits.empty()) {
    return std::nullopt;
  }
  while (read.digits.size() > figures) {
    if (read.digits.back() != '0') {
      return std::nullopt;
    }
    read.digits.pop_back();
    ++read.exponent;
  }
  while (read.digits.size() < figures) {
    read.digits.push_back('0');
    --read.exponent;
  }
  return read;
}

// The figure a digit band stands for, nothing for a name that is no digit colour.
inline std::optional<int> digit_of(std::string_view name) {
  constexpr std::string_view digits[] = {"black", "brown", "red",    "orange", "yellow",
                                         "green", "blue",  "violet", "grey",   "white"};
  for (int d = 0; d < 10; ++d) {
    if (name == digits[d]) {
      return d;
    }
  }
  return std::nullopt;
}

// The power of ten a multiplier band stands for: the digit colours for 10^0 to 10^9, gold,
// silver and pink for 10^-1 to 10^-3.
inline std::optional<int> multiplier_exponent_of(std::string_view name) {
  if (name == "gold") {
    return -1;
  }
  if (name == "silver") {
    return -2;
  }
  if (name == "pink") {
    return -3;
  }
  return digit_of(name);
}

// The tolerance band of 1 % and 5 % parts.
inline constexpr std::string_view one_percent = "brown";
inline constexpr std::string_view five_percent = "gold";

}  // namespace support::colour_reading
