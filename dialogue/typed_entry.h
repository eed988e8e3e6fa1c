// A typed line straight to what it asks for: the end of the dialogue or a parsed entry.
#pragma once

#include <span>

#include "dialogue/entry.h"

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

}  // namespace dialogue
