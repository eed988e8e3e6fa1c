#include "console/line_assembler.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/assembled_lines.h"

namespace console {
namespace {

using support::assembled_lines;
using support::AssembledLine;
using support::texts_of;

// Every line, the last one included even without a line end (as at the end of input), each
// take() given at most chunk bytes.
std::vector<std::string> lines_of(std::string_view input, std::size_t chunk) {
  return texts_of(assembled_lines(input, {.most_per_take = chunk}));
}

using Lines = std::vector<std::string>;

TEST(LineAssembler, LineEndsTabsAndDroppedBytes) {
  struct Case {
    std::string input;
    Lines lines;
  };
  const Case cases[] = {
      {"4.7k\n", {"4.7k", ""}},
      {"a\rb\r\nc\n\rd", {"a", "b", "c", "", "d"}},
      {"a\r\r\nb", {"a", "", "b"}},  // only one LF after each CR is skipped
      {"a\n\nb", {"a", "", "b"}},
      {"\t", {"        "}},
      {"abc\tx", {"abc     x"}},
      {"abcdefgh\t", {"abcdefgh        "}},
      {"\t\t", {std::string(16, ' ')}},
      {"a\x01"
       "b\x7f"
       "c\x1b[Ad",
       {"abc[Ad"}},
      {std::string("1\0"
                   "2",
                   3),
       {"12"}},
      {"\x80\xff\xe4", {"\x80\xff\xe4"}},
      {"\x01\t", {"        "}},  // a dropped byte takes no column
      {"x\r", {"x", ""}},
  };
  for (const Case& c : cases) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{1000}}) {
      EXPECT_EQ(lines_of(c.input, chunk), c.lines) << "chunk " << chunk;
    }
  }
}

// Plain bytes are taken many at a time: a dropped byte, a Tab or a line end at any position of
// a long run, and every byte value, must still be seen.
TEST(LineAssembler, SeesEveryByteValueInsideLongRuns) {
  for (int code = 0; code < 256; ++code) {
    const char odd_byte = static_cast<char>(code);
    for (std::size_t at = 0; at < 19; ++at) {
      std::string input(20, 'a');
      input[at] = odd_byte;
      input[19] = static_cast<char>(0x80 + at);
      std::string expected = input;
      Lines lines;
      if (odd_byte == '\r' || odd_byte == '\n') {
        lines = {input.substr(0, at), input.substr(at + 1)};
      } else if (odd_byte == '\t') {
        expected.replace(at, 1, 8 - at % 8, ' ');
        lines = {expected};
      } else if (code < 32 || code == 127) {
        expected.erase(at, 1);
        lines = {expected};
      } else {
        lines = {expected};
      }
      EXPECT_EQ(lines_of(input, 1000), lines) << "byte " << code << " at " << at;
    }
  }
}

TEST(LineAssembler, TakesOnlyUpToTheEndOfTheFirstLine) {
  LineAssembler assembler;
  EXPECT_EQ(assembler.take("ab\ncd\n"), 3U);
  ASSERT_TRUE(assembler.has_line());
  EXPECT_EQ(assembler.line(), "ab");
  assembler.start_next_line();
  EXPECT_FALSE(assembler.has_line());
  EXPECT_EQ(assembler.line(), "");
}

TEST(LineAssemblerPlainLine, TakesAPlainLineInPlaceAndLeavesTheRestToTake) {
  using PlainLine = LineAssembler::PlainLine;
  struct Case {
    std::string input;
    std::optional<PlainLine> plain;  // nothing: the general way
  };
  const Case cases[] = {
      {"4.7k\n", PlainLine{0, 4, 5}},
      {"4.7k\r\n", PlainLine{0, 4, 5}},  // the LF is skipped by the next call
      {"\n", PlainLine{0, 0, 1}},
      {"\rx", PlainLine{0, 0, 1}},
      {"  12345678901234567890 m\nnext", PlainLine{0, 24, 25}},
      {"\x80\xff\xe4\n", PlainLine{0, 3, 4}},
      {"", std::nullopt},
      {"4.7k", std::nullopt},  // not whole in the input
      {"\t4k\n", std::nullopt},
      {"4k\x01\n", std::nullopt},
      {"4k\x7f\n", std::nullopt},
      {std::string("4\0k\n", 4), std::nullopt},
  };
  for (const Case& c : cases) {
    LineAssembler assembler;
    const std::optional<PlainLine> got = assembler.take_plain_line(c.input);
    ASSERT_EQ(got.has_value(), c.plain.has_value()) << '"' << c.input << '"';
    if (got) {
      EXPECT_EQ(got->begin, c.plain->begin) << '"' << c.input << '"';
      EXPECT_EQ(got->size, c.plain->size) << '"' << c.input << '"';
      EXPECT_EQ(got->taken, c.plain->taken) << '"' << c.input << '"';
    }
    EXPECT_FALSE(assembler.has_line());
    EXPECT_EQ(assembler.line(), "");
  }
  // The LF after a CR, in the same chunk or the next, is skipped once.
  LineAssembler assembler;
  const std::optional<PlainLine> first = assembler.take_plain_line("a\r");
  ASSERT_TRUE(first);
  const std::optional<PlainLine> second = assembler.take_plain_line("\nbc\n");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->begin, 1U);
  EXPECT_EQ(second->size, 2U);
  EXPECT_EQ(second->taken, 4U);
  const std::optional<PlainLine> third = assembler.take_plain_line("\nd\n");
  ASSERT_TRUE(third);
  EXPECT_EQ(third->begin, 0U);  // an LF after an LF ends an empty line
  EXPECT_EQ(third->size, 0U);
}

