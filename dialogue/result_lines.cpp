#include "dialogue/result_lines.h"

#include <cstddef>
#include <string_view>

#include "dialogue/console.h"
#include "series/extended.h"
#include "series/fixed_text.h"
#include "series/notation.h"

namespace dialogue {
namespace {

using series::store;
using series::widen;

// Lifts a deviation held just below its decimal value back over it before the cut.
constexpr float percent_offset = 0.0001F;
constexpr std::size_t deviation_width = 4;
// The closest value's notation is padded to this width, so "(" is the 28th character.
constexpr std::size_t notation_width = 7;

// The longest line: label, three notations of at most 16 characters, two deviation texts and
// the fixed pieces, under 96.
using LineText = series::FixedText<96>;

void append_label(LineText& line, Series series) {
  if (series == Series::e96) {
    line.append("Closest E96 value = ");
  } else {
    line.append("Closest E24 value = ");
  }
}

series::ShortText notation_of(Series series, float resistance) {
  return series == Series::e96 ? series::format_e96_chars(resistance)
                               : series::format_e24_chars(resistance);
}

series::ShortText deviation_chars(float deviation) {
  const float lifted = store(widen(deviation) + widen(percent_offset));
  series::ShortText text = series::unsigned_number_chars(lifted);
  text.truncate(deviation_width);
  return text;
}

LineText line_of(Series series, float desired_value, const series::Bracket& bracket) {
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
  line.append(deviation_chars(bracket.below_pct));
  line.append("%=");
  line.append(lower);
  line.append(",+");
  line.append(deviation_chars(bracket.above_pct));
  line.append("%=");
  line.append(upper);
  line.push_back(')');
  return line;
}

}  // namespace

std::string deviation_text(float deviation) {
  return std::string(deviation_chars(deviation).view());
}

std::string series_line_text(Series series, float desired_value, const series::Bracket& bracket) {
  return std::string(line_of(series, desired_value, bracket).view());
}

void print_series_line(Series series, float desired_value, const series::Bracket& bracket) {
  write_line(line_of(series, desired_value, bracket).view());
}

}  // namespace dialogue
