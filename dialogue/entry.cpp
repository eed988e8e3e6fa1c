#include "dialogue/entry.h"

#include "dialogue/decimal.h"
#include "series/extended.h"

namespace dialogue {
namespace {

using series::store;
using series::widen;

constexpr float lowest_value = 0.1F;  // single precision, so the entry 0.1 lies on the bound
constexpr float highest_value = 100000000;
constexpr float kilo = 1000;
constexpr float mega = 1000000;

struct Split {
  std::string_view value_text;
  float multiplier;
};

// Only the entry's own last character may be a suffix: KM is "K" millions, MK is "M" thousands.
Split split_suffix(std::string_view entry) {
  if (!entry.empty() && entry.back() == 'K') {
    return {std::string_view(entry.data(), entry.size() - 1), kilo};
  }
  if (!entry.empty() && entry.back() == 'M') {
    return {std::string_view(entry.data(), entry.size() - 1), mega};
  }
  return {entry, 1};
}

struct Shape {
  bool well_formed = true;
  bool has_digit = false;
};

Shape examine(std::string_view value_text) {
  Shape shape;
  int points = 0;
  for (const char c : value_text) {
    if (c == '.') {
      ++points;
    } else if (c >= '0' && c <= '9') {
      shape.has_digit = true;
    } else {
      shape.well_formed = false;
    }
  }
  shape.well_formed = shape.well_formed && points < 2;
  return shape;
}

}  // namespace

ParseOutcome parse_entry(std::string_view entry) {
  const Split split = split_suffix(entry);
  const Shape shape = examine(split.value_text);
  if (!shape.well_formed) {
    return {ParseKind::not_understood, 0};
  }
  // "", "." and ".K" hold no digit and read as 0.
  const double number = shape.has_digit ? read_decimal(split.value_text) : 0.0;
  // The 64-bit product rounded once to single: 88226.1K gives 88226104, and 100.000004M falls
  // above the highest value. Rounding the product to double first would get both wrong.
  const float desired_value = store(widen(number) * widen(split.multiplier));
  if (desired_value >= lowest_value && desired_value <= highest_value) {
    return {ParseKind::accepted, desired_value};
  }
  return {ParseKind::out_of_range, 0};
}

}  // namespace dialogue
