#include "dialogue/result_lines.h"

#include <cstddef>

#include "series/extended.h"
#include "series/notation.h"
#include "series/number_text.h"

namespace dialogue {
namespace {

using series::Series;
using series::store;
using series::widen;

// Lifts a deviation held just below its decimal value back over it before the cut.
constexpr float percent_offset = 0.0001F;
constexpr std::size_t deviation_width = 4;
// The closest value's notation is padded to this width, so "(" is the 28th character.
constexpr std::size_t notation_width = 7;

void append_label(LineText& line, Series series) {
  if (series == Series::e96) {
    line.append("Closest E96 value = ");
  } else {
    line.append("Closest E24 value = ");
  }
}

series::ShortText notation_of(Series series, float resistance) {
  return series == Series::e96 ? series::format_e96(resistance) : series::format_e24(resistance);
}

}  // namespace

series::ShortText deviation_text(float deviation) {
  const float lifted = store(widen(deviation) + widen(percent_offset));
  series::ShortText text = series::unsigned_number_text(lifted);
  text.truncate(deviation_width);
  return text;
}

LineText series_line_text(Series series, float desired_value, const series::Bracket& bracket) {
  const bool exact = series::is_exact_match(desired_value, bracket.closest);
  // closest is one of the neighbours, so its notation is theirs; each is formed once.
  const bool closest_is_lower = bracket.closest == bracket.lower;
  const series::ShortText lower =
      exact && !closest_is_lower ? series::ShortText{} : notation_of(series, bracket.lower);
  const series::ShortText upper =
      exact && closest_is_lower ? series::ShortText{} : notation_of(series, bracket.upper);
  const series::ShortText& closest = closest_is_lower ? lower : upper;
  LineText line;
  append_label(line, series);
  line.append(closest);
  if (closest.size() < notation_width) {
    line.append(notation_width - closest.size(), ' ');
  }
  line.push_back('(');
  if (exact) {
    line.append("exact match)");
    return line;
  }
  line.push_back('-');
  line.append(deviation_text(bracket.below_pct));
  line.append("%=");
  line.append(lower);
  line.append(",+");
  line.append(deviation_text(bracket.above_pct));
  line.append("%=");
  line.append(upper);
  line.push_back(')');
  return line;
}

}  // namespace dialogue
