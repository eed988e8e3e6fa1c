#include "console/bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/out_of_memory.h"
#include "console/sequence.h"

namespace console {
namespace {

// Random edits, the same on Bytes and on std::string, which must agree after each; a quarter of
// the inserted texts come from the bytes themselves, at every kind of offset to the insertion
// point (before it, across it, after it).
TEST(Bytes, EditsAsStdStringDoesIncludingTextFromItself) {
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed gives the same edits every run
  std::mt19937 random(20261222);
  Bytes bytes;
  std::string expected;
  std::size_t largest = 0;
  const auto below = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n)(random);
  };
  for (int step = 0; step < 20000; ++step) {
    const std::size_t at = below(expected.size());
    std::string text(below(40), ' ');
    for (char& c : text) {
      c = static_cast<char>('a' + below(25));
    }
    const bool from_itself = below(3) == 0 && !expected.empty();
    const std::size_t from = from_itself ? below(expected.size()) : 0;
    const std::size_t count =
        from_itself ? below(std::min<std::size_t>(expected.size() - from, 64)) : text.size();
    switch (below(5)) {
      case 0:
        if (from_itself) {
          bytes.insert(at, slice(bytes, from, count));
          expected.insert(at, expected.substr(from, count));
        } else {
          bytes.insert(at, text);
          expected.insert(at, text);
        }
        break;
      case 1:
        if (from_itself) {
          bytes.append(slice(bytes, from, count));
          expected.append(expected.substr(from, count));
        } else {
          bytes += text;
          expected += text;
        }
        break;
      case 2: {
        const std::size_t erased = below(std::min<std::size_t>(expected.size() - at, 30));
        bytes.erase(at, erased);
        expected.erase(at, erased);
        break;
      }
      case 3:
        bytes.push_back(text.empty() ? '.' : text[0]);
        expected.push_back(text.empty() ? '.' : text[0]);
        break;
      default:
        if (from_itself && below(8) == 0) {
          bytes = slice(bytes, from, count);
          expected = expected.substr(from, count);
        }
        break;
    }
    ASSERT_EQ(bytes.view(), expected) << "step " << step;
    ASSERT_EQ(bytes.size(), expected.size());
    largest = std::max(largest, expected.size());
  }
  EXPECT_GT(largest, 1024U);  // it grew well past its first capacity
}

TEST(Bytes, CopiesAndMovesOwnTheirBytes) {
  Bytes original("4.7k");
  Bytes copy = original;
  copy += "!";
  EXPECT_EQ(original, "4.7k");
  EXPECT_EQ(copy, "4.7k!");
  Bytes moved = std::move(copy);
  EXPECT_EQ(moved, "4.7k!");
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): moving leaves it empty
  moved = original;
  EXPECT_EQ(moved, original);
  const Bytes& itself = moved;
  moved = itself;  // assigning itself keeps the bytes
  EXPECT_EQ(moved, "4.7k");
  EXPECT_TRUE(moved.starts_with("4.7"));
  EXPECT_TRUE(moved.starts_with(""));
  EXPECT_FALSE(moved.starts_with("4.7k!"));
  EXPECT_FALSE(moved.starts_with("4.8"));
  original.clear();
  EXPECT_EQ(original, "");
  EXPECT_TRUE(original.starts_with(""));
  EXPECT_NE(moved, original);
}

TEST(Slice, TakesWhatLiesWithinTheText) {
  struct Case {
    std::size_t from;
    std::size_t count;
    std::string_view expected;
  };
  for (const Case& c : {Case{0, 2, "4."}, Case{1, std::string_view::npos, ".7k"}, Case{4, 1, ""},
                        Case{2, 9, "7k"}}) {
    EXPECT_EQ(slice("4.7k", c.from, c.count), c.expected) << c.from << " " << c.count;
  }
}

// Values with memory of their own, grown through many reallocations, copied and moved whole;
// an item pushed from the sequence itself survives the growth it causes.
TEST(Sequence, HoldsValuesAsStdVectorDoes) {
  Sequence<Bytes> sequence;
  std::vector<std::string> expected;
  for (int i = 0; i < 1000; ++i) {
    if (i % 10 == 9) {
      sequence.push_back(sequence[static_cast<std::size_t>(i / 2)]);
      expected.push_back(expected[static_cast<std::size_t>(i / 2)]);
    } else {
      const std::string text(static_cast<std::size_t>(i % 37), static_cast<char>('a' + i % 26));
      sequence.push_back(Bytes(text));
      expected.push_back(text);
    }
  }
  const auto same = [&](const Sequence<Bytes>& s) {
    ASSERT_EQ(s.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(s[i], expected[i]) << i;
    }
  };
  same(sequence);
  Sequence<Bytes> copy = sequence;
  EXPECT_EQ(copy, sequence);
  copy.back() += "x";
  EXPECT_FALSE(copy == sequence);
  copy = sequence;
  same(copy);
  Sequence<Bytes> moved = std::move(copy);
  same(moved);
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): moving leaves it empty
  moved.emplace_back() = "last";
  EXPECT_EQ(moved.back(), "last");
  moved.clear();
  EXPECT_TRUE(moved.empty());
}

// Memory that cannot be had ends the program with a line on standard error and SIGABRT, before
// anything is allocated or copied.
TEST(OutOfMemory, SaysSoAndAborts) {
#if GTEST_HAS_DEATH_TEST
  EXPECT_DEATH(out_of_memory(), "^tavrimel: out of memory");
  EXPECT_DEATH(Sequence<int>().reserve(std::numeric_limits<std::size_t>::max() / 4),
               "tavrimel: out of memory");
#else
  GTEST_SKIP() << "no death tests here (WebAssembly): nothing can fork the test to watch it end";
#endif
}

}  // namespace
}  // namespace console
