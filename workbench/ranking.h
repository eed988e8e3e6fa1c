// The order of the workbench's results, and the best few kept while a search runs. A result's
// error is a rational, error_numerator / (error_denominator * c) for a positive c that one query
// shares (the target, or Vout), so two are compared by cross-multiplying, exactly. Equal errors
// go by two ties, each the smaller first: a pair's are whether its value lies above the target
// (below first) and its first value; a divider's its total R1 + R2 and whether Vout' lies above.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "series/uint128.h"
#include "workbench/wide_uint.h"

namespace workbench {

struct Ranked {
  Wide error_numerator;
  Wide error_denominator;
  series::Uint128 first_tie;
  series::Uint128 second_tie;
  // The indices of the two values in the set: a and b of a pair, R1 and R2 of a divider.
  std::uint32_t first = 0;
  std::uint32_t second = 0;
};

// Which side of its aim a result lies, as a tie: below before above.
inline constexpr std::uint32_t lies_below = 0;
inline constexpr std::uint32_t lies_above = 1;

// A value as wide as the errors' products.
[[nodiscard]] constexpr Wide wide4(series::Uint128 x) {
  return wide<4>(x);
}

// Whether x goes before y.
[[nodiscard]] inline bool ranks_before(const Ranked& x, const Ranked& y) {
  const Wide left = x.error_numerator * y.error_denominator;
  const Wide right = y.error_numerator * x.error_denominator;
  if (left != right) {
    return left < right;
  }
  if (x.first_tie != y.first_tie) {
    return x.first_tie < y.first_tie;
  }
  return x.second_tie < y.second_tie;
}

// The best count results offered, best first.
class BestResults {
 public:
  explicit BestResults(std::size_t count) : count_(count) { best_.reserve(count + 1); }

  // Keeps candidate if it is among the best so far; returns whether it is.
  bool offer(const Ranked& candidate) {
    if (best_.size() == count_ && (count_ == 0 || !ranks_before(candidate, best_.back()))) {
      return false;
    }
    best_.insert(std::upper_bound(best_.begin(), best_.end(), candidate, ranks_before), candidate);
    if (best_.size() > count_) {
      best_.pop_back();
    }
    return true;
  }

  [[nodiscard]] const std::vector<Ranked>& best() const { return best_; }

 private:
  std::size_t count_;
  std::vector<Ranked> best_;
};

// Offers results the candidates of one first value, from the indices begin <= i < end, whose
// errors grow both ways from split (the first index at or past the target): the nearer of the two
// sides first, until one no longer enters the best kept, since every one after it on either side
// ranks after it too. rank_at(i) gives the candidate of index i.
template <typename RankAt>
void offer_outwards(BestResults& results, std::size_t begin, std::size_t split, std::size_t end,
                    RankAt rank_at) {
  std::size_t lower = split;  // the next below is lower - 1
  std::size_t upper = split;  // the next above
  std::optional<Ranked> below;
  std::optional<Ranked> above;
  const auto take_below = [&] {
    below = lower > begin ? std::optional<Ranked>(rank_at(--lower)) : std::nullopt;
  };
  const auto take_above = [&] {
    above = upper < end ? std::optional<Ranked>(rank_at(upper++)) : std::nullopt;
  };
  take_below();
  take_above();
  while (below || above) {
    const bool from_below = below && (!above || ranks_before(*below, *above));
    if (!results.offer(from_below ? *below : *above)) {
      return;
    }
    if (from_below) {
      take_below();
    } else {
      take_above();
    }
  }
}

// The error of result in percent, signed ("-0.331", "+1.10"; "0" for none): 3 significant
// figures, rounded half up, of the exact error, error_numerator / (error_denominator *
// shared_factor).
[[nodiscard]] std::string error_text(const Ranked& result, const Wide& shared_factor, bool below);

}  // namespace workbench
