/*
 * Builds one result line left to right in a fixed buffer: label, closest notation, padding, then
 * either the exact-match text or both neighbours with their deviations. The search is done
 * beforehand; the bracket supplies the values and the percentages.
 */
#include "dialogue/reference/result_lines.h"

#include "dialogue/result_line_rules.h"
#include "series/bracket_rules.h"
#include "series/number_text.h"
#include "series/reference/notation.h"
#include "series/series_table.h"

namespace dialogue::reference {
namespace {

using series::Series;

series::ShortText notation_of(Series series, float resistance) {
  return series::reference::format_series_value(
      series::figures_of(series::every_series[series::position_of(series)].table), resistance);
}

}  // namespace

series::ShortText deviation_text(float deviation) {
  series::ShortText text = series::unsigned_number_text(line_rules::lifted_deviation(deviation));
  text.truncate(line_rules::deviation_width);
  return text;
}

LineText series_line_text(Series series, float desired_value, const series::Bracket& bracket) {
  const bool exact = series::is_exact_match(desired_value, bracket.closest);
  // closest is one of the neighbours, so its notation is theirs; each is formed once.
  const bool closest_is_lower = bracket.closest == bracket.lower;
  // On an exact match the line names only the closest value, so the other notation stays empty and
  // is never read.
  const series::ShortText lower =
      exact && !closest_is_lower ? series::ShortText{} : notation_of(series, bracket.lower);
  const series::ShortText upper =
      exact && closest_is_lower ? series::ShortText{} : notation_of(series, bracket.upper);
  const series::ShortText& closest = closest_is_lower ? lower : upper;
  LineText line;
  line.append(line_rules::label_of(series));
  line.append(closest);
  // The sizes are unsigned: without this test a notation longer than the width would make the
  // subtraction wrap. 4.75K gets two blanks.
  if (closest.size() < line_rules::closest_width) {
    line.append(line_rules::closest_width - closest.size(), ' ');
  }
  line.push_back(line_rules::opening);
  if (exact) {
    line.append(line_rules::exact_match);
    return line;
  }
  // The signs come from the fixed pieces: this minus, and the plus inside between.
  line.push_back(line_rules::below_sign);
  line.append(deviation_text(bracket.below_pct));
  line.append(line_rules::deviation_end);
  line.append(lower);
  line.append(line_rules::between);
  line.append(deviation_text(bracket.above_pct));
  line.append(line_rules::deviation_end);
  line.append(upper);
  line.push_back(line_rules::closing);
  return line;
}

}  // namespace dialogue::reference
