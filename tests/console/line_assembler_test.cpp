#include "console/line_assembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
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

// Every line read, with the offset in the whole input at which it was complete.
struct ReadLine {
  std::string text;
  std::size_t end = 0;
  bool operator==(const ReadLine&) const = default;
};

// The input as the console gets it: in chunks ending at the cut offsets, then at its end.
class Chunks {
 public:
  Chunks(std::string_view input, std::vector<std::size_t> cuts)
      : input_(input), cuts_(std::move(cuts)) {
    cuts_.push_back(input.size());
  }
  // The rest of the current chunk; the next one once it is used up; empty at the end.
  std::string_view available() {
    while (at_ == chunk_end_ && next_cut_ < cuts_.size()) {
      chunk_end_ = std::max(chunk_end_, std::min(cuts_[next_cut_++], input_.size()));
    }
    return input_.substr(at_, chunk_end_ - at_);
  }
  void take(std::size_t count) { at_ += count; }
  [[nodiscard]] std::size_t at() const { return at_; }

 private:
  std::string_view input_;
  std::vector<std::size_t> cuts_;
  std::size_t next_cut_ = 0;
  std::size_t at_ = 0;
  std::size_t chunk_end_ = 0;
};

// One line the general way, as the console's read_piped_line assembles it.
ReadLine general_line(LineAssembler& assembler, Chunks& chunks) {
  assembler.start_next_line();
  while (!assembler.has_line()) {
    const std::string_view available = chunks.available();
    if (available.empty()) {
      break;
    }
    chunks.take(assembler.take(available));
  }
  return {std::string(assembler.line()), chunks.at()};
}

// Every line of input, each the general way, or each by take_plain_line first and the general
// way only where it gives nothing, as the console reads piped lines; counts the plain ones.
std::vector<ReadLine> read_all(std::string_view input, const std::vector<std::size_t>& cuts,
                               bool plain_first, std::size_t* plain_count = nullptr) {
  LineAssembler assembler;
  Chunks chunks(input, cuts);
  std::vector<ReadLine> lines;
  while (!chunks.available().empty()) {
    if (plain_first) {
      const std::string_view available = chunks.available();
      if (const std::optional<LineAssembler::PlainLine> plain =
              assembler.take_plain_line(available)) {
        chunks.take(plain->taken);
        if (plain_count != nullptr) {
          ++*plain_count;
        }
        lines.push_back({std::string(available.substr(plain->begin, plain->size)), chunks.at()});
        continue;
      }
    }
    lines.push_back(general_line(assembler, chunks));
  }
  lines.push_back(general_line(assembler, chunks));  // the last, perhaps empty, line
  return lines;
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

TEST(LineAssemblerPlainLine, ReadsTheSameLinesAsTheGeneralWayOnGeneratedInput) {
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed gives the same input every run
  std::mt19937 random(20261222);
  std::size_t plain_lines = 0;
  std::size_t lines = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::string input = generated_input(random);
    std::vector<std::vector<std::size_t>> cuttings = {{}};
    for (const std::size_t size : {1U, 2U, 3U, 7U, 8U, 9U, 16U}) {
      std::vector<std::size_t> cuts;
      for (std::size_t at = size; at < input.size(); at += size) {
        cuts.push_back(at);
      }
      cuttings.push_back(cuts);
    }
    std::vector<std::size_t> random_cuts;
    for (std::size_t at = 0; at < input.size(); at += 1 + random() % 20) {
      random_cuts.push_back(at);
    }
    cuttings.push_back(random_cuts);
    cuttings.push_back({std::size_t{1} << 16});  // the console's chunk
    for (const std::vector<std::size_t>& cuts : cuttings) {
      const std::vector<ReadLine> general = read_all(input, cuts, false);
      ASSERT_EQ(read_all(input, cuts, true, &plain_lines), general)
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
      const std::vector<ReadLine> general = read_all(input, {}, false);
      EXPECT_EQ(read_all(input, {}, true), general) << "byte " << code << " at " << at;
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
