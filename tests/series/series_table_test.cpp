/*
 * Holds the preferred-value tables to lists and formulas written here apart from the tool, so a
 * mistyped mantissa shows up as a failed slot. Two sources are read: the pair of tables that
 * load_series returns, and the every_series list, which a later test ties to that pair by
 * comparing whole tables. The slot helper is the usual way in, and it counts as the tables do:
 * slot 0 is a zero placeholder, values start at slot 1, and one slot past the last value holds ten
 * times the first.
 */
#include "series/series_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "series/reference/bracket_search.h"

namespace series {
namespace {

// Built once and const, so the tests share it without depending on the order they run in.
const SeriesTables tables = reference::load_series();

// The index is checked: a slot past the array, or a negative i, which turns into a huge size_t,
// throws and fails the test instead of reading stray memory.
float slot(const SeriesTable& table, int i) {
  return table.mantissas.at(static_cast<std::size_t>(i));
}

TEST(SeriesTable, HoldsTheStandardValuesAtTheEdgesOfEachDecade) {
  const SeriesTable& e96 = tables.e96_table;
  EXPECT_EQ(e96.series_count, 96);
  // Mantissa times factor starts at 100 in both tables: 100 * 1 here, 10 * 10 for E24.
  EXPECT_EQ(e96.factor, 1);
  EXPECT_EQ(slot(e96, 0), 0);
  EXPECT_EQ(slot(e96, 1), 100);
  EXPECT_EQ(slot(e96, 2), 102);
  EXPECT_EQ(slot(e96, 96), 976);
  // Slot 97 lies past the 96 values. It is the upper neighbour when the lower index is 96, so 976
  // is followed by 1000, the first value of the next decade.
  EXPECT_EQ(slot(e96, 97), 1000);

  const SeriesTable& e24 = tables.e24_table;
  EXPECT_EQ(e24.series_count, 24);
  EXPECT_EQ(e24.factor, 10);
  EXPECT_EQ(slot(e24, 0), 0);
  EXPECT_EQ(slot(e24, 1), 10);
  EXPECT_EQ(slot(e24, 2), 11);
  EXPECT_EQ(slot(e24, 24), 91);
  EXPECT_EQ(slot(e24, 25), 100);
}

// The E24 series of IEC 60063 written out, independently of the tool's table: it departs from the
// rounded geometric series (27 to 47 and 82 stand where 10^(i/24) rounds otherwise), so no
// formula checks it.
TEST(SeriesTable, E24HoldsEveryStandardValueInOrder) {
  constexpr std::array<float, 24> standard = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                              33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};
  // Stops the test on a wrong count, since the loop below takes its length from the list and would
  // miss extra values in the table.
  ASSERT_EQ(tables.e24_table.series_count, static_cast<int>(standard.size()));
  for (std::size_t i = 0; i < standard.size(); ++i) {
    EXPECT_EQ(slot(tables.e24_table, static_cast<int>(i) + 1), standard.at(i)) << "slot " << i + 1;
  }
}

TEST(SeriesTable, ValuesStrictlyIncreaseUpToATenfoldSentinel) {
  for (const SeriesTable* table : {&tables.e96_table, &tables.e24_table}) {
    const int n = table->series_count;
    for (int i = 1; i <= n; ++i) {
      // At i = n this compares the last value with the sentinel, so the step into the next decade
      // is covered too: 976 < 1000 for E96, 91 < 100 for E24.
      EXPECT_LT(slot(*table, i), slot(*table, i + 1)) << "slot " << i;
    }
    EXPECT_EQ(slot(*table, n + 1), 10 * slot(*table, 1));
  }
}

TEST(SeriesTable, E96ValuesMatchTheStandardsRoundedGeometricSeries) {
  // IEC 60063 E96 values are 10^(i/96) to three figures, with no exceptions (unlike E24).
  for (int i = 0; i < 96; ++i) {
    // The divisor must be 96.0, as an integer division would give 0 for every i here. For i = 65,
    // 10^(65/96) is about 4.754, which rounds to 475 and belongs in slot 66.
    const double ideal = 100.0 * std::pow(10.0, i / 96.0);
    // Exact equality is sound because whole numbers this small have exact float forms.
    EXPECT_EQ(slot(tables.e96_table, i + 1), static_cast<float>(std::round(ideal))) << i;
  }
}

// The seven series of IEC 60063 written out as the standard lists them, apart from the tool's two
// written lists and the every-other derivation, with the name, tolerance and figures of each.
struct StandardSeries {
  std::string_view name;
  // Per mille keeps the tolerance a whole number even for E192, whose 0.5 % is 5.
  int tolerance_per_mille;
  int figures;
  std::vector<float> values;
};

// The order matters: entries are paired with every_series by position, not looked up by name.
const std::array<StandardSeries, 7> standard_series = {{
    {"E3", 200, 2, {10, 22, 47}},
    {"E6", 200, 2, {10, 15, 22, 33, 47, 68}},
    {"E12", 100, 2, {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82}},
    {"E24", 50, 2, {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                    33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91}},
    {"E48", 20, 3, {100, 105, 110, 115, 121, 127, 133, 140, 147, 154, 162, 169,
                    178, 187, 196, 205, 215, 226, 237, 249, 261, 274, 287, 301,
                    316, 332, 348, 365, 383, 402, 422, 442, 464, 487, 511, 536,
                    562, 590, 619, 649, 681, 715, 750, 787, 825, 866, 909, 953}},
    {"E96", 10, 3, {100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137,
                    140, 143, 147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191,
                    196, 200, 205, 210, 215, 221, 226, 232, 237, 243, 249, 255, 261, 267,
                    274, 280, 287, 294, 301, 309, 316, 324, 332, 340, 348, 357, 365, 374,
                    383, 392, 402, 412, 422, 432, 442, 453, 464, 475, 487, 499, 511, 523,
                    536, 549, 562, 576, 590, 604, 619, 634, 649, 665, 681, 698, 715, 732,
                    750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976}},
    {"E192", 5, 3, {100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118,
                    120, 121, 123, 124, 126, 127, 129, 130, 132, 133, 135, 137, 138, 140, 142,
                    143, 145, 147, 149, 150, 152, 154, 156, 158, 160, 162, 164, 165, 167, 169,
                    172, 174, 176, 178, 180, 182, 184, 187, 189, 191, 193, 196, 198, 200, 203,
                    205, 208, 210, 213, 215, 218, 221, 223, 226, 229, 232, 234, 237, 240, 243,
                    246, 249, 252, 255, 258, 261, 264, 267, 271, 274, 277, 280, 284, 287, 291,
                    294, 298, 301, 305, 309, 312, 316, 320, 324, 328, 332, 336, 340, 344, 348,
                    352, 357, 361, 365, 370, 374, 379, 383, 388, 392, 397, 402, 407, 412, 417,
                    422, 427, 432, 437, 442, 448, 453, 459, 464, 470, 475, 481, 487, 493, 499,
                    505, 511, 517, 523, 530, 536, 542, 549, 556, 562, 569, 576, 583, 590, 597,
                    604, 612, 619, 626, 634, 642, 649, 657, 665, 673, 681, 690, 698, 706, 715,
                    723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816, 825, 835, 845, 856,
                    866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988}},
}};

TEST(EverySeries, EachTableHoldsTheStandardsListWithItsNameToleranceAndFigures) {
  ASSERT_EQ(every_series.size(), standard_series.size());
  for (std::size_t s = 0; s < standard_series.size(); ++s) {
    const StandardSeries& standard = standard_series.at(s);
    const PreferredSeries& preferred = every_series.at(s);
    const SeriesTable& table = preferred.table;
    EXPECT_EQ(preferred.name, standard.name);
    EXPECT_EQ(preferred.tolerance_per_mille, standard.tolerance_per_mille) << standard.name;
    EXPECT_EQ(figures_of(table), standard.figures) << standard.name;
    // Two-figure mantissas start at 10 and three-figure ones at 100, so the factor has to make up
    // the difference.
    EXPECT_EQ(table.factor, standard.figures == 3 ? 1 : 10) << standard.name;
    ASSERT_EQ(table.series_count, static_cast<int>(standard.values.size())) << standard.name;
    EXPECT_EQ(slot(table, 0), 0) << standard.name;
    for (std::size_t i = 0; i < standard.values.size(); ++i) {
      EXPECT_EQ(slot(table, static_cast<int>(i) + 1), standard.values.at(i))
          << standard.name << " slot " << i + 1;
    }
    EXPECT_EQ(slot(table, table.series_count + 1), 10 * standard.values.front())
        << standard.name << ": the sentinel";
    // Slot 0, the n values and the sentinel fill n + 2 slots, so the unused tail starts at n + 2:
    // slot 5 for E3. It must be zero; a leftover value there would escape the checks above.
    for (std::size_t rest = standard.values.size() + 2; rest < table.mantissas.size(); ++rest) {
      EXPECT_EQ(table.mantissas.at(rest), 0) << standard.name << " slot " << rest;
    }
  }
}

// The dialogue's two tables are the E96 and E24 of every_series.
TEST(EverySeries, TheDialoguesTablesAreTheirSeries) {
  for (const Series series : {Series::e96, Series::e24}) {
    const SeriesTable& own = tables.of(series);
    const SeriesTable& listed = every_series.at(position_of(series)).table;
    EXPECT_EQ(own.series_count, listed.series_count);
    EXPECT_EQ(own.factor, listed.factor);
    // Compares the whole arrays, including the placeholder, the sentinel and the unused tail.
    EXPECT_EQ(own.mantissas, listed.mantissas);
  }
}

// E192 is the rounded geometric series but for one value: 9.20, where 10^(185/192) gives 9.19.
TEST(EverySeries, E192DepartsFromTheRoundedGeometricSeriesAt920Alone) {
  const SeriesTable& e192 = every_series.back().table;
  // Confirms that the last entry is the 192-value series before its slots are compared with the
  // formula.
  ASSERT_EQ(e192.series_count, 192);
  for (int i = 0; i < 192; ++i) {
    const double ideal = std::round(100.0 * std::pow(10.0, i / 192.0));
    if (i == 185) {
      // The formula gives about 919.48, which rounds to 919. Checking this as well as the table's
      // 920 in slot 186 shows that the exception is real and not a rounding slip in the test.
      EXPECT_EQ(ideal, 919);
      EXPECT_EQ(slot(e192, i + 1), 920);
    } else {
      EXPECT_EQ(slot(e192, i + 1), static_cast<float>(ideal)) << i;
    }
  }
}

}  // namespace
}  // namespace series
