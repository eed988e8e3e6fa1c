// Every series' answer to an entry: the worked examples of each kind of answer (not exact, exact,
// at the range's ends and a decade's, the rejections and the empty entry), and on the tests'
// stride through the accepted range the E96 and E24 rows against the dialogue's own result lines,
// every row's closest value against the nearest series value, and every window against the
// closest value's notation read back apart from the tool's code (support/colour_reading.h).
#include "dialogue/series_answers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialogue/fast_result_lines.h"
#include "dialogue/series_answers_json.h"
#include "series/exact_value.h"
#include "series/series_table.h"
#include "support/accepted_range.h"
#include "support/colour_reading.h"

namespace dialogue {
namespace {

using support::accepted_range::highest_bits;
using support::accepted_range::lowest_bits;
using support::accepted_range::stride;
using support::accepted_range::value_text;
using support::colour_reading::Figures;
using support::colour_reading::read_notation;

SeriesAnswers answers_of(const std::string& typed) {
  std::string bytes = typed;
  return series_answers(bytes);
}

// A row in one line: "E96 1% 4.75K (-1.04%=4.75K,+1.45%=4.87K) 4702.5..4797.5", or with
// "(exact match)".
std::string row_text(const SeriesAnswer& row) {
  const series::ExactValue percent = {static_cast<std::uint64_t>(row.tolerance_per_mille), -1};
  std::string text(row.series);
  text.append(" ").append(series::plain_text(percent).view()).append("% ");
  text.append(row.closest.view()).append(" (");
  if (row.exact) {
    text.append("exact match)");
  } else {
    text.append("-").append(row.below.view()).append("%=").append(row.lower.view());
    text.append(",+").append(row.above.view()).append("%=").append(row.upper.view()).append(")");
  }
  text.append(" ").append(series::plain_text(row.low).view());
  text.append("..").append(series::plain_text(row.high).view());
  return text;
}

std::vector<std::string> rows_of(const std::string& typed) {
  std::vector<std::string> rows;
  const SeriesAnswers answers = answers_of(typed);  // view() points into it
  for (const SeriesAnswer& row : answers.view()) {
    rows.push_back(row_text(row));
  }
  return rows;
}

TEST(SeriesAnswers, WorkedExamples) {
  struct Case {
    std::string typed;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      // Not exact anywhere: each series has its own neighbours; a deviation of 100% and more is
      // cut to four characters as the line cuts every deviation, and the point it leaves last
      // dropped.
      {"4.8k",
       {"E3 20% 4.7K (-2.08%=4.7K,+108%=10K) 3760..5640",
        "E6 20% 4.7K (-2.08%=4.7K,+41.6%=6.8K) 3760..5640",
        "E12 10% 4.7K (-2.08%=4.7K,+16.6%=5.6K) 4230..5170",
        "E24 5% 4.7K (-2.08%=4.7K,+6.25%=5.1K) 4465..4935",
        "E48 2% 4.87K (-3.33%=4.64K,+1.45%=4.87K) 4772.6..4967.4",
        "E96 1% 4.75K (-1.04%=4.75K,+1.45%=4.87K) 4702.5..4797.5",
        "E192 0.5% 4.81K (-1.04%=4.75K,+0.20%=4.81K) 4785.95..4834.05"}},
      // Exact in E96 and E192, which hold 4.75K; the others' closest around it.
      {"4.75K",
       {"E3 20% 4.7K (-1.05%=4.7K,+110%=10K) 3760..5640",
        "E6 20% 4.7K (-1.05%=4.7K,+43.1%=6.8K) 3760..5640",
        "E12 10% 4.7K (-1.05%=4.7K,+17.8%=5.6K) 4230..5170",
        "E24 5% 4.7K (-1.05%=4.7K,+7.36%=5.1K) 4465..4935",
        "E48 2% 4.64K (-2.31%=4.64K,+2.52%=4.87K) 4547.2..4732.8",
        "E96 1% 4.75K (exact match) 4702.5..4797.5",
        "E192 0.5% 4.75K (exact match) 4726.25..4773.75"}},
      // The range's ends, exact in every series.
      {"0.1",
       {"E3 20% 0.10 (exact match) 0.08..0.12", "E6 20% 0.10 (exact match) 0.08..0.12",
        "E12 10% 0.10 (exact match) 0.09..0.11", "E24 5% 0.10 (exact match) 0.095..0.105",
        "E48 2% 0.100 (exact match) 0.098..0.102", "E96 1% 0.100 (exact match) 0.099..0.101",
        "E192 0.5% 0.100 (exact match) 0.0995..0.1005"}},
      {"100M",
       {"E3 20% 100M (exact match) 80000000..120000000",
        "E6 20% 100M (exact match) 80000000..120000000",
        "E12 10% 100M (exact match) 90000000..110000000",
        "E24 5% 100M (exact match) 95000000..105000000",
        "E48 2% 100M (exact match) 98000000..102000000",
        "E96 1% 100M (exact match) 99000000..101000000",
        "E192 0.5% 100M (exact match) 99500000..100500000"}},
      // Just below a decade's edge: the closest is the next decade's first value, not exact.
      {"999.9999",
       {"E3 20% 1.0K (-53.0%=470,+0.00%=1.0K) 800..1200",
        "E6 20% 1.0K (-32.0%=680,+0.00%=1.0K) 800..1200",
        "E12 10% 1.0K (-18.0%=820,+0.00%=1.0K) 900..1100",
        "E24 5% 1.0K (-9.00%=910,+0.00%=1.0K) 950..1050",
        "E48 2% 1.00K (-4.70%=953,+0.00%=1.00K) 980..1020",
        "E96 1% 1.00K (-2.40%=976,+0.00%=1.00K) 990..1010",
        "E192 0.5% 1.00K (-1.20%=988,+0.00%=1.00K) 995..1005"}},
      // A midpoint from 100 ohms up is a true tie, and goes to the upper value (E24: 220, 240).
      {"230",
       {"E3 20% 220 (-4.34%=220,+104%=470) 176..264", "E6 20% 220 (-4.34%=220,+43.4%=330) 176..264",
        "E12 10% 220 (-4.34%=220,+17.3%=270) 198..242",
        "E24 5% 240 (-4.34%=220,+4.34%=240) 228..252",
        "E48 2% 226 (-1.73%=226,+3.04%=237) 221.48..230.52",
        "E96 1% 232 (-1.73%=226,+0.86%=232) 229.68..234.32",
        "E192 0.5% 229 (-0.43%=229,+0.86%=232) 227.855..230.145"}},
      // Blanks around and lower case, as the dialogue reads them.
      {"  2.2m ",
       {"E3 20% 2.2M (exact match) 1760000..2640000", "E6 20% 2.2M (exact match) 1760000..2640000",
        "E12 10% 2.2M (exact match) 1980000..2420000", "E24 5% 2.2M (exact match) 2090000..2310000",
        "E48 2% 2.15M (-2.27%=2.15M,+2.72%=2.26M) 2107000..2193000",
        "E96 1% 2.21M (-2.27%=2.15M,+0.45%=2.21M) 2187900..2232100",
        "E192 0.5% 2.21M (-0.90%=2.18M,+0.45%=2.21M) 2198950..2221050"}},
      // No answer: the dialogue's rejections and its end.
      {"abc", {}},
      {"0.05", {}},
      {"200M", {}},
      {"4.8kk", {}},
      {"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rows_of(c.typed), c.rows) << "\"" << c.typed << "\"";
  }
}

// The dialogue's line for a row, as the program writes it.
std::string line_of(const SeriesAnswer& row) {
  std::string closest(row.closest.view());
  closest.resize(std::max<std::size_t>(closest.size(), 7), ' ');
  std::string line("Closest ");
  line.append(row.series).append(" value = ").append(closest).append("(");
  if (row.exact) {
    return line.append("exact match)");
  }
  line.append("-").append(row.below.view()).append("%=").append(row.lower.view());
  return line.append(",+")
      .append(row.above.view())
      .append("%=")
      .append(row.upper.view())
      .append(")");
}

// The dialogue's two lines for value, E96 first.
std::array<std::string, 2> dialogue_lines(float value) {
  std::array<char, result_lines_capacity> buffer{};
  const char* const end = write_result_lines(value, "\n", buffer.data());
  const std::string_view both(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  const std::size_t first_end = both.find('\n');
  return {std::string(both.substr(0, first_end)),
          std::string(both.substr(first_end + 1, both.size() - first_end - 2))};
}

// The number a figures-digit notation or a plain decimal names, as a double: close enough to
// order series values and to find the nearest away from a tie.
double number_of(const Figures& figures) {
  return std::stod(figures.digits) * std::pow(10.0, figures.exponent);
}

// Every value of a series in every decade and the next decade's first, ascending.
std::vector<double> values_of(const series::PreferredSeries& preferred) {
  std::vector<double> values;
  const series::SeriesTable& table = preferred.table;
  for (int power = -3; power <= 5; ++power) {
    for (int slot = 1; slot <= table.series_count + 1; ++slot) {
      values.push_back(static_cast<double>(table.mantissas.at(static_cast<std::size_t>(slot))) *
                       static_cast<double>(table.factor) * std::pow(10.0, power));
    }
  }
  return values;
}

// The row of preferred for value: its closest is the nearest series value (either of two
// neighbours within a millionth of a tie), it is an exact match when that lies within 0.0001
// ohm, its neighbours are ordered and hold the closest, and its window is the
// closest value's notation read back, times 1 minus and 1 plus the tolerance, exactly.
::testing::AssertionResult holds_for(const series::PreferredSeries& preferred,
                                     const std::vector<double>& values, float value,
                                     const SeriesAnswer& row) {
  const auto fail = [&]() {
    return ::testing::AssertionFailure() << value_text(value) << " " << row_text(row) << ": ";
  };
  const auto figures = static_cast<std::size_t>(series::figures_of(preferred.table));
  const std::optional<Figures> closest = read_notation(row.closest.view(), figures);
  if (!closest) {
    return fail() << "no notation";
  }
  const auto v = static_cast<double>(value);
  std::size_t above = 0;
  while (values.at(above) < v) {
    ++above;
  }
  const double upper = values.at(above);
  const double lower = above > 0 ? values.at(above - 1) : upper;
  const double midpoint = (lower + upper) / 2;
  const double nearest = v < midpoint ? lower : upper;
  const double found = number_of(*closest);
  const bool near_tie = std::abs(v - midpoint) < 1e-6 * v;
  const auto same = [](double a, double b) { return std::abs(a - b) <= 1e-9 * b; };
  if (!same(found, nearest) && !(near_tie && (same(found, lower) || same(found, upper)))) {
    return fail() << "the nearest is " << nearest;
  }
  // An exact match lies within 0.0001 ohm, but single precision may put an entry on either side
  // of that bound: only the values away from it are held to it.
  const double distance = std::abs(v - found);
  if (std::abs(distance - 1e-4) > 1e-6 * v && row.exact != (distance < 1e-4)) {
    return fail() << "the exact match";
  }
  if (!row.exact) {
    const std::optional<Figures> low = read_notation(row.lower.view(), figures);
    const std::optional<Figures> high = read_notation(row.upper.view(), figures);
    if (!low || !high || !(number_of(*low) < number_of(*high)) ||
        !(*closest == *low || *closest == *high)) {
      return fail() << "the neighbours";
    }
  }
  // The window, from the notation's figures: each end read back as a plain decimal.
  const auto digits = static_cast<std::uint64_t>(std::stoull(closest->digits));
  const auto tolerance = static_cast<std::uint64_t>(row.tolerance_per_mille);
  const std::array<std::pair<const series::ExactValue*, std::uint64_t>, 2> ends = {{
      {&row.low, digits * (1000 - tolerance)},
      {&row.high, digits * (1000 + tolerance)},
  }};
  for (const auto& [end, whole] : ends) {
    const std::string text(series::plain_text(*end).view());
    const std::size_t significant = std::to_string(whole).size();
    const std::optional<Figures> read = read_notation(text, significant);
    if (!read || !(*read == Figures{std::to_string(whole), closest->exponent - 3}) ||
        text.find_first_not_of("0123456789.") != std::string::npos ||
        (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.'))) {
      return fail() << "the window end " << text;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(SeriesAnswers, AcrossTheRangeTheDialoguesRowsAreItsLinesAndEveryRowTheNearestValue) {
  std::array<std::vector<double>, series::preferred_series_count> values;
  for (std::size_t s = 0; s < values.size(); ++s) {
    values.at(s) = values_of(series::every_series.at(s));
  }
  std::size_t checked = 0;
  for (std::uint32_t bits = lowest_bits; bits <= highest_bits; bits += stride) {
    const auto value = std::bit_cast<float>(bits);
    const std::array<std::string, 2> lines = dialogue_lines(value);
    for (std::size_t s = 0; s < values.size(); ++s) {
      const series::PreferredSeries& preferred = series::every_series.at(s);
      const SeriesAnswer row = series_answer(preferred, value);
      ASSERT_TRUE(holds_for(preferred, values.at(s), value, row));
      ASSERT_EQ(closest_text(preferred, value).view(), row.closest.view()) << value_text(value);
      if (s == series::position_of(series::Series::e96)) {
        ASSERT_EQ(line_of(row), lines[0]) << value_text(value);
      } else if (s == series::position_of(series::Series::e24)) {
        ASSERT_EQ(line_of(row), lines[1]) << value_text(value);
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, std::size_t{20000});
}

TEST(SeriesAnswersJson, WritesEachRowWithNullsForAnExactMatch) {
  EXPECT_EQ(series_answers_json(answers_of("")).view(), "[]");
  EXPECT_EQ(series_answers_json(answers_of("abc")).view(), "[]");
  const SeriesAnswers answers = answers_of("4.75K");
  SeriesAnswers two;
  two.rows.at(0) = answers.rows.at(4);  // E48, not exact
  two.rows.at(1) = answers.rows.at(6);  // E192, exact
  two.count = 2;
  EXPECT_EQ(series_answers_json(two).view(),
            R"([{"series":"E48","tolerance":2,"closest":"4.64K","exact":false,"lower":"4.64K",)"
            R"("upper":"4.87K","below":"2.31","above":"2.52","low":"4547.2","high":"4732.8"},)"
            R"({"series":"E192","tolerance":0.5,"closest":"4.75K","exact":true,"lower":null,)"
            R"("upper":null,"below":null,"above":null,"low":"4726.25","high":"4773.75"}])");
}

// Every answer's text fits the capacity: the JSON of the longest rows the range gives ends whole.
TEST(SeriesAnswersJson, TheLongestAnswersFitTheText) {
  std::size_t longest = 0;
  for (std::uint32_t bits = lowest_bits; bits <= highest_bits; bits += stride) {
    const auto value = std::bit_cast<float>(bits);
    SeriesAnswers answers;
    for (const series::PreferredSeries& preferred : series::every_series) {
      answers.rows.at(answers.count++) = series_answer(preferred, value);
    }
    const SeriesAnswersJson json = series_answers_json(answers);
    ASSERT_EQ(json.view().back(), ']') << value_text(value);
    ASSERT_LT(json.size(), json.capacity) << value_text(value);
    longest = std::max(longest, json.size());
  }
  EXPECT_GT(longest, std::size_t{7} * 150);
}

}  // namespace
}  // namespace dialogue
