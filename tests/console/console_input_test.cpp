#include "console/console_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/visible.h"

namespace console {
namespace {

using support::visible;

struct Outcome {
  std::string bytes;  // of every read up to the end, joined
  bool ended = false;
};

// The reads one after another through one decoder, as ReadConsoleW hands them over, until one
// ends the input.
Outcome decoded(const std::vector<std::u16string>& reads) {
  ConsoleInputDecoder decoder;
  Outcome outcome;
  for (const std::u16string& read : reads) {
    std::string out(ConsoleInputDecoder::output_capacity(read.size()), '\0');
    const ConsoleInputDecoder::Converted converted = decoder.convert(read, out);
    EXPECT_LE(converted.size, out.size());
    outcome.bytes.append(out, 0, converted.size);
    if (converted.ended) {
      outcome.ended = true;
      break;
    }
  }
  return outcome;
}

TEST(ConsoleInput, Utf16BecomesUtf8) {
  struct Case {
    const char* name;
    std::vector<std::u16string> reads;
    std::string bytes;
  };
  const Case cases[] = {
      {"ASCII with its CR LF", {u"4.7k\r\n"}, "4.7k\r\n"},
      {"two bytes", {u"\u00b5\u00e9\r\n"}, "\xc2\xb5\xc3\xa9\r\n"},
      {"three bytes, the highest below the surrogates",
       {u"\u20ac\u2126\ud7ff"},
       "\xe2\x82\xac\xe2\x84\xa6\xed\x9f\xbf"},
      {"three bytes above the surrogates", {u"\ue000\uffff"}, "\xee\x80\x80\xef\xbf\xbf"},
      {"the edges of the one- and two-byte forms",
       {u"\u007f\u0080\u07ff\u0800"},
       "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80"},
      {"a surrogate pair is one character of four bytes",
       {u"\U0001F600\U0010FFFF"},
       "\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf"},
      {"a pair split between two reads", {u"a\xd83d", u"\xde00z\r\n"}, "a\xf0\x9f\x98\x80z\r\n"},
      {"a high half before no low half",
       {u"\xd83d"
        u"a"},
       "\xef\xbf\xbd"
       "a"},
      {"a high half before another high half",
       {u"\xd83d\xd83d\xde00"},
       "\xef\xbf\xbd\xf0\x9f\x98\x80"},
      {"a high half that a line end follows", {u"\xd83d", u"\r\n"}, "\xef\xbf\xbd\r\n"},
      {"a low half alone",
       {u"a\xde00"
        u"b"},
       "a\xef\xbf\xbd"
       "b"},
      {"NUL and other control units are bytes",
       {std::u16string(u"\0\x01\x1b", 3)},
       std::string("\0\x01\x1b", 3)},
  };
  for (const Case& c : cases) {
    const Outcome outcome = decoded(c.reads);
    EXPECT_EQ(visible(outcome.bytes), visible(c.bytes)) << c.name;
    EXPECT_FALSE(outcome.ended) << c.name;
  }
}

TEST(ConsoleInput, CtrlZStartingALineEndsTheInput) {
  struct Case {
    const char* name;
    std::vector<std::u16string> reads;
    std::string bytes;  // taken before the end, or all of them when nothing ends the input
    bool ended;
  };
  const Case cases[] = {
      {"Ctrl-Z and Enter first", {u"\x1a\r\n", u"4.7k\r\n"}, "", true},
      {"after a line", {u"4.7k\r\n", u"\x1a\r\n", u"1k\r\n"}, "4.7k\r\n", true},
      {"with more typed after it",
       {u"\x1a"
        u"4.7k\r\n"},
       "",
       true},
      {"Ctrl-Z inside a line is a byte",
       {u"4.7\x1a"
        u"k\r\n",
        u"1k\r\n"},
       "4.7\x1a"
       "k\r\n1k\r\n",
       false},
      {"Ctrl-Z at the end of a line is a byte", {u"1k\x1a\r\n"}, "1k\x1a\r\n", false},
      // A long line comes in several reads: only the first starts a line.
      {"Ctrl-Z starting the second read of a long line",
       {u"4.7",
        u"\x1a"
        u"k\r\n"},
       "4.7\x1a"
       "k\r\n",
       false},
      {"Ctrl-Z after a line that came in two reads",
       {u"4.", u"7k\r\n", u"\x1a\r\n"},
       "4.7k\r\n",
       true},
  };
  for (const Case& c : cases) {
    const Outcome outcome = decoded(c.reads);
    EXPECT_EQ(visible(outcome.bytes), visible(c.bytes)) << c.name;
    EXPECT_EQ(outcome.ended, c.ended) << c.name;
  }
}

TEST(ConsoleInput, TheCapacityHoldsTheLongestConversion) {
  // A high half left by the read before, then every unit as long as it can be: each lone
  // surrogate becomes three bytes, the held half as well.
  ConsoleInputDecoder decoder;
  std::string first(ConsoleInputDecoder::output_capacity(1), '\0');
  ASSERT_EQ(decoder.convert(u"\xd800", first).size, 0U);
  const std::u16string worst(5, u'\xdc00');  // the first completes the pair, the rest are alone
  const std::u16string lone_highs = u"\xd800\xd800\xd800";  // each flushed by the next
  for (const std::u16string& read : {worst, lone_highs, std::u16string(u"\xd800\x20ac")}) {
    std::string out(ConsoleInputDecoder::output_capacity(read.size()), '\0');
    EXPECT_LE(decoder.convert(read, out).size, out.size());
  }
  ConsoleInputDecoder fresh;
  std::string held(ConsoleInputDecoder::output_capacity(1), '\0');
  ASSERT_EQ(fresh.convert(u"\xd800", held).size, 0U);
  std::string out(ConsoleInputDecoder::output_capacity(1), '\0');
  // The held half becomes U+FFFD, then the unit after it its own three bytes.
  EXPECT_EQ(fresh.convert(u"\x20ac", out).size, 6U);
}

}  // namespace
}  // namespace console
