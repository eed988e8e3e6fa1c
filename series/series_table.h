// The two preferred-number series of IEC 60063 that the tool offers: E96 (1% parts) and
// E24 (5% parts), each held as one decade of whole-number mantissas.
#pragma once

#include <array>
#include <cstddef>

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

  [[nodiscard]] constexpr const SeriesTable& of(Series series) const {
    return series == Series::e96 ? e96_table : e24_table;
  }
};

// The E96 mantissas, then the E96 sentinel, then the E24 mantissas and the E24 sentinel.
inline constexpr std::array<float, e96_count + 1 + e24_count + 1> series_values = {
    100,  102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,  //
    147,  150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,  //
    215,  221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,  //
    316,  324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,  //
    464,  475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,  //
    681,  698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976,  //
    1000,                                                                             //
    10,   11,  12,  13,  15,  16,  18,  20,  22,  24,  27,  30,  33,  36,  39,  43,   //
    47,   51,  56,  62,  68,  75,  82,  91,                                           //
    100};

// Fills slots 1..count+1 from series_values, starting at index first.
constexpr SeriesTable make_series_table(std::size_t first, int count, float factor) {
  SeriesTable table;
  table.series_count = count;
  table.factor = factor;
  for (int slot = 1; slot <= count + 1; ++slot) {
    table.mantissas.at(static_cast<std::size_t>(slot)) =
        series_values.at(first + static_cast<std::size_t>(slot - 1));
  }
  return table;
}

// Both tables, when compiling: the search tables (series/fast_bracket.cpp) are made from these,
// and the reference search reads them (series/reference/bracket_search.h).
constexpr SeriesTables constant_series() {
  return {make_series_table(0, e96_count, 1), make_series_table(e96_count + 1, e24_count, 10)};
}

}  // namespace series
