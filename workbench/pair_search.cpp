#include "workbench/pair_search.h"

#include <cstddef>
#include <string>
#include <vector>

#include "workbench/exact_decimal.h"

namespace workbench {
namespace {

// Whether the pair of a and b makes at least the target.
bool reaches_target(const PairQuery& query, series::Uint128 a, series::Uint128 b) {
  if (query.kind == PairKind::series) {
    return a + b >= query.target;
  }
  return wide4(a) * wide4(b) >= wide4(query.target) * wide4(a + b);
}

// The first index from begin on whose value, as b to a, reaches the target; values.size() when
// none does.
std::size_t first_reaching(const PairQuery& query, std::size_t a, std::size_t begin) {
  std::size_t low = begin;
  std::size_t high = query.values.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (reaches_target(query, query.values[a], query.values[middle])) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

}  // namespace

Ranked ranked_pair(const PairQuery& query, std::size_t first, std::size_t second) {
  const series::Uint128 a = query.values[first];
  const series::Uint128 b = query.values[second];
  Ranked ranked;
  ranked.first = static_cast<std::uint32_t>(first);
  ranked.second = static_cast<std::uint32_t>(second);
  ranked.second_tie = a;
  if (query.kind == PairKind::series) {
    const series::Uint128 made = a + b;
    const bool below = made < query.target;
    ranked.error_numerator = wide4(below ? query.target - made : made - query.target);
    ranked.error_denominator = wide4(1);
    ranked.first_tie = below ? lies_below : lies_above;
    return ranked;
  }
  // a b / (a + b) - t = (a b - t (a + b)) / (a + b)
  const Wide product = wide4(a) * wide4(b);
  const Wide target_sum = wide4(query.target) * wide4(a + b);
  ranked.error_numerator = distance(product, target_sum);
  ranked.error_denominator = wide4(a + b);
  ranked.first_tie = product < target_sum ? lies_below : lies_above;
  return ranked;
}

std::vector<Ranked> best_pairs(const PairQuery& query, std::size_t count) {
  BestResults results(count);
  const std::size_t size = query.values.size();
  for (std::size_t a = 0; a < size; ++a) {
    // b from a on: below split the pair stays under the target, from split on it reaches it.
    const std::size_t split = first_reaching(query, a, a);
    offer_outwards(results, a, split, size,
                   [&](std::size_t b) { return ranked_pair(query, a, b); });
  }
  return results.best();
}

std::vector<Ranked> best_pairs_by_every_pair(const PairQuery& query, std::size_t count) {
  BestResults results(count);
  for (std::size_t a = 0; a < query.values.size(); ++a) {
    for (std::size_t b = a; b < query.values.size(); ++b) {
      results.offer(ranked_pair(query, a, b));
    }
  }
  return results.best();
}

std::string pair_value_text(const PairQuery& query, const Ranked& pair, int unit) {
  constexpr int shown_figures = 6;
  const series::Uint128 a = query.values[pair.first];
  const series::Uint128 b = query.values[pair.second];
  if (query.kind == PairKind::series) {
    return rounded_text(wide<8>(a + b), wide<8>(1), unit, shown_figures, false);
  }
  return rounded_text(wide<8>(a) * wide<8>(b), wide<8>(a + b), unit, shown_figures, false);
}

bool below_target(const Ranked& pair) {
  return pair.first_tie == lies_below;
}

}  // namespace workbench