// Plain and tricky lines: digits, points, suffixes, blanks, Tabs, control bytes, DEL, high
// bytes, each line end, runs longer than a word, now and then a line longer than a chunk.
std::string generated_input(std::mt19937& random) {
  static const std::vector<std::string> pieces = {"0",        "1",
                                                  "4",        "7",
                                                  "9",        ".",
                                                  "k",        "K",
                                                  "m",        "M",
                                                  " ",        "   ",
                                                  "\t",       "\x01",
                                                  "\x1b",     std::string(1, '\0'),
                                                  "\x7f",     "\x80",
                                                  "\xff",     "\x1f",
                                                  "\r",       "\n",
                                                  "\r\n",     "\n\r",
                                                  "4.7k\n",   "  100M  \r\n",
                                                  "12345678", "123456789012345678901234",
                                                  "\t\t"};
  std::string input;
  const std::size_t count = random() % 40;
  for (std::size_t i = 0; i < count; ++i) {
    input += pieces[random() % pieces.size()];
    if (random() % 500 == 0) {
      input.append(70000 + random() % 100, static_cast<char>('0' + random() % 10));
    }
  }
  return input;
}

// Every line each the general way, and each by take_plain_line first with the general way only
// where it gives nothing, as the console reads piped lines.
TEST(LineAssemblerPlainLine, ReadsTheSameLinesAsTheGeneralWayOnGeneratedInput) {
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed gives the same input every run
  std::mt19937 random(20261222);
  std::size_t plain_lines = 0;
  std::size_t lines = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::string input = generated_input(random);
    std::vector<std::vector<std::size_t>> cuttings = {{}};
    for (const std::size_t size : {1U, 2U, 3U, 7U, 8U, 9U, 16U}) {
      cuttings.push_back(support::cuts_every(size, input.size()));
    }
    std::vector<std::size_t> random_cuts;
    for (std::size_t at = 0; at < input.size(); at += 1 + random() % 20) {
      random_cuts.push_back(at);
    }
    cuttings.push_back(random_cuts);
    cuttings.push_back({std::size_t{1} << 16});  // the console's chunk
    for (const std::vector<std::size_t>& cuts : cuttings) {
      const std::vector<AssembledLine> general = assembled_lines(input, {.cuts = cuts});
      ASSERT_EQ(assembled_lines(input, {.cuts = cuts, .plain_first = true}, &plain_lines), general)
          << "round " << round << ", " << cuts.size() << " cuts";
      lines += general.size();
    }
  }
  // Both ways were taken often: the comparison saw each.
  EXPECT_GT(plain_lines, lines / 10);
  EXPECT_LT(plain_lines, lines - lines / 10);
}

// take_plain_line reads eight bytes at a time: every byte value at every position of a word,
// and past the words, is seen where it stands.
TEST(LineAssemblerPlainLine, SeesEveryByteValueAtEveryPosition) {
  for (int code = 0; code < 256; ++code) {
    for (std::size_t at = 0; at < 19; ++at) {
      std::string input(20, 'a');
      input[at] = static_cast<char>(code);
      input[19] = '\n';
      const std::vector<AssembledLine> general = assembled_lines(input, {});
      EXPECT_EQ(assembled_lines(input, {.plain_first = true}), general)
          << "byte " << code << " at " << at;
      LineAssembler assembler;
      const std::optional<LineAssembler::PlainLine> plain = assembler.take_plain_line(input);
      const bool line_end = code == '\r' || code == '\n';
      const bool stored = code >= 32 && code != 127;
      EXPECT_EQ(plain.has_value(), stored || line_end) << "byte " << code << " at " << at;
      if (plain) {
        EXPECT_EQ(plain->size, line_end ? at : 19) << "byte " << code << " at " << at;
      }
    }
  }
}

}  // namespace
}  // namespace console
