/*
 * Splits an entry into value text and suffix, checks the text's shape, and only then converts it,
 * because read_decimal requires digits with at most one point.
 */
#include "dialogue/entry.h"

#include "dialogue/decimal.h"
#include "dialogue/entry_rules.h"

namespace dialogue {
namespace {

struct Shape {
  bool well_formed = true;
  bool has_digit = false;
};

Shape examine(std::string_view value_text) {
  Shape shape;
  int points = 0;
  for (const char c : value_text) {
    if (c == entry_rules::point) {
      ++points;
    } else if (entry_rules::is_digit(c)) {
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
  // back() needs a non-empty entry, so an empty one goes on without a suffix.
  const series::Scale* const suffix =
      entry.empty() ? nullptr : entry_rules::suffix_scale(entry.back());
  const float multiplier = suffix != nullptr ? suffix->multiplier : 1;
  // Only one letter is cut: KM leaves "K", which examine rejects, while 12.5K leaves "12.5".
  const std::string_view value_text(entry.data(), entry.size() - (suffix != nullptr ? 1 : 0));
  const Shape shape = examine(value_text);
  if (!shape.well_formed) {
    return {ParseKind::not_understood, 0};
  }
  // "", "." and ".K" hold no digit and read as 0.
  return entry_rules::outcome_of(shape.has_digit ? read_decimal(value_text) : 0.0, multiplier);
}

}  // namespace dialogue
