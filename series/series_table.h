// The two preferred-number series of IEC 60063 that the tool offers: E96 (1% parts) and
// E24 (5% parts), each held as one decade of whole-number mantissas.
#pragma once

#include <array>

namespace series {

constexpr int e96_count = 96;
constexpr int e24_count = 24;

// One decade of a series. The data is indexed from 1: slot 0 holds 0 and is never read, slots
// 1..series_count hold the mantissas in increasing order, and slot series_count + 1 holds the
// sentinel, the first mantissa of the next decade, which serves only as an upper neighbour.
struct SeriesTable {
  std::array<float, e96_count + 2> mantissas{};  // E24 uses slots 0..25 only
  int series_count = 0;
  // E96 mantissas have three digits and E24 two; the factor brings both to the span 100..1000.
  float factor = 0;
};

enum class Series { e96, e24 };

struct SeriesTables {
  SeriesTable e96_table;
  SeriesTable e24_table;

  [[nodiscard]] const SeriesTable& of(Series series) const {
    return series == Series::e96 ? e96_table : e24_table;
  }
};

// Builds both tables. They never change afterwards.
[[nodiscard]] SeriesTables load_series();

}  // namespace series
