#include "dialogue/dialogue.h"

#include <array>

#include "dialogue/entry.h"
#include "dialogue/fast_result_lines.h"
#include "dialogue/typed_entry.h"
#include "series/extended_precision.h"

namespace dialogue {
namespace {

constexpr std::array<std::string_view, 4> banner = {
    "===== Tavrimel =====",
    "Finds the closest stock 1% and 5% resistor values.",
    "Entry can include K or M suffix, output is standard",
    "resistor notation. Enter an empty value to exit.",
};
constexpr std::string_view prompt = "Desired value: ";
constexpr std::string_view not_understood_message = "Don't understand that, try again";
constexpr std::string_view out_of_range_message = "Value must be from 0.1 to 100M";

void answer(const ParseOutcome& outcome) {
  switch (outcome.kind) {
    case ParseKind::not_understood:
      console::write_line(not_understood_message);
      return;
    case ParseKind::out_of_range:
      console::write_line(out_of_range_message);
      return;
    case ParseKind::accepted:
      break;
  }
  // Both result lines at once, by the search tables (dialogue/fast_result_lines.h), straight
  // into the console's output: the bytes of series_line_text for find_bracket's Bracket of each
  // series.
  char* const out = console::reserve(result_lines_capacity).data();
  const char* const end = write_result_lines(outcome.desired_value, console::line_end(), out);
  console::commit(static_cast<std::size_t>(end - out));
}

}  // namespace

std::string_view normalise_entry(std::span<char> typed_line) {
  // Without a branch, so that a long line is upper-cased many bytes at a time.
  constexpr unsigned letters = 26;
  constexpr unsigned lower_to_upper = 'a' - 'A';
  for (char& c : typed_line) {
    const auto code = static_cast<unsigned char>(c);
    const bool lower = static_cast<unsigned>(code - 'a') < letters;
    c = static_cast<char>(code - (lower ? lower_to_upper : 0));
  }
  const std::string_view entry(typed_line.data(), typed_line.size());
  const std::size_t last = entry.find_last_not_of(' ');
  if (last == std::string_view::npos) {
    return {};
  }
  const std::size_t first = entry.find_first_not_of(' ');  // at or before last
  return {entry.data() + first, last + 1 - first};
}

int run_dialogue() {
  return run_dialogue(console::standard_streams());
}

int run_dialogue(console::Streams streams) {
  series::ensure_extended_precision();  // before the first answer, which is carried in Extended
  console::open_console(streams);
  for (const std::string_view line : banner) {
    console::write_line(line);
  }
  for (;;) {
    const TypedEntry typed = read_typed_entry(console::read_line(prompt));
    if (typed.ends_dialogue) {
      break;
    }
    answer(typed.outcome);
  }
  console::close_console();
  return 0;
}

}  // namespace dialogue
