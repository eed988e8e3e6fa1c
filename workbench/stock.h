// Which series hold an exact value as a stock value: its figures are those of one of the series'
// mantissas, in any decade (4.7K and 0.47 are both E6's 47). Trailing zeros do not count, so the
// E24 mantissa 10 and the E96 mantissa 100 are the same figures, 1.
#pragma once

#include <vector>

#include "series/series_table.h"
#include "workbench/exact_decimal.h"

namespace workbench {

// The series holding value, coarsest first (series::every_series' order); none for 0.
[[nodiscard]] std::vector<const series::PreferredSeries*> stock_series(const Decimal& value);

[[nodiscard]] bool holds(const series::PreferredSeries& preferred, const Decimal& value);

}  // namespace workbench
