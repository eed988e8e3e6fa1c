/*
 * Builds value sets from a series name or a list of entries; read_set picks between the two. Both
 * paths gather values with their text as they come, then pass them through sort_unique, which
 * gives the increasing order without repeats that ValueSet promises. Series values come from the
 * tables slot by slot, while list entries are read one line at a time, and the first bad one ends
 * the reading with a message.
 */
#include "workbench/value_set.h"

#include <algorithm>
#include <compare>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "dialogue/texts.h"
#include "series/bracket_rules.h"
#include "series/exact_value.h"
#include "series/range_rules.h"
#include "series/reference/notation.h"
#include "workbench/exact_entry.h"

namespace workbench {
namespace {

constexpr std::string_view joined_series = "E24+E96";

const series::PreferredSeries* series_named(std::string_view name) {
  for (const series::PreferredSeries& preferred : series::every_series) {
    if (preferred.name == name) {
      return &preferred;
    }
  }
  return nullptr;
}

Decimal exact_of(const series::ExactValue& value) {
  return decimal_of(value.whole, value.exponent);
}

// Every value of preferred from 0.1 ohm to 100M: each decade's slots, then the last decade's
// sentinel, 100M; the float beside each is the value as the dialogue's search holds it, for its
// notation.
void add_series(const series::PreferredSeries& preferred, std::vector<SetValue>& values) {
  const series::SeriesTable& table = preferred.table;
  const int figures = series::figures_of(table);
  const auto add = [&](int slot, float scale) {
    const float held = series::store(series::scaled_mantissa(table, slot, scale));
    values.push_back({exact_of(series::exact_series_value(table, slot, scale)),
                      std::string(series::reference::format_series_value(figures, held).view())});
  };
  for (const series::Decade& decade : series::decades) {
    for (int slot = 1; slot <= table.series_count; ++slot) {
      add(slot, decade.scale);
    }
  }
  // The sentinel is added for the last decade alone; inside the loop it would repeat the next
  // decade's first value.
  add(table.series_count + 1, series::decades.back().scale);
}

// Sorted, each value once, the first comer of equal values kept: the sort orders equal values
// by where they came.
void sort_unique(std::vector<SetValue>& values) {
  // std::sort is not stable, so each value carries its original index to settle ties.
  std::vector<std::pair<SetValue, std::size_t>> placed;
  placed.reserve(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    placed.emplace_back(std::move(values[i]), i);
  }
  std::sort(placed.begin(), placed.end(), [](const auto& x, const auto& y) {
    const std::strong_ordering order = compare(x.first.value, y.first.value);
    return order != 0 ? order < 0 : x.second < y.second;
  });
  values.clear();
  for (auto& [value, place] : placed) {
    // Equal values are adjacent after the sort, so comparing with the last one kept is enough.
    if (values.empty() || !(values.back().value == value.value)) {
      values.push_back(std::move(value));
    }
  }
}

// Whether value lies within the range the dialogue answers, exactly: 0.1 to 100M.
bool within_range(const Decimal& value) {
  constexpr Decimal lowest = {1, -1};
  constexpr Decimal highest = {1, 8};
  // The decimals above restate the dialogue's float limits; changing either limit there stops the
  // build here.
  static_assert(series::lowest_resistance == 0.1F && series::highest_resistance == 1e8F,
                "the exact range is the dialogue's");
  return compare(value, lowest) >= 0 && compare(value, highest) <= 0;
}

}  // namespace

std::optional<ValueSet> named_set(std::string_view name) {
  ValueSet set;
  if (name == joined_series) {
    // E24 goes first so that a value in both series, such as 10, keeps E24's text in sort_unique.
    // Both names must exist in series::every_series, as the loop below dereferences the pointers
    // untested.
    set.series = {series_named("E24"), series_named("E96")};
  } else if (const series::PreferredSeries* const preferred = series_named(name)) {
    set.series = {preferred};
  } else {
    return std::nullopt;
  }
  for (const series::PreferredSeries* const preferred : set.series) {
    add_series(*preferred, set.values);
  }
  sort_unique(set.values);
  return set;
}

SetReading listed_set(std::string_view lines) {
  ValueSet set;
  std::size_t line_number = 0;
  while (!lines.empty()) {
    // Without a final LF, find gives npos, which min cuts to the length. For 1K, LF, 2K the first
    // pass removes 3 characters and the second 2, which empties lines and ends the loop.
    const std::size_t end = std::min(lines.find('\n'), lines.size());
    std::string_view line = lines.substr(0, end);
    lines.remove_prefix(std::min(end + 1, lines.size()));
    // Counted before blank lines are skipped, so a message gives the line's place in the whole
    // text.
    ++line_number;
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (line.find_first_not_of(' ') == std::string_view::npos) {
      continue;
    }
    EntryReading reading = read_exact_entry(line, EntryKind::resistance);
    if (reading.value && !within_range(*reading.value)) {
      reading = {std::nullopt, dialogue::texts::out_of_range.view()};
    }
    if (!reading.value) {
      return {std::nullopt,
              "Line " + std::to_string(line_number) + ": " + std::string(reading.message)};
    }
    set.values.push_back({*reading.value, suffixed_text(*reading.value)});
  }
  if (set.values.empty()) {
    return {std::nullopt, std::string(messages::empty_list)};
  }
  sort_unique(set.values);
  return {std::move(set), {}};
}

SetReading read_set(std::string_view text, bool is_list) {
  if (is_list) {
    return listed_set(text);
  }
  std::optional<ValueSet> set = named_set(text);
  if (!set) {
    return {std::nullopt, std::string(messages::unknown_set)};
  }
  return {std::move(set), {}};
}

int finest_unit(std::span<const SetValue> values) {
  // Starting from 0 keeps the exponent from going positive: 4700 with 0.47 gives -2, while 4700
  // alone or no values give 0.
  int unit = 0;
  for (const SetValue& value : values) {
    unit = std::min(unit, value.value.exponent);
  }
  return unit;
}

}  // namespace workbench
