/*
 * Hands each resistance to the shared band rules, keeping no state.
 */
#include "series/reference/notation.h"

#include "series/notation_rules.h"
#include "series/number_text.h"

namespace series::reference {

ShortText format_e96(float r) {
  return notation_rules::e96_notation(r);
}

ShortText format_e24(float r) {
  return notation_rules::e24_notation(r);
}

ShortText format_series_value(int figures, float r) {
  constexpr int three_figures = 3;
  // Any count but 3 takes the two-figure cut: 4750 gives 4.75K for 3, 4.7K for 2.
  return figures == three_figures ? format_e96(r) : format_e24(r);
}

}  // namespace series::reference
