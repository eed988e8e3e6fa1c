#include "series/series_table.h"
#include "series/reference/bracket_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace series {
using reference::load_series;
namespace {

const SeriesTables tables = load_series();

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

TEST(SeriesTable, E24HoldsTheStandardsMiddleValues) {
  const float expected[] = {27, 30, 33, 36, 39, 43, 47};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(slot(tables.e24_table, 11 + i), expected[i]) << "slot " << 11 + i;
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
