// The prompt loop: banner, then one desired value after another until an empty entry.
#pragma once

#include <span>
#include <string_view>

#include "console/console.h"

namespace dialogue {

// Runs the whole dialogue on standard input and output. Returns the exit status, 0.
int run_dialogue();

// The same on other descriptors, such as a test's memory files.
int run_dialogue(console::Streams streams);

// The entry for a typed line: a-z upper-cased, then blanks stripped from both ends. The letters
// are upper-cased where they stand, and the entry is the part of typed_line between the blanks
// at both ends, so no byte is copied.
[[nodiscard]] std::string_view normalise_entry(std::span<char> typed_line);

}  // namespace dialogue
