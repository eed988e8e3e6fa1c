/*
 * Finds the resistor pairs whose divider ratio comes closest to a target, and writes the voltage a
 * pair gives. For each R2, bisection narrows the R1 to those within the total's bounds and then
 * finds where the ratio crosses the target; candidates are offered outwards from there. Both
 * searches score through ranked_divider, which works in whole numbers, so no rounding affects the
 * order.
 */
#include "workbench/divider_search.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "workbench/exact_decimal.h"

namespace workbench {
namespace {

// Whether R2 / (R1 + R2) is at most the ratio: R2 d <= n (R1 + R2).
bool at_most_ratio(const DividerQuery& query, series::Uint128 top, series::Uint128 bottom) {
  // Multiplied out to avoid division. With factors up to 2^72 and a total up to 2^73 the products
  // can reach 2^145, too wide for 128 bits.
  return wide4(bottom) * wide4(query.denominator) <= wide4(query.numerator) * wide4(top + bottom);
}

bool within_bounds(const DividerQuery& query, series::Uint128 top, series::Uint128 bottom) {
  const series::Uint128 total = top + bottom;
  return total >= query.min_total && total <= query.max_total;
}

}  // namespace

Ranked ranked_divider(const DividerQuery& query, std::size_t top, std::size_t bottom) {
  const series::Uint128 r1 = query.values[top];
  const series::Uint128 r2 = query.values[bottom];
  const series::Uint128 total = r1 + r2;
  // Vin R2 / (R1 + R2) - Vout = Vin (R2 d - n (R1 + R2)) / (d (R1 + R2)), over Vout = Vin n / d
  const Wide made = wide4(r2) * wide4(query.denominator);
  const Wide wanted = wide4(query.numerator) * wide4(total);
  Ranked ranked;
  // The indices are stored in 32 bits, so the list of values has to be short enough for that.
  ranked.first = static_cast<std::uint32_t>(top);
  ranked.second = static_cast<std::uint32_t>(bottom);
  // The relative error is this distance over n times the total; n is the same for every divider of
  // a query and is left out. For 2/5 with R1 = R2 = 3: made 15, wanted 12, so 3/6, twice the true
  // error of 0.25.
  ranked.error_numerator = distance(made, wanted);
  ranked.error_denominator = wide4(total);
  ranked.first_tie = total;
  // An exact hit counts as lies_above, so below_vout is false for it.
  ranked.second_tie = made < wanted ? lies_below : lies_above;
  return ranked;
}

std::vector<Ranked> best_dividers(const DividerQuery& query, std::size_t count) {
  BestResults results(count);
  const std::span<const series::Uint128> values = query.values;
  for (std::size_t bottom = 0; bottom < values.size(); ++bottom) {
    const series::Uint128 r2 = values[bottom];
    // The R1 the bounds leave: from begin to end.
    const auto begin = static_cast<std::size_t>(
        std::partition_point(values.begin(), values.end(),
                             [&](series::Uint128 r1) { return r1 + r2 < query.min_total; }) -
        values.begin());
    // Searched from begin onwards, so end never lies before it; where no R1 fits the bounds the
    // range is empty.
    const auto end = static_cast<std::size_t>(
        std::partition_point(values.begin() + static_cast<std::ptrdiff_t>(begin), values.end(),
                             [&](series::Uint128 r1) { return r1 + r2 <= query.max_total; }) -
        values.begin());
    // The ratio falls as R1 grows: from split on it is at most the target.
    const auto split = static_cast<std::size_t>(
        std::partition_point(values.begin() + static_cast<std::ptrdiff_t>(begin),
                             values.begin() + static_cast<std::ptrdiff_t>(end),
                             [&](series::Uint128 r1) { return !at_most_ratio(query, r1, r2); }) -
        values.begin());
    offer_outwards(results, begin, split, end,
                   [&](std::size_t top) { return ranked_divider(query, top, bottom); });
  }
  return results.best();
}

std::vector<Ranked> best_dividers_by_every_pair(const DividerQuery& query, std::size_t count) {
  BestResults results(count);
  for (std::size_t bottom = 0; bottom < query.values.size(); ++bottom) {
    for (std::size_t top = 0; top < query.values.size(); ++top) {
      // Every ordered pair is tested on its own, so this search does not depend on the values
      // being sorted, as the bisections do.
      if (within_bounds(query, query.values[top], query.values[bottom])) {
        results.offer(ranked_divider(query, top, bottom));
      }
    }
  }
  return results.best();
}

bool below_vout(const Ranked& divider) {
  return divider.second_tie == lies_below;
}

std::string vout_text(const DividerQuery& query, const Ranked& divider, int volt_unit) {
  constexpr int shown_figures = 6;
  const series::Uint128 r1 = query.values[divider.first];
  const series::Uint128 r2 = query.values[divider.second];
  // The denominator has to be Vin itself, not that of a reduced ratio: R1 = 20, R2 = 10 at 12
  // gives 10 x 12 / 30 = 4, but with 4/12 reduced to 1/3 it would give 1.
  return rounded_text(wide<8>(r2) * wide<8>(query.denominator), wide<8>(r1 + r2), volt_unit,
                      shown_figures, false);
}

}  // namespace workbench
