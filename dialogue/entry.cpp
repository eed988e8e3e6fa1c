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
  const float multiplier = entry.empty() ? 1 : entry_rules::suffix_multiplier(entry.back());
  const bool suffixed = multiplier != 1;  // no suffix letter stands for 1
  const std::string_view value_text(entry.data(), entry.size() - (suffixed ? 1 : 0));
  const Shape shape = examine(value_text);
  if (!shape.well_formed) {
    return {ParseKind::not_understood, 0};
  }
  // "", "." and ".K" hold no digit and read as 0.
  return entry_rules::outcome_of(shape.has_digit ? read_decimal(value_text) : 0.0, multiplier);
}

}  // namespace dialogue
