#include "dialogue/dialogue.h"

#include "dialogue/entry.h"
#include "dialogue/entry_rules.h"
#include "dialogue/fast_result_lines.h"
#include "dialogue/texts.h"
#include "dialogue/typed_entry.h"
#include "series/extended_precision.h"

namespace dialogue {
namespace {

void answer(const ParseOutcome& outcome) {
  switch (outcome.kind) {
    case ParseKind::not_understood:
      console::write_line(texts::not_understood);
      return;
    case ParseKind::out_of_range:
      console::write_line(texts::out_of_range.view());
      return;
    case ParseKind::accepted:
      break;
  }
  // Both result lines at once, by the search tables (dialogue/fast_result_lines.h), straight
  // into the console's output: the bytes of the reference series_line_text for find_bracket's
  // Bracket of each series.
  char* const out = console::reserve(result_lines_capacity).data();
  const char* const end = write_result_lines(outcome.desired_value, console::line_end(), out);
  console::commit(static_cast<std::size_t>(end - out));
}

}  // namespace

std::string_view normalise_entry(std::span<char> typed_line) {
  for (char& c : typed_line) {
    c = entry_rules::upper_case(c);
  }
  const std::string_view entry(typed_line.data(), typed_line.size());
  const std::size_t last = entry.find_last_not_of(entry_rules::blank);
  if (last == std::string_view::npos) {
    return {};
  }
  const std::size_t first = entry.find_first_not_of(entry_rules::blank);  // at or before last
  return {entry.data() + first, last + 1 - first};
}

int run_dialogue() {
  return run_dialogue(console::standard_streams());
}

int run_dialogue(console::Streams streams) {
  series::ensure_extended_precision();  // before the first answer, which is carried in Extended
  console::open_console(streams);
  for (const std::string_view line : texts::banner) {
    console::write_line(line);
  }
  for (;;) {
    const TypedEntry typed = read_typed_entry(console::read_line(texts::prompt));
    if (typed.ends_dialogue) {
      break;
    }
    answer(typed.outcome);
  }
  console::close_console();
  return 0;
}

}  // namespace dialogue
