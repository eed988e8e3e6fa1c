// The best pairs of values for a target resistance, in series (a + b) or in parallel
// (a b / (a + b)), ranked by |pair - target| / target exactly (workbench/ranking.h). Every value
// is a whole number of one unit; a pair is two values a <= b, the same value twice included.
//
// The search is no loop over every pair: a pair's value grows with b, so for each a the b where
// it first reaches the target is found by bisection, and the pairs of that a go outwards from
// there in order of error, the nearer of the two sides first, until one no longer enters the best
// kept. best_pairs_by_every_pair tries every pair, for the tests and the benchmark.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "series/uint128.h"
#include "workbench/ranking.h"

namespace workbench {

enum class PairKind { series, parallel };

struct PairQuery {
  std::span<const series::Uint128> values;  // increasing, each below 2^72
  series::Uint128 target;                   // above 0, below 2^72
  PairKind kind = PairKind::series;
};

// The pair of values[first] and values[second] (first <= second), ranked.
[[nodiscard]] Ranked ranked_pair(const PairQuery& query, std::size_t first, std::size_t second);

[[nodiscard]] std::vector<Ranked> best_pairs(const PairQuery& query, std::size_t count);
[[nodiscard]] std::vector<Ranked> best_pairs_by_every_pair(const PairQuery& query,
                                                           std::size_t count);

// The pair's value in ohms, the values being in units of 10^unit: to 6 significant figures,
// rounded half up ("687.5", "4900").
[[nodiscard]] std::string pair_value_text(const PairQuery& query, const Ranked& pair, int unit);

// Whether the pair's value lies below the target.
[[nodiscard]] bool below_target(const Ranked& pair);

}  // namespace workbench
