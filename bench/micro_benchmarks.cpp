// Micro-benchmarks of the work done for one entry, piece by piece and as a whole. Inputs cycle
// through a fixed set across decades, so that branch predictors see a realistic mix.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/dialogue.h"
#include "dialogue/entry.h"
#include "dialogue/fast_result_lines.h"
#include "dialogue/reference/result_lines.h"
#include "series/bracket.h"
#include "series/fast_bracket.h"
#include "series/number_text.h"
#include "series/reference/bracket_search.h"
#include "series/reference/notation.h"
#include "series/series_table.h"

namespace {

constexpr std::array<std::string_view, 16> entries = {
    "4.8K",  "220",     "2.2M",     "0.1", "47",     "100M", "9.999", "1301",
    "0.102", "4.7501K", "88226.1K", "101", "0.0333", "976K", "15.4",  "3.3M"};

// Values that the tool brackets; their brackets and their notations come from the same set.
std::array<float, entries.size()> desired_values() {
  std::array<float, entries.size()> values{};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    values.at(i) = dialogue::parse_entry(entries.at(i)).desired_value;
  }
  return values;
}

const series::SeriesTables tables = series::reference::load_series();
const std::array<float, entries.size()> values = desired_values();

// The values of the accepted entries alone: the fast search requires 0.1 to 100000000.
std::vector<float> accepted_values() {
  std::vector<float> accepted;
  for (const std::string_view entry : entries) {
    const dialogue::ParseOutcome outcome = dialogue::parse_entry(entry);
    if (outcome.kind == dialogue::ParseKind::accepted) {
      accepted.push_back(outcome.desired_value);
    }
  }
  return accepted;
}
const std::vector<float> bracketed_values = accepted_values();

void parse_entry(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dialogue::parse_entry(entries.at(i++ % entries.size())));
  }
}
BENCHMARK(parse_entry);

void find_bracket(benchmark::State& state) {
  const series::SeriesTable& table = state.range(0) == 96 ? tables.e96_table : tables.e24_table;
  std::size_t i = 0;
  for (auto _ : state) {
    const float value = values.at(i++ % values.size());
    benchmark::DoNotOptimize(
        series::reference::find_bracket(table, value, series::reference::decade_scale(value)));
  }
}
BENCHMARK(find_bracket)->Arg(96)->Arg(24);

// The same Bracket by the tables the tool answers with.
void fast_find_bracket(benchmark::State& state) {
  const series::FastSeriesTable& table =
      series::fast_table(state.range(0) == 96 ? series::Series::e96 : series::Series::e24);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        series::fast_find_bracket(table, bracketed_values.at(i++ % bracketed_values.size())));
  }
}
BENCHMARK(fast_find_bracket)->Arg(96)->Arg(24);

void number_text(benchmark::State& state) {
  // Deviations and lifted notation values: the numbers the tool converts.
  constexpr std::array<float, 8> numbers = {1.0417666F, 0.45464545F, 4.7000098F,    0.22001F,
                                            97.60001F,  976,         0.0001059751F, 15.2960F};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(series::number_text(numbers.at(i++ % numbers.size())));
  }
}
BENCHMARK(number_text);

void format_e96(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(series::reference::format_e96(values.at(i++ % values.size())));
  }
}
BENCHMARK(format_e96);

void format_e24(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(series::reference::format_e24(values.at(i++ % values.size())));
  }
}
BENCHMARK(format_e24);

// Deviations of the kinds the result lines show: ordinary ones, two digits before the point, one
// just under a whole number, a tiny one, an exact one.
constexpr std::array<float, 6> deviations = {1.0416666F, 1.4583334F, 0.9999002F,
                                             15.295926F, 0.0021073F, 6.25F};

void deviation_text(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        dialogue::reference::deviation_text(deviations.at(i++ % deviations.size())));
  }
}
BENCHMARK(deviation_text);

void fast_deviation_text(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        dialogue::for_tests::fast_deviation_text(deviations.at(i++ % deviations.size())));
  }
}
BENCHMARK(fast_deviation_text);

// Everything between reading a line and writing its answer by the reference routines: normalise,
// parse, both searches and both result lines (rejections write no result lines).
// The next entry read as the reference routines read it (normalised in a copy, as the console's
// line is changed in place; short enough for no allocation), and parsed.
dialogue::ParseOutcome read_next_entry(std::size_t& i) {
  std::string typed(entries.at(i++ % entries.size()));
  return dialogue::parse_entry(dialogue::normalise_entry(typed));
}

void whole_entry(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    const dialogue::ParseOutcome outcome = read_next_entry(i);
    if (outcome.kind != dialogue::ParseKind::accepted) {
      continue;
    }
    const float value = outcome.desired_value;
    const float scale = series::reference::decade_scale(value);
    benchmark::DoNotOptimize(dialogue::reference::series_line_text(
        series::Series::e96, value,
        series::reference::find_bracket(tables.e96_table, value, scale)));
    benchmark::DoNotOptimize(dialogue::reference::series_line_text(
        series::Series::e24, value,
        series::reference::find_bracket(tables.e24_table, value, scale)));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(whole_entry);

// The same as the tool does it: the tables' search and both lines written into one buffer.
void whole_entry_fast(benchmark::State& state) {
  std::size_t i = 0;
  std::array<char, dialogue::result_lines_capacity> lines{};
  for (auto _ : state) {
    const dialogue::ParseOutcome outcome = read_next_entry(i);
    if (outcome.kind != dialogue::ParseKind::accepted) {
      continue;
    }
    benchmark::DoNotOptimize(
        dialogue::write_result_lines(outcome.desired_value, "\r\n", lines.data()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(whole_entry_fast);

}  // namespace

BENCHMARK_MAIN();
