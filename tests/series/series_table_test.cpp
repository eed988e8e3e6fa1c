#include "series/series_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>

#include "series/reference/bracket_search.h"

namespace series {
namespace {

const SeriesTables tables = reference::load_series();

float slot(const SeriesTable& table, int i) {
  return table.mantissas.at(static_cast<std::size_t>(i));
}

TEST(SeriesTable, HoldsTheStandardValuesAtTheEdgesOfEachDecade) {
  const SeriesTable& e96 = tables.e96_table;
  EXPECT_EQ(e96.series_count, 96);
  EXPECT_EQ(e96.factor, 1);
  EXPECT_EQ(slot(e96, 0), 0);
  EXPECT_EQ(slot(e96, 1), 100);
  EXPECT_EQ(slot(e96, 2), 102);
  EXPECT_EQ(slot(e96, 96), 976);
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
  ASSERT_EQ(tables.e24_table.series_count, static_cast<int>(standard.size()));
  for (std::size_t i = 0; i < standard.size(); ++i) {
    EXPECT_EQ(slot(tables.e24_table, static_cast<int>(i) + 1), standard.at(i)) << "slot " << i + 1;
  }
}

TEST(SeriesTable, ValuesStrictlyIncreaseUpToATenfoldSentinel) {
  for (const SeriesTable* table : {&tables.e96_table, &tables.e24_table}) {
    const int n = table->series_count;
    for (int i = 1; i <= n; ++i) {
      EXPECT_LT(slot(*table, i), slot(*table, i + 1)) << "slot " << i;
    }
    EXPECT_EQ(slot(*table, n + 1), 10 * slot(*table, 1));
  }
}

TEST(SeriesTable, E96ValuesMatchTheStandardsRoundedGeometricSeries) {
  // IEC 60063 E96 values are 10^(i/96) to three figures, with no exceptions (unlike E24).
  for (int i = 0; i < 96; ++i) {
    const double ideal = 100.0 * std::pow(10.0, i / 96.0);
    EXPECT_EQ(slot(tables.e96_table, i + 1), static_cast<float>(std::round(ideal))) << i;
  }
}

}  // namespace
}  // namespace series
