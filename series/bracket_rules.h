// The rules of the bracketing search, written once for the reference search
// (series/reference/bracket_search.cpp), the search tables made from it when compiling
// (series/fast_bracket.cpp) and the exact-match test of both result-line writers.
//
// Changing a tolerance or a decade changes the tables with it (they are made from these); the
// sweep fast_series_sweep then proves the tables equal to the reference search again, and
// bracket_sweep the hardware and software arithmetic equal.
#pragma once

#include <array>
#include <cstddef>

#include "series/extended.h"
#include "series/range_rules.h"
#include "series/series_table.h"

namespace series {

// Lets a value a hair below a scaled mantissa still reach it: the inexact scales 0.001 and 0.1
// put the first mantissa of their decade just above 0.1 and 10.
inline constexpr float search_tolerance = -0.00001F;
// A closest value strictly within this many ohms of the desired value is an exact match.
inline constexpr float match_tolerance = 0.0001F;

// The decades of the accepted range: decade d holds the values from its start up to the next
// decade's start (the last up to highest_resistance) and scales the mantissas by its scale. A
// value on a decade's start belongs to that decade.
struct Decade {
  float start;
  float scale;
};
inline constexpr int decade_count = 9;
inline constexpr std::array<Decade, decade_count> decades = {{
    {lowest_resistance, 0.001F},
    {1, 0.01F},
    {10, 0.1F},
    {100, 1},
    {1000, 10},
    {10000, 100},
    {100000, 1000},
    {1000000, 10000},
    {10000000, 100000},
}};

// The preferred value in a slot of the table under a scale, with a 64-bit significand; requires
// 1 <= slot <= table.series_count + 1.
constexpr Extended scaled_mantissa(const SeriesTable& table, int slot, float scale) {
  return widen(scale) * widen(table.mantissas[static_cast<std::size_t>(slot)]) *
         widen(table.factor);
}

// The bound a value must lie above for slot to pass: its scaled mantissa, lowered by the
// tolerance.
constexpr Extended slot_bound(const SeriesTable& table, int slot, float scale) {
  return scaled_mantissa(table, slot, scale) + widen(search_tolerance);
}

// Whether slot passes for value: the value lies above the slot's bound. The lower neighbour is the
// last slot that passes.
constexpr bool slot_passes(const SeriesTable& table, int slot, float scale, float value) {
  return slot_bound(table, slot, scale) < widen(value);
}

// True when closest lies strictly within match_tolerance ohms of value.
constexpr bool is_exact_match(float value, float closest) {
  return widen(value) + widen(-match_tolerance) < widen(closest) &&
         widen(value) + widen(match_tolerance) > widen(closest);
}

}  // namespace series
