// The prompt loop: banner, then one desired value after another until an empty entry.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace dialogue {

// Runs the whole dialogue on standard input and output. Returns the exit status, 0.
int run_dialogue();

// The entry for a typed line: a-z upper-cased, then blanks stripped from both ends.
[[nodiscard]] std::string normalise_entry(std::string_view typed_line);

// The same, without a copy: the letters of typed_line are upper-cased where they stand, and the
// entry is the part of it between the blanks at both ends.
[[nodiscard]] std::string_view normalise_entry_in_place(std::span<char> typed_line);

}  // namespace dialogue
