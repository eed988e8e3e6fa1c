/*
 * Turns a ranked result's exact fraction into signed percent text, widening every factor before
 * multiplying.
 */
#include "workbench/ranking.h"

#include <cstdint>
#include <string>

#include "workbench/exact_decimal.h"

namespace workbench {

std::string error_text(const Ranked& result, const Wide& shared_factor, bool below) {
  constexpr int shown_figures = 3;
  constexpr std::uint64_t percent = 100;
  std::string magnitude = rounded_text(
      widened<8>(result.error_numerator) * wide<8>(percent),
      widened<8>(result.error_denominator) * widened<8>(shared_factor), 0, shown_figures, true);
  // Returned before a sign is added, so an exact result reads "0" and not "+0".
  if (magnitude == "0") {
    return magnitude;
  }
  return (below ? "-" : "+") + magnitude;
}

}  // namespace workbench
