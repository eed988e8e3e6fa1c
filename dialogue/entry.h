// Turning an entry into the desired value, or rejecting it: the reference reader, which the
// program runs for lines longer than the one-pass reader takes (dialogue/typed_entry.h, proven
// equal to normalise_entry and this by its unit tests and the entry fuzzer). The rules:
// dialogue/entry_rules.h.
//
// Accepted form: digits with at most one ".", optionally followed by one suffix letter, K for
// thousands or M for millions. There is no sign, exponent, blank or other separator. Either side
// of the point may be empty; an entry without digits reads as 0. Any number of digits is allowed.
#pragma once

#include <string_view>

namespace dialogue {

enum class ParseKind {
  accepted,        // desired_value holds the value in ohms
  not_understood,  // a character other than a digit or ".", or more than one "."
  out_of_range,    // well formed, but outside the accepted range (series/range_rules.h)
};

struct ParseOutcome {
  ParseKind kind = ParseKind::not_understood;
  float desired_value = 0;  // meaningful for accepted only
};

// Takes a normalised entry: upper case, no surrounding blanks. Pure; never throws.
[[nodiscard]] ParseOutcome parse_entry(std::string_view entry);

}  // namespace dialogue
