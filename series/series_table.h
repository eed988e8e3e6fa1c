// The preferred-number series of IEC 60063, E3 to E192, each held as one decade of whole-number
// mantissas. Two lists are written: E192 and E24; every other series is every other value of the
// next finer one (E96 of E192, E48 of E96, E12 of E24, E6 of E12, E3 of E6). The dialogue offers
// two of them, E96 (1% parts) and E24 (5% parts); the web page's module answers with all seven.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace series {

constexpr int e192_count = 192;
constexpr int e96_count = 96;
constexpr int e24_count = 24;

// One decade of a series. The data is indexed from 1: slot 0 holds 0 and is never read, slots
// 1..series_count hold the mantissas in increasing order, and slot series_count + 1 holds the
// sentinel, the first mantissa of the next decade, which serves only as an upper neighbour.
struct SeriesTable {
  std::array<float, e192_count + 2> mantissas{};  // a coarser series uses the first slots only
  int series_count = 0;
  // Three-figure mantissas (E48 to E192) lie in 100..1000 and two-figure ones (E3 to E24) in
  // 10..100; the factor brings both to the span 100..1000.
  float factor = 0;
};

// How many significant figures the values of a series have: the digits of its first mantissa.
constexpr int figures_of(const SeriesTable& table) {
  int figures = 0;
  for (auto m = static_cast<unsigned>(table.mantissas[1]); m != 0; m /= 10) {
    ++figures;
  }
  return figures;
}

// The written lists. E192 is 10^(i/192) to three figures, but for 920, where that gives 919; E24
// departs from the two-figure rounding at 27 to 47 and at 82, so no formula gives it.
inline constexpr std::array<float, e192_count> e192_mantissas = {
    100, 101, 102, 104, 105, 106, 107, 109, 110, 111, 113, 114, 115, 117, 118, 120,  //
    121, 123, 124, 126, 127, 129, 130, 132, 133, 135, 137, 138, 140, 142, 143, 145,  //
    147, 149, 150, 152, 154, 156, 158, 160, 162, 164, 165, 167, 169, 172, 174, 176,  //
    178, 180, 182, 184, 187, 189, 191, 193, 196, 198, 200, 203, 205, 208, 210, 213,  //
    215, 218, 221, 223, 226, 229, 232, 234, 237, 240, 243, 246, 249, 252, 255, 258,  //
    261, 264, 267, 271, 274, 277, 280, 284, 287, 291, 294, 298, 301, 305, 309, 312,  //
    316, 320, 324, 328, 332, 336, 340, 344, 348, 352, 357, 361, 365, 370, 374, 379,  //
    383, 388, 392, 397, 402, 407, 412, 417, 422, 427, 432, 437, 442, 448, 453, 459,  //
    464, 470, 475, 481, 487, 493, 499, 505, 511, 517, 523, 530, 536, 542, 549, 556,  //
    562, 569, 576, 583, 590, 597, 604, 612, 619, 626, 634, 642, 649, 657, 665, 673,  //
    681, 690, 698, 706, 715, 723, 732, 741, 750, 759, 768, 777, 787, 796, 806, 816,  //
    825, 835, 845, 856, 866, 876, 887, 898, 909, 920, 931, 942, 953, 965, 976, 988,  //
};
inline constexpr std::array<float, e24_count> e24_mantissas = {
    10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,  //
    33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91,  //
};

// A written list as a table, with the next decade's first mantissa as its sentinel.
constexpr SeriesTable written_table(std::span<const float> mantissas, float factor) {
  SeriesTable table;
  table.series_count = static_cast<int>(mantissas.size());
  table.factor = factor;
  for (std::size_t i = 0; i < mantissas.size(); ++i) {
    table.mantissas.at(i + 1) = mantissas[i];
  }
  table.mantissas.at(mantissas.size() + 1) = 10 * mantissas.front();
  return table;
}

// The series of every other value of finer, from its first on; the same sentinel.
constexpr SeriesTable every_other(const SeriesTable& finer) {
  SeriesTable table;
  const auto count = static_cast<std::size_t>(finer.series_count) / 2;
  table.series_count = static_cast<int>(count);
  table.factor = finer.factor;
  for (std::size_t slot = 1; slot <= count; ++slot) {
    table.mantissas.at(slot) = finer.mantissas.at(2 * slot - 1);
  }
  table.mantissas.at(count + 1) =
      finer.mantissas.at(static_cast<std::size_t>(finer.series_count) + 1);  // the sentinel
  return table;
}

// One series: its name, the tolerance of its parts in tenths of a percent, and its table.
struct PreferredSeries {
  std::string_view name;
  int tolerance_per_mille = 0;
  SeriesTable table;
};

inline constexpr std::size_t preferred_series_count = 7;
using EverySeries = std::array<PreferredSeries, preferred_series_count>;

// From the coarsest to the finest.
constexpr EverySeries make_every_series() {
  const SeriesTable e192 = written_table(e192_mantissas, 1);
  const SeriesTable e96 = every_other(e192);
  const SeriesTable e48 = every_other(e96);
  const SeriesTable e24 = written_table(e24_mantissas, 10);
  const SeriesTable e12 = every_other(e24);
  const SeriesTable e6 = every_other(e12);
  const SeriesTable e3 = every_other(e6);
  return {{
      {"E3", 200, e3},
      {"E6", 200, e6},
      {"E12", 100, e12},
      {"E24", 50, e24},
      {"E48", 20, e48},
      {"E96", 10, e96},
      {"E192", 5, e192},
  }};
}
inline constexpr EverySeries every_series = make_every_series();

// The two series of the dialogue, as the search tables and the colour code name them.
enum class Series { e96, e24 };

constexpr std::size_t position_of(Series series) {
  return series == Series::e96 ? 5 : 3;
}
static_assert(every_series[position_of(Series::e96)].name == "E96" &&
                  every_series[position_of(Series::e24)].name == "E24",
              "position_of names the dialogue's series");

struct SeriesTables {
  SeriesTable e96_table;
  SeriesTable e24_table;

  [[nodiscard]] constexpr const SeriesTable& of(Series series) const {
    return series == Series::e96 ? e96_table : e24_table;
  }
};

// Both tables of the dialogue, when compiling: the search tables (series/fast_bracket.cpp) are
// made from these, and the reference search reads them (series/reference/bracket_search.h).
constexpr SeriesTables constant_series() {
  return {every_series[position_of(Series::e96)].table,
          every_series[position_of(Series::e24)].table};
}

}  // namespace series
