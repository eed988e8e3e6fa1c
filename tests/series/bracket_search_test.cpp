// The search for the lower neighbour starts from a single-precision guess and lets the exact
// thresholds settle it, instead of testing each slot. These tests hold it to the plain rule:
// test every slot in order, and the last one whose threshold lies below the value is the lower
// index. The dialogue searches E96 and E24; the web page's series answers all seven series, so
// every table is searched here.
#include "series/reference/bracket_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "series/bracket.h"
#include "series/bracket_rules.h"
#include "series/extended.h"
#include "series/range_rules.h"

namespace series {
namespace {

using reference::decade_index;
using reference::decade_scale;
using reference::find_bracket;
using reference::lower_slot;

constexpr float lowest_value = lowest_resistance;
constexpr float highest_value = highest_resistance;

// The plain rule: every slot in order, the last that passes is the lower index (1 if none).
int scanned_lower_index(const SeriesTable& table, float value, float scale) {
  int lower_index = 1;
  for (int slot = 1; slot <= table.series_count; ++slot) {
    if (slot_passes(table, slot, scale, value)) {
      lower_index = slot;
    }
  }
  return lower_index;
}

// Every preferred value of every series in every decade, as the search forms it, with its float
// neighbours a few units away, and the same around each threshold; then a spread of values.
std::vector<float> probe_values() {
  std::vector<float> values = {lowest_value, highest_value};
  for (const PreferredSeries& preferred : every_series) {
    const SeriesTable* table = &preferred.table;
    for (const Decade& decade : decades) {
      const float scale = decade.scale;
      for (int slot = 1; slot <= table->series_count + 1; ++slot) {
        const Extended mantissa = scaled_mantissa(*table, slot, scale);
        for (const float centre : {store(mantissa), store(slot_bound(*table, slot, scale))}) {
          float below = centre;
          float above = centre;
          values.push_back(centre);
          for (int step = 0; step < 4; ++step) {
            below = std::nextafter(below, 0.0F);
            above = std::nextafter(above, highest_value * 2);
            values.push_back(below);
            values.push_back(above);
          }
        }
      }
    }
  }
  std::uint64_t state = 12345;
  for (int i = 0; i < 200000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const double fraction = static_cast<double>(state >> 11) / 9007199254740992.0;
    values.push_back(static_cast<float>(0.1 * std::pow(10.0, 9.0 * fraction)));
  }
  return values;
}

TEST(BracketSearch, ThresholdsStrictlyIncreaseUnderEveryScale) {
  for (const PreferredSeries& preferred : every_series) {
    const SeriesTable* table = &preferred.table;
    for (const Decade& decade : decades) {
      const float scale = decade.scale;
      for (int slot = 1; slot < table->series_count; ++slot) {
        EXPECT_LT(slot_bound(*table, slot, scale), slot_bound(*table, slot + 1, scale))
            << "slot " << slot << " scale " << scale;
      }
    }
  }
}

TEST(BracketSearch, GuessAndSettleFindsTheSameNeighboursAsTheFullScan) {
  std::size_t checked = 0;
  for (const float value : probe_values()) {
    if (!(value >= lowest_value && value <= highest_value)) {
      continue;
    }
    const float scale = decade_scale(value);
    for (const PreferredSeries& preferred : every_series) {
      const SeriesTable* table = &preferred.table;
      const int index = scanned_lower_index(*table, value, scale);
      ASSERT_EQ(lower_slot(*table, value, scale), index)
          << std::hexfloat << value << " " << preferred.name;
      const Bracket bracket = find_bracket(*table, value, scale);
      ASSERT_EQ(bracket.lower, store(scaled_mantissa(*table, index, scale)))
          << std::hexfloat << value << " count " << table->series_count;
      ASSERT_EQ(bracket.upper, store(scaled_mantissa(*table, index + 1, scale)))
          << std::hexfloat << value << " count " << table->series_count;
      ++checked;
    }
  }
  EXPECT_GT(checked, std::size_t{1400000});
}

// Each decade from its start, which belongs to it, up to the float below the next one's.
TEST(BracketSearch, DecadeIndexAndScaleFollowTheDecades) {
  for (std::size_t d = 0; d < decades.size(); ++d) {
    const float start = decades.at(d).start;
    EXPECT_EQ(decade_index(start), static_cast<int>(d)) << start;
    EXPECT_EQ(decade_scale(start), decades.at(d).scale) << start;
    if (d > 0) {
      const float below = std::nextafter(start, 0.0F);
      EXPECT_EQ(decade_index(below), static_cast<int>(d) - 1) << std::hexfloat << below;
      EXPECT_EQ(decade_scale(below), decades.at(d - 1).scale) << std::hexfloat << below;
    }
  }
  EXPECT_EQ(decade_index(highest_value), decade_count - 1);
}

}  // namespace
}  // namespace series
