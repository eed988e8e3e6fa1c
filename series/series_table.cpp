#include "series/series_table.h"

#include <cstddef>

namespace series {
namespace {

// The E96 mantissas, then the E96 sentinel, then the E24 mantissas and the E24 sentinel.
constexpr std::array<float, e96_count + 1 + e24_count + 1> series_values = {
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
SeriesTable make_table(std::size_t first, int count, float factor) {
  SeriesTable table;
  table.series_count = count;
  table.factor = factor;
  for (int slot = 1; slot <= count + 1; ++slot) {
    table.mantissas.at(static_cast<std::size_t>(slot)) =
        series_values.at(first + static_cast<std::size_t>(slot - 1));
  }
  return table;
}

}  // namespace

SeriesTables load_series() {
  return {make_table(0, e96_count, 1), make_table(e96_count + 1, e24_count, 10)};
}

}  // namespace series
