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

SeriesSet stock_series(const Decimal& value) {
  SeriesSet held = 0;
  for (std::size_t i = 0; i < series::every_series.size(); ++i) {
    if (holds(series::every_series.at(i), value)) {
      held |= series_bit(i);
    }
  }
  return held;
}

}  // namespace workbench
