// A typed line straight to what it asks for: the end of the dialogue or a parsed entry.
#pragma once

#include <optional>
#include <span>

#include "dialogue/entry.h"
#include "series/extended_precision.h"

namespace dialogue {

struct TypedEntry {
  bool ends_dialogue = false;  // the entry is empty
  ParseOutcome outcome;        // the entry's, when it does not end the dialogue
};

// What normalise_entry then parse_entry make of typed_line (the reference; ends_dialogue for
// the empty entry, parse_entry's outcome otherwise), in one pass over the bytes of a short line.
// The bytes may be changed in place, as normalise_entry changes them. Equal to the reference by
// the unit tests on generated lines and by the entry fuzzer. Pure; never throws.
[[nodiscard]] TypedEntry read_typed_entry(std::span<char> typed_line);

// The desired value the dialogue answers typed_line with, read as it reads it; none for an entry
// it does not understand or whose value is out of range, nor for the empty entry, which ends it.
// For the page's functions beside the dialogue (colour_bands.h, series_answers.h), which may be
// called before any dialogue has set the arithmetic's precision. The bytes may be changed.
[[nodiscard]] inline std::optional<float> answered_value(std::span<char> typed_line) {
  series::ensure_extended_precision();
  const TypedEntry typed = read_typed_entry(typed_line);
  if (typed.ends_dialogue || typed.outcome.kind != ParseKind::accepted) {
    return std::nullopt;
  }
  return typed.outcome.desired_value;
}

}  // namespace dialogue
