#include "dialogue/series_answers.h"

#include <cstddef>
#include <optional>
#include <string_view>

#include "dialogue/reference/result_lines.h"
#include "dialogue/typed_entry.h"
#include "series/bracket.h"
#include "series/bracket_rules.h"
#include "series/reference/bracket_search.h"
#include "series/reference/notation.h"

namespace dialogue {
namespace {

// A deviation cut as the result line cuts it, less a point that the cut leaves last: the coarse
// series' deviations reach 100% and more (4.8k is 108.33% below 10K in E3), whose first four
// characters end on the point. The dialogue's own deviations stay under 16%, so their cut never
// ends there and the E96 and E24 rows are the line's texts unchanged.
series::ShortText shown_deviation(float deviation) {
  series::ShortText text = reference::deviation_text(deviation);
  const std::string_view cut = text.view();
  if (!cut.empty() && cut.back() == '.') {
    text.truncate(cut.size() - 1);
  }
  return text;
}

// The bracket of value in table by the reference search, with the decade and the slot below.
struct Found {
  float scale = 0;
  int lower = 0;
  series::Bracket bracket;
};

Found found_in(const series::SeriesTable& table, float value) {
  Found found;
  found.scale = series::reference::decade_scale(value);
  found.lower = series::reference::lower_slot(table, value, found.scale);
  found.bracket = series::reference::bracket_from_slot(table, found.lower, value, found.scale);
  return found;
}

}  // namespace

series::ShortText closest_text(const series::PreferredSeries& preferred, float value) {
  return series::reference::format_series_value(series::figures_of(preferred.table),
                                                found_in(preferred.table, value).bracket.closest);
}

SeriesAnswer series_answer(const series::PreferredSeries& preferred, float value) {
  const series::SeriesTable& table = preferred.table;
  const auto [scale, lower, bracket] = found_in(table, value);
  const bool closest_is_lower = bracket.closest == bracket.lower;
  const int figures = series::figures_of(table);
  const auto notation = [&](float r) { return series::reference::format_series_value(figures, r); };

  SeriesAnswer answer;
  answer.series = preferred.name;
  answer.tolerance_per_mille = preferred.tolerance_per_mille;
  answer.closest = notation(bracket.closest);
  answer.exact = series::is_exact_match(value, bracket.closest);
  if (!answer.exact) {
    answer.lower = closest_is_lower ? answer.closest : notation(bracket.lower);
    answer.upper = closest_is_lower ? notation(bracket.upper) : answer.closest;
    answer.below = shown_deviation(bracket.below_pct);
    answer.above = shown_deviation(bracket.above_pct);
  }
  const series::ExactValue closest =
      series::exact_series_value(table, closest_is_lower ? lower : lower + 1, scale);
  answer.low = series::scaled_per_mille(closest, -preferred.tolerance_per_mille);
  answer.high = series::scaled_per_mille(closest, preferred.tolerance_per_mille);
  return answer;
}

SeriesAnswers series_answers(std::span<char> typed_line) {
  const std::optional<float> value = answered_value(typed_line);
  SeriesAnswers answers;
  if (!value) {
    return answers;
  }
  for (const series::PreferredSeries& preferred : series::every_series) {
    answers.rows.at(answers.count++) = series_answer(preferred, *value);
  }
  return answers;
}

}  // namespace dialogue
