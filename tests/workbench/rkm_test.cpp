/*
 * Checks that rkm_entry rewrites a value with a letter at the decimal point as an ordinary entry,
 * and gives nullopt for anything else.
 */
#include "workbench/rkm.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace workbench {
namespace {

TEST(RkmEntry, TurnsTheLetterIntoThePointAndTheSuffix) {
  struct Case {
    std::string_view rkm;
    std::string_view entry;
  };
  // Trailing zeros and the letter's case survive; R leaves no suffix, and a leading R gains a 0.
  constexpr Case cases[] = {
      {"4K7", "4.7K"}, {"4R7", "4.7"},  {"R47", "0.47"}, {"47R", "47"},    {"1M0", "1.0M"},
      {"2M2", "2.2M"}, {"4k7", "4.7k"}, {"4r7", "4.7"},  {"r47", "0.47"},  {"47r", "47"},
      {"1m0", "1.0m"}, {"2m2", "2.2m"}, {"0R1", "0.1"},  {"100M", "100M"}, {"10K0", "10.0K"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rkm_entry(c.rkm), std::optional<std::string>(c.entry)) << c.rkm;
  }
}

TEST(RkmEntry, RejectsWhatIsNoRkmValue) {
  // Nothing is trimmed, and plain numbers such as "47" are refused too.
  for (const std::string_view text :
       {"4K7K", "K47", "k47", "M1", "4R7R", "4K7R", "R", "r", "", "4.7K", "4K.7", "47", "4X7",
        " 4K7", "4K7 ", "4 K7", "4-K7", "RR", "4KK"}) {
    EXPECT_EQ(rkm_entry(text), std::nullopt) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace workbench
