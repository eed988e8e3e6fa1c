// Compiled twice: once against the tool's own libraries, once against their software-arithmetic
// copy, with TAVRIMEL_SWEEP_FORM naming the namespace each build fills.
#include <bit>

#include "dialogue/entry.h"
#include "dialogue/result_lines.h"
#include "series/bracket.h"
#include "series/notation.h"
#include "series/number_text.h"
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
    answer.below_text = dialogue::deviation_text(bracket.below_pct).view();
    answer.above_text = dialogue::deviation_text(bracket.above_pct).view();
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
  std::string lines;
  for (const series::Series series : {series::Series::e96, series::Series::e24}) {
    lines +=
        dialogue::series_line_text(series, desired_value,
                                   series::find_bracket(tables.of(series), desired_value, scale))
            .view();
    lines += '\n';
  }
  return lines;
}

std::string notations(float resistance) {
  std::string texts(series::format_e96(resistance).view());
  texts += ' ';
  texts += series::format_e24(resistance).view();
  return texts;
}

std::string number_text(float x) {
  return std::string(series::number_text(x).view());
}

}  // namespace sweep::TAVRIMEL_SWEEP_FORM
