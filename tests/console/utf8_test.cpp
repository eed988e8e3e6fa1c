#include "console/utf8.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "support/visible.h"

namespace console {
namespace {

using support::visible;

TEST(Utf8, ContinuationBytesAreThoseOfTheForm10xxxxxx) {
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<unsigned char>(code);
    EXPECT_EQ(is_continuation(c), code >= 0x80 && code <= 0xBF) << code;
  }
}

TEST(Utf8, LeadBytesAnnounceTheirLength) {
  struct Case {
    int first;
    int last;
    std::size_t length;
  };
  const Case cases[] = {
      {0x00, 0x7F, 1},  // ASCII
      {0x80, 0xBF, 1},  // a continuation byte starts nothing
      {0xC0, 0xC1, 1},  // would only start an overlong form of ASCII
      {0xC2, 0xDF, 2},  //
      {0xE0, 0xEF, 3},  //
      {0xF0, 0xF4, 4},  // up to U+10FFFF
      {0xF5, 0xFF, 1},  // beyond U+10FFFF, or no lead byte at all
  };
  for (const Case& c : cases) {
    for (int code = c.first; code <= c.last; ++code) {
      EXPECT_EQ(announced_length(static_cast<unsigned char>(code)), c.length) << code;
    }
  }
}

TEST(Utf8, CharacterLengthsAlongALine) {
  struct Case {
    std::string text;
    std::vector<std::size_t> lengths;  // of each character from the start, in UTF-8 mode
  };
  const Case cases[] = {
      {"", {}},
      {"4.7k", {1, 1, 1, 1}},
      {"a\xc3\xa9", {1, 2}},      // é
      {"\xe2\x82\xac-", {3, 1}},  // €
      {"\xf0\x9f\x99\x82", {4}},  // a four-byte character
      {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x99\x82", {2, 3, 4}},
      {"\xe2\x82", {1, 1}},         // cut short by the end of the line
      {"\xf0\x9f\x99", {1, 1, 1}},  //
      {"\xe2\x82x", {1, 1, 1}},     // cut short by a byte that continues nothing
      {"\xc3\xc3\xa9", {1, 2}},     // a lead byte before another
      {"\xa9\xc3\xa9", {1, 2}},     // a stray continuation byte
      {"\xc0\x80\xf5\x80\x80\x80\xff", {1, 1, 1, 1, 1, 1, 1}},  // bytes that lead nothing
      {std::string("\0\xc3\xa9", 3), {1, 2}},                   // a NUL is an ordinary byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.text));
    std::vector<std::size_t> utf8_lengths;
    std::vector<std::size_t> byte_lengths;
    // At most one step per byte, so that a length of 0 cannot hold the walk in place.
    for (std::size_t position = 0; position < c.text.size() && utf8_lengths.size() < c.text.size();
         position += utf8_lengths.back()) {
      utf8_lengths.push_back(character_length(c.text, position, true));
    }
    for (std::size_t position = 0; position < c.text.size(); ++position) {
      byte_lengths.push_back(character_length(c.text, position, false));
    }
    EXPECT_EQ(utf8_lengths, c.lengths);
    EXPECT_EQ(byte_lengths, std::vector<std::size_t>(c.text.size(), 1));  // without UTF-8
    EXPECT_EQ(character_count(c.text, true), c.lengths.size());
    EXPECT_EQ(character_count(c.text, false), c.text.size());
  }
}

TEST(Utf8, ACharacterIsMeasuredFromWhereItStarts) {
  // Inside a character, each continuation byte is a character of one byte on its own.
  const std::string_view text = "a\xe2\x82\xac";
  EXPECT_EQ(character_length(text, 1, true), 3U);
  EXPECT_EQ(character_length(text, 2, true), 1U);
  EXPECT_EQ(character_length(text, 3, true), 1U);
  EXPECT_EQ(character_count(text.substr(2), true), 2U);
}

}  // namespace
}  // namespace console
