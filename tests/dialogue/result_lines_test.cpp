/*
 * Pins the reference text of result lines to literal strings: the deviation alone, then whole
 * lines, then a value whose notation is the word error. The whole-line test follows the path of an
 * entry, in which parse_entry gives the value, decade_scale its scale, find_bracket the neighbours
 * and series_line_text the line. The scale must come from the same value that is searched for.
 */
#include "dialogue/reference/result_lines.h"

#include <gtest/gtest.h>

#include "dialogue/entry.h"
#include "dialogue/result_line_cases.h"
#include "series/bracket.h"
#include "series/reference/bracket_search.h"

namespace dialogue {
using reference::deviation_text;
using reference::LineText;
using reference::series_line_text;
namespace {

using series::Series;

TEST(DeviationText, IsLiftedThenCutToFourCharacters) {
  struct Case {
    float deviation;
    const char* text;
  };
  // 15.295926 is cut to 15.2, not rounded to 15.3. 0.9999002 would be cut to 0.99, but the lift
  // before the cut carries it to 1.
  const Case cases[] = {
      {1.0416666F, "1.04"}, {1.4583334F, "1.45"}, {15.295926F, "15.2"}, {0.4545455F, "0.45"},
      {0.076864F, "0.07"},  {0.0021073F, "0.00"}, {0.9999002F, "1"},    {0.19989999F, "0.2"},
      {6.25F, "6.25"},      {0, "0.00"},          {-0.0F, "0.00"},      {99.99F, "99.9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(deviation_text(c.deviation).view(), c.text) << c.deviation;
  }
}

TEST(SeriesLineText, FullLinesForTypedEntries) {
  const series::SeriesTables tables = series::reference::load_series();
  for (const testing::ResultLineCase& c : testing::result_line_cases) {
    const ParseOutcome outcome = parse_entry(c.entry);
    ASSERT_EQ(outcome.kind, ParseKind::accepted) << c.entry;
    const float value = outcome.desired_value;
    const float scale = series::reference::decade_scale(value);
    const bool is_e96 = c.line.substr(8, 3) == "E96";
    const series::Bracket bracket = series::reference::find_bracket(
        tables.of(is_e96 ? Series::e96 : Series::e24), value, scale);
    const LineText text = series_line_text(is_e96 ? Series::e96 : Series::e24, value, bracket);
    const std::string_view line = text.view();
    EXPECT_EQ(line, c.line) << c.entry;
    // The label up to the blank after the equals sign takes 20 characters, which leaves seven for
    // the notation and its padding.
    EXPECT_EQ(line.find('('), 27U) << c.entry;
  }
}

TEST(SeriesLineText, ALongerNotationPushesTheParenthesisOut) {
  // No series value has such a notation; the line simply grows rather than losing characters.
  const series::Bracket bracket{1e9F, 1e9F, 0, 0, 1e9F};
  EXPECT_EQ(series_line_text(Series::e96, 1e9F, bracket).view(),
            "Closest E96 value = error  (exact match)");
}

}  // namespace
}  // namespace dialogue
