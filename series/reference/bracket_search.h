// The reference search: find_bracket as the rules say it, step by step. The program does not run
// it; it runs the search tables made from the same rules (series/fast_bracket.h), which the sweep
// fast_series_sweep proves equal to this for every accepted value. Tests, sweeps, fuzzers and
// benchmarks call it.
#pragma once

#include "series/bracket.h"
#include "series/series_table.h"

namespace series::reference {

// Both tables, as the search reads them. They never change afterwards.
[[nodiscard]] SeriesTables load_series();

// The scale of the decade of value (series/bracket_rules.h): 0.001 below 1 ohm, up to 100000
// from 10 megohms on. A value on a decade's start belongs to that decade.
[[nodiscard]] float decade_scale(float value);

// Requires lowest_resistance <= value <= highest_resistance and scale == decade_scale(value).
[[nodiscard]] Bracket find_bracket(const SeriesTable& table, float value, float scale);

}  // namespace series::reference
