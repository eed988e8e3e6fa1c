/*
 * Splits a text at its first multiplier letter, requires plain digits on both sides, then writes
 * those digits with a point between them and moves a scaling letter to the end.
 */
#include "workbench/rkm.h"

#include <algorithm>
#include <cstddef>

#include "dialogue/entry_rules.h"

namespace workbench {
namespace {

constexpr char unscaled_letter = 'R';

bool is_rkm_letter(char c) {
  const char upper = dialogue::entry_rules::upper_case(c);
  return upper == unscaled_letter || dialogue::entry_rules::suffix_scale(upper) != nullptr;
}

}  // namespace

std::optional<std::string> rkm_entry(std::string_view text) {
  const auto at = static_cast<std::size_t>(std::find_if(text.begin(), text.end(), is_rkm_letter) -
                                           text.begin());
  if (at == text.size()) {
    return std::nullopt;
  }
  const char letter = text[at];
  const std::string_view digits_before = text.substr(0, at);
  const std::string_view digits_after = text.substr(at + 1);
  const auto all_digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), dialogue::entry_rules::is_digit);
  };
  const bool scaled = dialogue::entry_rules::upper_case(letter) != unscaled_letter;
  // A second letter falls into digits_after and fails here. K47 fails because a scaling letter
  // needs digits before it, while R47 passes.
  if (!all_digits(digits_before) || !all_digits(digits_after) ||
      digits_before.size() + digits_after.size() == 0 || (scaled && digits_before.empty())) {
    return std::nullopt;
  }
  // R47 starts from 0 and becomes 0.47; 47R has nothing after the letter, so no point is written.
  std::string entry(digits_before.empty() ? "0" : digits_before);
  if (!digits_after.empty()) {
    entry += dialogue::entry_rules::point;
    entry += digits_after;
  }
  if (scaled) {
    entry += letter;
  }
  return entry;
}

}  // namespace workbench
