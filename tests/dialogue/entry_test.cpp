#include "dialogue/entry.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogue/entry_cases.h"

namespace dialogue {
namespace {

void expect_outcome(std::string_view entry, ParseKind kind, float value = 0) {
  const ParseOutcome got = parse_entry(entry);
  const std::string shown(entry.substr(0, 40));
  EXPECT_EQ(got.kind, kind) << shown;
  if (kind == ParseKind::accepted && got.kind == kind) {
    EXPECT_EQ(got.desired_value, value) << shown << " gave " << std::hexfloat << got.desired_value;
  }
}

TEST(ParseEntry, EdgesOfTheFormAndTheRange) {
  for (const testing::EntryCase& c : testing::entry_cases) {
    expect_outcome(c.entry, c.kind, c.desired_value);
  }
}

TEST(ParseEntry, ScalingRoundsTheExtendedProductOnceToSingle) {
  // Rounding to double first would give 88226096 and accept 100.000004M.
  expect_outcome("88226.1K", ParseKind::accepted, 88226104);
  expect_outcome("100.000004M", ParseKind::out_of_range);
}

TEST(ParseEntry, AnyNumberOfDigitsIsReadCorrectlyRounded) {
  expect_outcome("1" + std::string(400, '0'), ParseKind::out_of_range);          // infinity
  expect_outcome("0." + std::string(400, '0') + "1", ParseKind::out_of_range);   // zero
  expect_outcome(std::string(100000, '0') + "4.7K", ParseKind::accepted, 4700);  // leading zeros
  expect_outcome("4.7" + std::string(100000, '0') + "K", ParseKind::accepted, 4700);
  // 100000004 + 2^-27 is a tie between two doubles and goes to 100000004, a tie between two
  // singles that goes to 100000000. A digit far out breaks the first tie upwards, and the double
  // then rounds to the single 100000008.
  const std::string double_tie = "100000004.000000007450580596923828125";
  expect_outcome(double_tie, ParseKind::accepted, 100000000);
  expect_outcome(double_tie + std::string(5000, '0'), ParseKind::accepted, 100000000);
  expect_outcome(double_tie + std::string(5000, '0') + "1", ParseKind::out_of_range);
  expect_outcome("100000004.000000007450580596923828124" + std::string(5000, '9'),
                 ParseKind::accepted, 100000000);
  expect_outcome(std::string(100000, '9'), ParseKind::out_of_range);
}

TEST(ParseEntry, EveryByteOutsideTheFormIsRejected) {
  for (int code = 1; code < 256; ++code) {
    const char c = static_cast<char>(code);
    if ((c >= '0' && c <= '9') || c == '.' || c == 'K' || c == 'M') {
      continue;
    }
    expect_outcome(std::string("4") + c + "7", ParseKind::not_understood);
  }
  expect_outcome(std::string("4\0"
                             "7",
                             3),
                 ParseKind::not_understood);
}

}  // namespace
}  // namespace dialogue
