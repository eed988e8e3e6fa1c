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

// The index in decades (series/bracket_rules.h) of the decade of value: 0 below 1 ohm, up to 8
// from 10 megohms on. A value on a decade's start belongs to that decade.
[[nodiscard]] int decade_index(float value);

// The scale of the decade of value: 0.001 below 1 ohm, up to 100000 from 10 megohms on.
[[nodiscard]] float decade_scale(float value);

// The slot of find_bracket's lower neighbour, 1 to table.series_count; its upper neighbour is
// the next slot. Requires what find_bracket does.
[[nodiscard]] int lower_slot(const SeriesTable& table, float value, float scale);

// Requires lowest_resistance <= value <= highest_resistance and scale == decade_scale(value).
[[nodiscard]] Bracket find_bracket(const SeriesTable& table, float value, float scale);

// find_bracket once its lower slot is known: the Bracket of value between that slot and the next.
[[nodiscard]] Bracket bracket_from_slot(const SeriesTable& table, int lower, float value,
                                        float scale);

}  // namespace series::reference
