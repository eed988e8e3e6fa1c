#include "series/reference/bracket_search.h"

#include <cstddef>

#include "series/bracket_rules.h"
#include "series/extended.h"

namespace series::reference {
namespace {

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

SeriesTables load_series() {
  return constant_series();
}

int decade_index(float value) {
  int index = 0;
  for (std::size_t d = 0; d < decades.size(); ++d) {
    if (value >= decades[d].start) {
      index = static_cast<int>(d);
    }
  }
  return index;
}

float decade_scale(float value) {
  return decades[static_cast<std::size_t>(decade_index(value))].scale;
}

int lower_slot(const SeriesTable& table, float value, float scale) {
  // The thresholds of slot_passes strictly increase with the slot (the mantissas do, and each
  // rounding step keeps their order, their gaps being far wider than a 64-bit unit), so the
  // passing slots are a prefix 1..k, and the lower index is k: the slot a scan from 1 would stop
  // before. A guess in single precision lands on k or next to it; the exact thresholds then
  // settle it. Slot 1 passes for every accepted value; the index stays 1 even if it did not.
  const auto passes = [&](int slot) { return slot_passes(table, slot, scale, value); };
  int passing = guess_passing(table, value, scale);
  while (passing < table.series_count && passes(passing + 1)) {
    ++passing;
  }
  while (passing > 0 && !passes(passing)) {
    --passing;
  }
  return passing > 1 ? passing : 1;
}

Bracket bracket_from_slot(const SeriesTable& table, int lower, float value, float scale) {
  return bracket_between(store(scaled_mantissa(table, lower, scale)),
                         store(scaled_mantissa(table, lower + 1, scale)), value);
}

Bracket find_bracket(const SeriesTable& table, float value, float scale) {
  return bracket_from_slot(table, lower_slot(table, value, scale), value, scale);
}

}  // namespace series::reference
