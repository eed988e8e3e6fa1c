/*
 * Turns a typed line into an exact decimal in two stages. The dialogue's reader first judges one
 * copy of the text; unless that refuses it, the digits of a second, normalised copy are gathered
 * into a mantissa and an exponent. The digit loop checks no grammar itself, so it relies on that
 * verdict having come first.
 */
#include "workbench/exact_entry.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dialogue/dialogue.h"
#include "dialogue/entry_rules.h"
#include "dialogue/texts.h"
#include "dialogue/typed_entry.h"
#include "series/exact_value.h"
#include "series/extended_precision.h"

namespace workbench {
namespace {

// The exact value of an entry the dialogue's grammar accepts (normalised: upper case, no
// blanks around it), or none for more than max_figures significant figures.
std::optional<Decimal> exact_value_of(std::string_view entry) {
  int exponent = 0;
  if (!entry.empty()) {
    if (const series::Scale* const suffix = dialogue::entry_rules::suffix_scale(entry.back())) {
      exponent = series::power_of_ten_of(suffix->multiplier);
      entry.remove_suffix(1);
    }
  }
  std::uint64_t mantissa = 0;
  int figures = 0;
  int zeros = 0;  // zeros after the latest figure, not yet counted
  bool after_point = false;
  for (const char c : entry) {
    if (c == dialogue::entry_rules::point) {
      after_point = true;
      continue;
    }
    const unsigned digit = dialogue::entry_rules::digit_value(c);
    if (after_point) {
      --exponent;
    }
    if (digit == 0) {
      if (figures != 0) {
        ++zeros;
      }
      continue;
    }
    // Zeros held back become figures only when a later digit other than 0 follows, so 1005 counts
    // four figures and 1000 one. The limit is tested before the mantissa grows, which keeps it
    // below figures_bound.
    figures += zeros + 1;
    if (figures > max_figures) {
      return std::nullopt;
    }
    for (; zeros > 0; --zeros) {
      mantissa *= 10;
    }
    mantissa = mantissa * 10 + digit;
  }
  // For 4.70K the exponent goes 3, 2, 1 and one zero is pending, which gives 47 * 10^(1 + 1).
  return decimal_of(mantissa, exponent + zeros);
}

}  // namespace

EntryReading read_exact_entry(std::string_view typed, EntryKind kind) {
  std::string judged(typed);  // both readers upper-case in place
  std::string normalised(typed);
  series::ensure_extended_precision();
  const dialogue::TypedEntry entry = dialogue::read_typed_entry(std::span<char>(judged));
  if (entry.ends_dialogue) {
    return {std::nullopt, messages::empty};
  }
  switch (entry.outcome.kind) {
    case dialogue::ParseKind::not_understood:
      return {std::nullopt, dialogue::texts::not_understood};
    case dialogue::ParseKind::out_of_range:
      // A number may have any size, so for it this verdict is no refusal and the digits are still
      // read.
      if (kind == EntryKind::resistance) {
        return {std::nullopt, dialogue::texts::out_of_range.view()};
      }
      break;
    case dialogue::ParseKind::accepted:
      break;
  }
  const std::optional<Decimal> value =
      exact_value_of(dialogue::normalise_entry(std::span<char>(normalised)));
  if (!value) {
    return {std::nullopt, messages::too_many_figures};
  }
  return {value, {}};
}

}  // namespace workbench
