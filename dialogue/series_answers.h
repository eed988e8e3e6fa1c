// The answer of every series of IEC 60063, E3 to E192, to a typed entry, for the web page's
// module (app/web_exports.cpp): for each, what its result line would say, by the dialogue's own
// rules on its table, with the tolerance of its parts and the window of its closest value. The
// search is the reference one (series/reference/bracket_search.h), the notation that of the
// series' figures (series/reference/notation.h), the exact match and the deviation cut the result
// line's (series/bracket_rules.h, dialogue/reference/result_lines.h): so the E96 and E24 rows say
// what the dialogue's lines say, the sweep fast_series_sweep proving the lines equal to that
// reference. The native program does not call this.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "series/exact_value.h"
#include "series/fixed_text.h"
#include "series/series_table.h"

namespace dialogue {

// One series' answer to a desired value.
struct SeriesAnswer {
  std::string_view series;      // "E24"
  int tolerance_per_mille = 0;  // of the series' parts: 50 for 5%
  // The closest value in the notation the dialogue prints ("4.7K"), and whether it is an exact
  // match: then the neighbours and the deviations are empty.
  series::ShortText closest;
  bool exact = false;
  // The neighbours as the result line names them, and their deviations in percent as it cuts
  // them, without sign.
  series::ShortText lower;
  series::ShortText upper;
  series::ShortText below;
  series::ShortText above;
  // The closest value times 1 - tolerance and 1 + tolerance, in ohms.
  series::ExactValue low;
  series::ExactValue high;
};

// Every series' answer, E3 first, or none where the dialogue gives no answer.
struct SeriesAnswers {
  std::array<SeriesAnswer, series::preferred_series_count> rows{};
  std::size_t count = 0;

  [[nodiscard]] std::span<const SeriesAnswer> view() const { return {rows.data(), count}; }
};

// The answer of preferred to value. Requires lowest_resistance <= value <= highest_resistance.
[[nodiscard]] SeriesAnswer series_answer(const series::PreferredSeries& preferred, float value);

// The closest value of preferred to value alone, series_answer's closest: for a caller that
// needs no more (the parts list's other series, workbench/parts_list.h). The same requirement.
[[nodiscard]] series::ShortText closest_text(const series::PreferredSeries& preferred, float value);

// Every series' answer to typed_line, read as the dialogue reads it (read_typed_entry): none
// for an entry it does not understand or whose value is out of range, nor for the empty entry,
// which ends it. The bytes of typed_line may be changed in place. Pure; never throws.
[[nodiscard]] SeriesAnswers series_answers(std::span<char> typed_line);

}  // namespace dialogue
