// When compiling, what the colour code takes for granted of the tables and the range. Every
// decade's scale and every table's factor stands for a power of ten, which gives the multiplier's.
// And every stored value's multiplier has a colour: the power of ten grows with the value, so the
// smallest and the largest value of each series are the ones to look at. A wider range
// (series/range_rules.h) or another decade (series/bracket_rules.h) that takes a value past pink
// (10^-3) or white (10^9) stops the build here.
#include "series/colour_code.h"

#include <algorithm>

#include "series/bracket_rules.h"
#include "series/extended.h"
#include "series/series_table.h"

namespace series {
namespace {

constexpr bool every_scale_and_factor_is_a_power_of_ten() {
  for (const Decade& decade : decades) {
    if (!stands_for_power_of_ten(decade.scale)) {
      return false;
    }
  }
  return std::all_of(every_series.begin(), every_series.end(),
                     [](const PreferredSeries& preferred) {
                       return stands_for_power_of_ten(preferred.table.factor);
                     });
}
static_assert(every_scale_and_factor_is_a_power_of_ten(),
              "a decade's scale or a table's factor is no power of ten");

constexpr float smallest_stored_value(Series series) {
  const SeriesTables tables = constant_series();
  return store(scaled_mantissa(tables.of(series), 1, decades.front().scale));
}

constexpr float largest_stored_value(Series series) {
  const SeriesTables tables = constant_series();
  const SeriesTable& table = tables.of(series);
  return store(scaled_mantissa(table, table.series_count + 1, decades.back().scale));
}

constexpr bool multiplier_has_colour(Series series, float value) {
  const SignificantForm form = significant_form(series, value);
  return form.figures == significant_figures(series) &&
         form.exponent >= lowest_multiplier_exponent &&
         form.exponent <= highest_multiplier_exponent;
}

constexpr bool every_multiplier_has_colour(Series series) {
  return multiplier_has_colour(series, smallest_stored_value(series)) &&
         multiplier_has_colour(series, largest_stored_value(series));
}
static_assert(every_multiplier_has_colour(Series::e96),
              "an E96 value of the range has a multiplier that no colour names");
static_assert(every_multiplier_has_colour(Series::e24),
              "an E24 value of the range has a multiplier that no colour names");

}  // namespace
}  // namespace series
