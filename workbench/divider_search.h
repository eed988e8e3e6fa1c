// The best dividers of two values for a ratio Vout / Vin: R1 on top, R2 below, Vout' = Vin R2 /
// (R1 + R2), ranked by |Vout' - Vout| / Vout exactly (workbench/ranking.h), with the total
// R1 + R2 kept within inclusive bounds. Every value is a whole number of one unit; R1 and R2 may
// be the same value.
//
// As for pairs, no loop over every pair: for each R2 the R1 at which the ratio first falls to
// the target is found by bisection among the R1 the bounds leave (themselves found by bisection),
// and the dividers of that R2 go outwards from there in order of error.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "series/uint128.h"
#include "workbench/ranking.h"

namespace workbench {

struct DividerQuery {
  std::span<const series::Uint128> values;  // increasing, each below 2^72
  // The ratio Vout / Vin as numerator / denominator, 0 < numerator < denominator < 2^72.
  series::Uint128 numerator;
  series::Uint128 denominator;
  // R1 + R2 within these, inclusive.
  series::Uint128 min_total;
  series::Uint128 max_total;
};

// The divider of values[top] as R1 and values[bottom] as R2, ranked.
[[nodiscard]] Ranked ranked_divider(const DividerQuery& query, std::size_t top, std::size_t bottom);

[[nodiscard]] std::vector<Ranked> best_dividers(const DividerQuery& query, std::size_t count);
[[nodiscard]] std::vector<Ranked> best_dividers_by_every_pair(const DividerQuery& query,
                                                              std::size_t count);

// Whether the divider's Vout' lies below Vout.
[[nodiscard]] bool below_vout(const Ranked& divider);

// Vin R2 / (R1 + R2) to 6 significant figures, rounded half up, where Vin is the denominator
// in units of 10^volt_unit.
[[nodiscard]] std::string vout_text(const DividerQuery& query, const Ranked& divider,
                                    int volt_unit);

}  // namespace workbench
