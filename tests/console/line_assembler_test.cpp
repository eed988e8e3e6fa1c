#include "console/line_assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {
namespace {

// Feeds the input in chunks of the given size and collects every line, the last one included
// even without a line end (as at the end of input).
std::vector<std::string> lines_of(std::string_view input, std::size_t chunk) {
  LineAssembler assembler;
  std::vector<std::string> lines;
  while (!input.empty()) {
    const std::size_t taken = assembler.take(input.substr(0, chunk));
    input.remove_prefix(taken);
    if (assembler.has_line()) {
      lines.emplace_back(assembler.line());
      assembler.start_next_line();
    }
  }
  lines.emplace_back(assembler.line());
  return lines;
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

}  // namespace
}  // namespace console
