/*
 * Checks normalise_entry on typed lines: letters become upper case and blanks go from both ends,
 * while inner blanks, control bytes and the byte 0xE4 stay.
 */
#include <gtest/gtest.h>

#include <string>

#include "dialogue/dialogue.h"

namespace dialogue {
namespace {

TEST(NormaliseEntry, UpperCasesThenStripsBlanksAtBothEnds) {
  struct Case {
    const char* typed;
    const char* entry;
  };
  const Case cases[] = {
      {"4.7k", "4.7K"},
      {"   4.7k   ", "4.7K"},
      {"2.2m", "2.2M"},
      {"4.7 k", "4.7 K"},
      {"", ""},
      {"        ", ""},
      {"abcxyz", "ABCXYZ"},
      {" \xe4k ", "\xe4K"},
      {"\x01 4k", "\x01 4K"},
  };
  for (const Case& c : cases) {
    // A fresh, modifiable copy for each case, alive until the result has been compared.
    std::string typed = c.typed;
    EXPECT_EQ(normalise_entry(typed), c.entry) << '"' << c.typed << '"';
  }
}

}  // namespace
}  // namespace dialogue
