// Compiled twice: once against the tool's own libraries, once against their software-arithmetic
// copy, with TAVRIMEL_SWEEP_FORM naming the namespace each build fills.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <string_view>

#include "dialogue/entry.h"
#include "dialogue/fast_result_lines.h"
#include "dialogue/reference/result_lines.h"
#include "dialogue/result_line_rules.h"
#include "series/bracket.h"
#include "series/extended.h"
#include "series/fast_bracket.h"
#include "series/number_text.h"
#include "series/reference/bracket_search.h"
#include "series/reference/notation.h"
#include "series/series_table.h"
#include "sweep/forms.h"

#ifndef TAVRIMEL_SWEEP_FORM
#error "TAVRIMEL_SWEEP_FORM must name the form this build fills"
#endif

namespace sweep::TAVRIMEL_SWEEP_FORM {
namespace {

// Answers questions about one value, resistance or entry for the sweeps, so that two builds of the
// same code can be compared from outside. The reference answers come from the const tables below;
// the fast answers come from this form's own changeable copies, sweep_e96 and sweep_e24.
// check_fast takes both paths for one value and compares brackets by bits and lines by text. The
// only state that changes after start-up is one threshold in sweep_e96, so
// plant_off_by_one_threshold must not run while other threads are using the fast functions.
const series::SeriesTables tables = series::reference::load_series();

// The fast tables this form's sweep functions use: copies of the tool's, so that one threshold
// can be moved on purpose (plant_off_by_one_threshold).
series::FastSeriesTable sweep_e96 = series::fast_table(series::Series::e96);
series::FastSeriesTable sweep_e24 = series::fast_table(series::Series::e24);

const series::FastSeriesTable& sweep_table(series::Series series) {
  return series == series::Series::e96 ? sweep_e96 : sweep_e24;
}

// The E96 bucket whose change makes 4750 ohms the lower neighbour.
series::FastBucket& planted_bucket() {
  // The wanted bucket has 4750 as the lower neighbour from its edge on and another value below it.
  // Moving the edge leaves both slot indices alone, so a later call finds the same bucket again.
  for (series::FastBucket& bucket : sweep_e96.buckets) {
    if (bucket.edge != 0xFFFF'FFFFU && sweep_e96.slots.at(bucket.from_edge).lower == 4750.0F &&
        sweep_e96.slots.at(bucket.below_edge).lower != 4750.0F) {
      return bucket;
    }
  }
  return sweep_e96.buckets.front();  // not reached: 4750 is an E96 value
}

// Compares bit patterns because == on floats would take 0.0 and -0.0 as equal, and a NaN as
// different from itself.
bool same_bits(const series::Bracket& a, const series::Bracket& b) {
  const auto bits = [](const series::Bracket& x) {
    return std::array<std::uint32_t, 5>{
        std::bit_cast<std::uint32_t>(x.lower), std::bit_cast<std::uint32_t>(x.upper),
        std::bit_cast<std::uint32_t>(x.below_pct), std::bit_cast<std::uint32_t>(x.above_pct),
        std::bit_cast<std::uint32_t>(x.closest)};
  };
  return bits(a) == bits(b);
}

// The line as series_line_text gives it and CR LF, appended at out; returns the new end.
char* append_reference_line(series::Series series, float desired_value,
                            const series::Bracket& bracket, char* out) {
  const dialogue::reference::LineText line =
      dialogue::reference::series_line_text(series, desired_value, bracket);
  // Nothing is checked against the end of the buffer: the caller must have room for the line and
  // two more characters. No terminating null is written.
  std::memcpy(out, line.view().data(), line.size());
  out += line.size();
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

// Whether write_number_text_cut takes the reference for the deviation's lifted value, as
// deviation_text lifts it.
bool cut_by_reference(float deviation) {
  // The range is half-open, and the test is negated as a whole so that a NaN, which fails both
  // comparisons, counts as taking the reference.
  const float lifted = dialogue::line_rules::lifted_deviation(deviation);
  return !(lifted >= dialogue::cut_first && lifted < dialogue::cut_end);
}

SeriesAnswer answer_of(const series::Bracket& bracket, float desired_value) {
  SeriesAnswer answer;
  // The order must stay that of bracket_bits in forms.h: lower, upper, below_pct, above_pct,
  // closest.
  answer.bracket_bits = {std::bit_cast<std::uint32_t>(bracket.lower),
                         std::bit_cast<std::uint32_t>(bracket.upper),
                         std::bit_cast<std::uint32_t>(bracket.below_pct),
                         std::bit_cast<std::uint32_t>(bracket.above_pct),
                         std::bit_cast<std::uint32_t>(bracket.closest)};
  answer.exact = series::is_exact_match(desired_value, bracket.closest);
  // The line shows the deviations only when the closest value is no exact match.
  if (!answer.exact) {
    // The strings copy the characters within the statement, so no view of the returned text
    // outlives it. For an exact match both stay empty.
    answer.below_text = dialogue::reference::deviation_text(bracket.below_pct).view();
    answer.above_text = dialogue::reference::deviation_text(bracket.above_pct).view();
  }
  return answer;
}

}  // namespace

ValueAnswer answer_for(float desired_value) {
  // The scale depends on the desired value alone, so one computation serves both series.
  const float scale = series::reference::decade_scale(desired_value);
  ValueAnswer answer;
  answer.e96 = answer_of(series::reference::find_bracket(tables.e96_table, desired_value, scale),
                         desired_value);
  answer.e24 = answer_of(series::reference::find_bracket(tables.e24_table, desired_value, scale),
                         desired_value);
  return answer;
}

EntryAnswer parse(std::string_view entry) {
  const dialogue::ParseOutcome outcome = dialogue::parse_entry(entry);
  EntryAnswer answer;
  answer.kind = static_cast<int>(outcome.kind);
  // Any other kind leaves value_bits at 0, so two refused entries compare equal exactly when their
  // kinds do.
  if (outcome.kind == dialogue::ParseKind::accepted) {
    answer.value_bits = std::bit_cast<std::uint32_t>(outcome.desired_value);
  }
  return answer;
}

std::string result_lines(float desired_value) {
  const float scale = series::reference::decade_scale(desired_value);
  std::string lines;
  for (const series::Series series : {series::Series::e96, series::Series::e24}) {
    lines += dialogue::reference::series_line_text(
                 series, desired_value,
                 series::reference::find_bracket(tables.of(series), desired_value, scale))
                 .view();
    lines += '\n';
  }
  return lines;
}

std::string notations(float resistance) {
  std::string texts(series::reference::format_e96(resistance).view());
  texts += ' ';
  texts += series::reference::format_e24(resistance).view();
  return texts;
}

std::string number_text(float x) {
  return std::string(series::number_text(x).view());
}

FastCheck check_fast(float desired_value) {
  const float scale = series::reference::decade_scale(desired_value);
  FastCheck check;
  // Starting from the opposite infinities lets the first shown deviation replace both, with no
  // special case for it.
  check.smallest_shown = std::numeric_limits<float>::infinity();
  check.largest_shown = -std::numeric_limits<float>::infinity();
  // Room for two lines of full capacity, each with its CR LF: 2 * (capacity + 2) = 2 * capacity +
  // 4.
  std::array<char, 2 * dialogue::reference::LineText::capacity + 4> expected{};
  char* expected_end = expected.data();
  for (const series::Series series : {series::Series::e96, series::Series::e24}) {
    const series::Bracket reference =
        series::reference::find_bracket(tables.of(series), desired_value, scale);
    const series::Bracket fast = series::fast_find_bracket(sweep_table(series), desired_value);
    (series == series::Series::e96 ? check.e96_bracket_differs : check.e24_bracket_differs) =
        !same_bits(reference, fast);
    // Keeps the start of this series' line, since the append moves expected_end past it.
    char* const line = expected_end;
    expected_end = append_reference_line(series, desired_value, reference, expected_end);
    // The deviations are shown unless the line says "exact match)" after the "(" at 27.
    if (line[28] != 'e') {
      // Each series is judged by its own line, so cut_by_reference ends between 0 and 4: two
      // deviations for each line that shows them.
      for (const float deviation : {reference.below_pct, reference.above_pct}) {
        check.smallest_shown = std::min(check.smallest_shown, deviation);
        check.largest_shown = std::max(check.largest_shown, deviation);
        check.cut_by_reference += cut_by_reference(deviation) ? 1 : 0;
      }
    }
  }
  std::array<char, dialogue::result_lines_capacity> written{};
  // The tables are passed in explicitly, so a planted threshold reaches the lines as well as the
  // brackets. The CR LF has to match what append_reference_line adds.
  const char* const written_end = dialogue::for_tests::write_result_lines(
      sweep_e96, sweep_e24, desired_value, "\r\n", written.data());
  // Only the written parts are compared, lengths included; the zero fill behind them plays no
  // part. One flag covers both lines.
  check.lines_differ =
      std::string_view(expected.data(), static_cast<std::size_t>(expected_end - expected.data())) !=
      std::string_view(written.data(), static_cast<std::size_t>(written_end - written.data()));
  return check;
}

std::string fast_result_lines(float desired_value) {
  std::array<char, dialogue::result_lines_capacity> written{};
  const char* const end = dialogue::for_tests::write_result_lines(
      sweep_e96, sweep_e24, desired_value, "\n", written.data());
  return {written.data(), static_cast<std::size_t>(end - written.data())};
}

bool cut_differs(float x) {
  std::array<char, 4> cut{};
  const std::size_t size = dialogue::write_number_text_cut(x, cut.data());
  series::ShortText reference = series::unsigned_number_text(x);
  // The cut gives at most four characters, so a reference text "12.345" is compared as "12.3". A
  // shorter text must agree in length too.
  reference.truncate(cut.size());
  return std::string_view(cut.data(), size) != reference.view();
}

std::uint32_t planted_threshold() {
  // Reads the edge as it stands now: after planting, this is the moved threshold, so a caller that
  // wants the original must ask first.
  return planted_bucket().edge;
}

void plant_off_by_one_threshold() {
  // Adding one to the bits of a positive finite single gives the next single up, as 0x40000000
  // (2.0) becomes 0x40000001. The single at the old threshold then falls on the lower side. Each
  // call moves the edge one further, and nothing here moves it back.
  ++planted_bucket().edge;
}

}  // namespace sweep::TAVRIMEL_SWEEP_FORM
