// The prompt loop: banner, then one desired value after another until an empty entry.
#pragma once

#include <string>
#include <string_view>

namespace dialogue {

// Runs the whole dialogue on standard input and output. Returns the exit status, 0.
int run_dialogue();

// The entry for a typed line: a-z upper-cased, then blanks stripped from both ends.
std::string normalise_entry(std::string_view typed_line);

}  // namespace dialogue
