#include "dialogue/result_lines.h"

#include <cstddef>
#include <string_view>

#include "dialogue/console.h"
#include "series/extended.h"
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

std::string_view label_of(Series series) {
  return series == Series::e96 ? "Closest E96 value = " : "Closest E24 value = ";
}

std::string notation_of(Series series, float resistance) {
  return series == Series::e96 ? series::format_e96(resistance) : series::format_e24(resistance);
}

}  // namespace

std::string deviation_text(float deviation) {
  const float lifted = store(widen(deviation) + widen(percent_offset));
  std::string text = series::number_text(lifted).substr(1);
  if (text.size() > deviation_width) {
    text.resize(deviation_width);
  }
  return text;
}

std::string series_line_text(Series series, float desired_value, const series::Bracket& bracket) {
  const std::string closest = notation_of(series, bracket.closest);
  std::string line(label_of(series));
  line += closest;
  if (closest.size() < notation_width) {
    line.append(notation_width - closest.size(), ' ');
  }
  line += '(';
  if (series::is_exact_match(desired_value, bracket.closest)) {
    line += "exact match)";
    return line;
  }
  line += '-';
  line += deviation_text(bracket.below_pct);
  line += "%=";
  line += notation_of(series, bracket.lower);
  line += ",+";
  line += deviation_text(bracket.above_pct);
  line += "%=";
  line += notation_of(series, bracket.upper);
  line += ')';
  return line;
}

void print_series_line(Series series, float desired_value, const series::Bracket& bracket) {
  write_line(series_line_text(series, desired_value, bracket));
}

}  // namespace dialogue
