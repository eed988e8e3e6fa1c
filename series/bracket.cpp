#include "series/bracket.h"

#include <array>
#include <cstddef>

#include "series/extended.h"

namespace series {
namespace {

struct Decade {
  float threshold;
  float scale;
};

constexpr float lowest_scale = 0.001F;
constexpr std::array<Decade, 8> decades = {{{1, 0.01F},
                                            {10, 0.1F},
                                            {100, 1},
                                            {1000, 10},
                                            {10000, 100},
                                            {100000, 1000},
                                            {1000000, 10000},
                                            {10000000, 100000}}};

// Lets a value a hair below a scaled mantissa still reach it: the inexact scales 0.001 and 0.1
// put the first mantissa of their decade just above 0.1 and 10.
constexpr float search_tolerance = -0.00001F;
constexpr float match_tolerance = 0.0001F;

// The preferred value in slot i under the scale, with a 64-bit significand.
Extended scaled_mantissa(const SeriesTable& table, int slot, float scale) {
  return widen(scale) * widen(table.mantissas[static_cast<std::size_t>(slot)]) *
         widen(table.factor);
}

// About how many slots pass: the count of mantissas at most value / (scale * factor). Counting
// every slot has no chain of dependent steps and no branch, and vectorises. Only a starting
// point for the exact search, so single precision serves.
int guess_passing(const SeriesTable& table, float value, float scale) {
  const float mantissa_value = value / (scale * table.factor);
  const auto first = table.mantissas.begin() + 1;
  int passing = 0;
  for (auto slot = first; slot != first + table.series_count; ++slot) {
    passing += *slot <= mantissa_value ? 1 : 0;
  }
  return passing;
}

}  // namespace

float decade_scale(float value) {
  float scale = lowest_scale;
  for (const Decade& decade : decades) {
    if (value >= decade.threshold) {
      scale = decade.scale;
    }
  }
  return scale;
}

Bracket find_bracket(const SeriesTable& table, float value, float scale) {
  // Slot i passes when its threshold lies below the value. The thresholds strictly increase
  // with i (the mantissas do, and each rounding step keeps their order, their gaps being far
  // wider than a 64-bit unit), so the passing slots are a prefix 1..k, and the lower index is k:
  // the slot a scan from 1 would stop before. A guess in single precision lands on k or next to
  // it; the exact thresholds then settle it. Slot 1 passes for every accepted value; the index
  // stays 1 even if it did not.
  const auto passes = [&](int slot) {
    return scaled_mantissa(table, slot, scale) + widen(search_tolerance) < widen(value);
  };
  int passing = guess_passing(table, value, scale);
  while (passing < table.series_count && passes(passing + 1)) {
    ++passing;
  }
  while (passing > 0 && !passes(passing)) {
    --passing;
  }
  const int lower_index = passing > 1 ? passing : 1;

  return bracket_between(store(scaled_mantissa(table, lower_index, scale)),
                         store(scaled_mantissa(table, lower_index + 1, scale)), value);
}

bool is_exact_match(float value, float closest) {
  return widen(value) + widen(-match_tolerance) < widen(closest) &&
         widen(value) + widen(match_tolerance) > widen(closest);
}

}  // namespace series
