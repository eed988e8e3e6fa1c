// Compiled twice: once against the tool's own libraries, once against their software-arithmetic
// copy, with TAVRIMEL_SWEEP_FORM naming the namespace each build fills.
#include <bit>

#include "dialogue/entry.h"
#include "dialogue/result_lines.h"
#include "series/bracket.h"
#include "series/notation.h"
#include "series/series_table.h"
#include "sweep/forms.h"

#ifndef TAVRIMEL_SWEEP_FORM
#error "TAVRIMEL_SWEEP_FORM must name the form this build fills"
#endif

namespace sweep::TAVRIMEL_SWEEP_FORM {
namespace {

const series::SeriesTables tables = series::load_series();

SeriesAnswer answer_of(const series::Bracket& bracket, float desired_value) {
  SeriesAnswer answer;
  answer.bracket_bits = {std::bit_cast<std::uint32_t>(bracket.lower),
                         std::bit_cast<std::uint32_t>(bracket.upper),
                         std::bit_cast<std::uint32_t>(bracket.below_pct),
                         std::bit_cast<std::uint32_t>(bracket.above_pct),
                         std::bit_cast<std::uint32_t>(bracket.closest)};
  answer.exact = series::is_exact_match(desired_value, bracket.closest);
  // The line shows the deviations only when the closest value is no exact match.
  if (!answer.exact) {
    answer.below_text = dialogue::deviation_text(bracket.below_pct);
    answer.above_text = dialogue::deviation_text(bracket.above_pct);
  }
  return answer;
}

}  // namespace

ValueAnswer answer_for(float desired_value) {
  const float scale = series::decade_scale(desired_value);
  ValueAnswer answer;
  answer.e96 =
      answer_of(series::find_bracket(tables.e96_table, desired_value, scale), desired_value);
  answer.e24 =
      answer_of(series::find_bracket(tables.e24_table, desired_value, scale), desired_value);
  return answer;
}

EntryAnswer parse(std::string_view entry) {
  const dialogue::ParseOutcome outcome = dialogue::parse_entry(entry);
  EntryAnswer answer;
  answer.kind = static_cast<int>(outcome.kind);
  if (outcome.kind == dialogue::ParseKind::accepted) {
    answer.value_bits = std::bit_cast<std::uint32_t>(outcome.desired_value);
  }
  return answer;
}

std::string result_lines(float desired_value) {
  const float scale = series::decade_scale(desired_value);
  std::string lines =
      dialogue::series_line_text(dialogue::Series::e96, desired_value,
                                 series::find_bracket(tables.e96_table, desired_value, scale));
  lines += '\n';
  lines += dialogue::series_line_text(dialogue::Series::e24, desired_value,
                                      series::find_bracket(tables.e24_table, desired_value, scale));
  lines += '\n';
  return lines;
}

std::string notations(float resistance) {
  return series::format_e96(resistance) + " " + series::format_e24(resistance);
}

std::string number_text(float x) {
  return series::number_text(x);
}

}  // namespace sweep::TAVRIMEL_SWEEP_FORM
