// Every text of the dialogue but the result lines' (dialogue/result_line_rules.h): the banner, the
// prompt and the two rejections. The out-of-range message names the accepted range of
// series/range_rules.h, written in the tool's own number text, so that the two cannot part.
#pragma once

#include <array>
#include <string_view>

#include "series/extended.h"
#include "series/fixed_text.h"
#include "series/number_text.h"
#include "series/range_rules.h"

namespace dialogue::texts {

inline constexpr std::array<std::string_view, 4> banner = {
    "===== Tavrimel =====",
    "Finds the closest stock 1% and 5% resistor values.",
    "Entry can include K or M suffix, output is standard",
    "resistor notation. Enter an empty value to exit.",
};
inline constexpr std::string_view prompt = "Desired value: ";
inline constexpr std::string_view not_understood = "Don't understand that, try again";

// r as an entry would give it: its number text over the largest suffix it reaches (100M).
constexpr series::ShortText entry_form(float r) {
  const series::Scale scale = series::largest_scale_reached(r);
  if (scale.suffix == series::unscaled.suffix) {
    return series::unsigned_number_text(r);
  }
  series::ShortText text = series::unsigned_number_text(
      series::store(series::widen(r) / series::widen(scale.multiplier)));
  text.push_back(scale.suffix);
  return text;
}

constexpr series::FixedText<64> make_out_of_range() {
  series::FixedText<64> text;
  text.append("Value must be from ");
  text.append(entry_form(series::lowest_resistance));
  text.append(" to ");
  text.append(entry_form(series::highest_resistance));
  return text;
}
// "Value must be from 0.1 to 100M"
inline constexpr series::FixedText<64> out_of_range = make_out_of_range();

}  // namespace dialogue::texts
