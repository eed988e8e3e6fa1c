#include "dialogue/typed_entry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "dialogue/entry.h"

namespace dialogue {
namespace {

// The reference: normalise_entry, then parse_entry for an entry that is not empty.
TypedEntry reference_typed_entry(const std::string& typed) {
  std::string bytes = typed;
  const std::string_view entry = normalise_entry(bytes);
  if (entry.empty()) {
    return {true, {}};
  }
  return {false, parse_entry(entry)};
}

// Equal to the reference, the desired value bit for bit.
::testing::AssertionResult same_as_reference(const std::string& typed) {
  std::string bytes = typed;
  const TypedEntry got = read_typed_entry(bytes);
  const TypedEntry want = reference_typed_entry(typed);
  const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  if (got.ends_dialogue != want.ends_dialogue || got.outcome.kind != want.outcome.kind ||
      bits(got.outcome.desired_value) != bits(want.outcome.desired_value)) {
    return ::testing::AssertionFailure()
           << "\"" << typed << "\": got " << got.ends_dialogue << " "
           << static_cast<int>(got.outcome.kind) << " " << got.outcome.desired_value << ", want "
           << want.ends_dialogue << " " << static_cast<int>(want.outcome.kind) << " "
           << want.outcome.desired_value;
  }
  return ::testing::AssertionSuccess();
}

TEST(ReadTypedEntry, AnswersAsTheReferenceOnEdgesOfEachPass) {
  const std::string cases[] = {
      "", " ", "        ", "4.7k", "  4.7K  ", "2.2m", "2.2M", "100M", "100m", "100.1M", "0.1",
      ".1", "0.0999999978", "0.0999999977", "1.", ".", ".k", "k", "M", "KM", "mk", "4k7", "4.7 k",
      "4.7kk", "1..2", "1.2.3K", "-5", "+12", "1E3", "\t4k", "4k\t", "\x01 4k", "\xe4k", "\xcb",
      "\xcd", "K\x80", "88226.1K", "100000004", "100000005", "0005",
      // 19 and 20 digits; the whole number about 2^53; 18 and 22 digits after the point.
      "1234567890123456789", "12345678901234567890", "9007199254740992", "9007199254740993",
      "9007199254740994", "0.000000000000000001", "0.0000000000000000000001K",
      "00000000000000000000000000001", "0.100000000000000000000000000000001", std::string(64, '1'),
      std::string(63, '0') + "5", std::string(64, '0') + "5",
      std::string(60, ' ') + "4.7k" + std::string(10, ' '), "1" + std::string(400, '0')};
  for (const std::string& typed : cases) {
    EXPECT_TRUE(same_as_reference(typed));
  }
}

// Plain and tricky lines: digits, points, suffixes in both cases, blanks, Tabs, control bytes,
// letters, high bytes; short and up to about 90 bytes, across the line length where the one
// pass hands over to the reference.
// cppcheck-suppress constParameter ; drawing a number changes the engine
std::string generated_line(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "0",         "1",    "2",    "4",    "5",    "7", "9", "0",   "00000",
      "123456789", ".",    "k",    "K",    "m",    "M", " ", "   ", "\t",
      "\x01",      "\x7f", "\x80", "\xff", "\xcb", "E", "-", "a",   "z"};
  std::string line;
  const std::size_t count = random() % (random() % 4 == 0 ? 30 : 8);
  for (std::size_t i = 0; i < count; ++i) {
    line += pieces[random() % pieces.size()];
  }
  return line;
}

TEST(ReadTypedEntry, AnswersAsTheReferenceOnGeneratedLines) {
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed gives the same input every run
  std::mt19937 random(20261222);
  std::size_t accepted = 0;
  constexpr int rounds = 200000;
  for (int round = 0; round < rounds; ++round) {
    const std::string typed = generated_line(random);
    ASSERT_TRUE(same_as_reference(typed)) << "round " << round;
    std::string bytes = typed;
    accepted += read_typed_entry(bytes).outcome.kind == ParseKind::accepted ? 1U : 0U;
  }
  EXPECT_GT(accepted, static_cast<std::size_t>(rounds / 20));  // not just rejections
}

// Numbers of any shape that the one pass reads itself: every count of digits before and after
// the point, with and without a suffix.
TEST(ReadTypedEntry, AnswersAsTheReferenceOnGeneratedNumbers) {
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed gives the same input every run
  std::mt19937 random(4700);
  for (int round = 0; round < 100000; ++round) {
    std::string typed;
    const std::size_t before = random() % 12;
    const std::size_t after = random() % 12;
    for (std::size_t i = 0; i < before; ++i) {
      typed += static_cast<char>('0' + random() % 10);
    }
    if (random() % 4 != 0) {
      typed += '.';
    }
    for (std::size_t i = 0; i < after; ++i) {
      typed += static_cast<char>('0' + random() % 10);
    }
    typed += std::string("\0kKmM", 5).substr(random() % 5, 1);
    if (typed.back() == '\0') {
      typed.pop_back();
    }
    ASSERT_TRUE(same_as_reference(typed)) << "round " << round;
  }
}

}  // namespace
}  // namespace dialogue
