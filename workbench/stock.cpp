/*
 * Matches a value to a series by figures alone: holds runs the series' mantissas through
 * decimal_of and compares mantissas, ignoring exponents, and stock_series asks it for each series.
 */
#include "workbench/stock.h"

#include <cstddef>
#include <cstdint>

namespace workbench {

bool holds(const series::PreferredSeries& preferred, const Decimal& value) {
  if (value.mantissa == 0) {
    return false;
  }
  const series::SeriesTable& table = preferred.table;
  for (int slot = 1; slot <= table.series_count; ++slot) {
    const auto mantissa =
        static_cast<std::uint64_t>(table.mantissas.at(static_cast<std::size_t>(slot)));
    if (decimal_of(mantissa, 0).mantissa == value.mantissa) {
      return true;
    }
  }
  return false;
}

std::vector<const series::PreferredSeries*> stock_series(const Decimal& value) {
  std::vector<const series::PreferredSeries*> held;
  for (const series::PreferredSeries& preferred : series::every_series) {
    if (holds(preferred, value)) {
      // The pointer refers to the element of series::every_series, so the loop must bind by
      // reference.
      held.push_back(&preferred);
    }
  }
  return held;
}

}  // namespace workbench
