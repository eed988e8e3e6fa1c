// Which series hold an exact value as a stock value: its figures are those of one of the series'
// mantissas, in any decade (4.7K and 0.47 are both E6's 47). Trailing zeros do not count, so the
// E24 mantissa 10 and the E96 mantissa 100 are the same figures, 1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "series/series_table.h"
#include "workbench/exact_decimal.h"

namespace workbench {

// Some of series::every_series: bit i for every_series[i], so the coarsest first.
using SeriesSet = std::uint8_t;
static_assert(series::preferred_series_count <= 8, "a bit for each series");

constexpr SeriesSet series_bit(std::size_t position) {
  return static_cast<SeriesSet>(1U << position);
}

// Whether value is a stock value of preferred.
[[nodiscard]] bool holds(const series::PreferredSeries& preferred, const Decimal& value);

// The series holding value; none for 0.
[[nodiscard]] SeriesSet stock_series(const Decimal& value);

}  // namespace workbench
