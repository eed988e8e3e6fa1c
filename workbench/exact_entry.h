// An entry of the workbench read as the exact decimal it names. Whether it is an entry at all is
// the dialogue's decision (dialogue::read_typed_entry, by dialogue/entry_rules.h), with the
// dialogue's own rejection texts; the digits are then read exactly, at most max_figures
// significant ones (zeros before the first and after the last digit other than 0 do not count).
#pragma once

#include <optional>
#include <string_view>

#include "workbench/exact_decimal.h"

namespace workbench {

namespace messages {
inline constexpr std::string_view empty = "Enter a value";
inline constexpr std::string_view too_many_figures = "Use at most 12 significant figures";
}  // namespace messages

// What an entry asks of its text.
enum class EntryKind {
  resistance,  // an entry the dialogue answers: its grammar and its range (0.1 to 100M)
  number,      // the dialogue's grammar alone, any size, 0 included
};

struct EntryReading {
  std::optional<Decimal> value;  // the exact value, or none with the message
  std::string_view message;
};

// The exact value of typed (a line as entered, any bytes), or why there is none.
[[nodiscard]] EntryReading read_exact_entry(std::string_view typed, EntryKind kind);

}  // namespace workbench
