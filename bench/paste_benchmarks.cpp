// A paste of many distinct lines through the line editor, as the terminal reader gives it: each
// line typed in one insert, ended by Enter and kept in the history. The time per line is what
// counts: it must stay the same however long the history has grown.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "console/key_decoder.h"
#include "console/line_editor.h"

namespace {

// The arguments are the number of lines pasted; the figure is the time per line.
void paste_distinct_lines(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    console::LineEditor editor(false);
    for (std::size_t i = 0; i < lines; ++i) {
      editor.start_line();
      editor.apply(
          console::Key{console::KeyKind::insert, console::Bytes(std::to_string(1000 + i) + "K")});
      benchmark::DoNotOptimize(editor.apply(console::Key{console::KeyKind::enter, {}}));
      editor.remember_line();
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(paste_distinct_lines)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
