#include "console/utf8.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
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
      {"\xe0\xa0\x80\xe0\x80\x80", {3, 1, 1, 1}},               // U+0800, then an overlong form
      {"\xed\x9f\xbf\xed\xa0\x80", {3, 1, 1, 1}},               // U+D7FF, then a surrogate
      {"\xf0\x90\x80\x80\xf0\x8f\xbf\xbf", {4, 1, 1, 1, 1}},    // U+10000, then overlong
      {"\xf4\x8f\xbf\xbf\xf4\x90\x80\x80", {4, 1, 1, 1, 1}},    // U+10FFFF, then past it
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
  }
}

TEST(Utf8, ACharacterIsMeasuredFromWhereItStarts) {
  // Inside a character, each continuation byte is a character of one byte on its own.
  const std::string_view text = "a\xe2\x82\xac";
  EXPECT_EQ(character_length(text, 1, true), 3U);
  EXPECT_EQ(character_length(text, 2, true), 1U);
  EXPECT_EQ(character_length(text, 3, true), 1U);
}

TEST(Utf8, CodePointsOfWellFormedCharacters) {
  struct Case {
    std::string text;
    char32_t code_point;
  };
  const Case cases[] = {
      {"A", 0x41},
      {"\xc3\xa9", 0xE9},
      {"\xe2\x82\xac", 0x20AC},
      {"\xe6\xbc\xa2", 0x6F22},
      {"\xf0\x9f\x99\x82", 0x1F642},
      {"\xf4\x8f\xbf\xbf", 0x10FFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.text));
    const std::string text = "x" + c.text;
    EXPECT_EQ(code_point(text, 1, character_length(text, 1, true)), c.code_point);
  }
}

// The widths wcwidth gives in C.UTF-8, which the editor's tests use as a fixed table. An
// unassigned code point is not printable to glibc; emscripten's C library (musl) gives it one
// column, which is what the screen gives either (screen_character).
TEST(Utf8, ColumnsInCUtf8) {
  struct Case {
    char32_t code_point;
    int columns;
  };
#ifdef __EMSCRIPTEN__
  constexpr int unassigned = 1;
#else
  constexpr int unassigned = -1;
#endif
  const Case cases[] = {
      {U'A', 1},    {U'~', 1},           {0xE9, 1},  // é
      {0x6F22, 2},  {0xFF21, 2},                     // a CJK ideograph, a fullwidth letter
      {0x1F642, 2},                                  // an emoji
      {0x301, 0},   {0x200B, 0},                     // a combining accent, a zero-width space
      {0x85, -1},   {0x378, unassigned},             // a C1 control, an unassigned code point
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c_utf8_columns(c.code_point), c.columns) << static_cast<unsigned>(c.code_point);
  }
}

TEST(Utf8, AskingTheLocaleLeavesTheProgramsLocaleAlone) {
  const std::string before = setlocale(LC_ALL, nullptr);
  const locale_t thread_before = uselocale(locale_t{});
  EXPECT_EQ(user_columns(U'7'), 1);  // printable ASCII is 1 in every locale
  static_cast<void>(user_columns(0x6F22));
  static_cast<void>(c_utf8_columns(0x6F22));
  EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
  EXPECT_EQ(uselocale(locale_t{}), thread_before);
}

TEST(Utf8, ScreenCharactersAreBasesWithTheirMarks) {
  struct Piece {
    std::size_t length;
    std::size_t columns;
    bool bare_mark;
    bool operator==(const Piece&) const = default;
  };
  struct Case {
    std::string text;
    std::vector<Piece> utf8;  // in UTF-8 mode; without it every byte is a piece {1, 1}
  };
  const Case cases[] = {
      {"4.7k", {{1, 1, false}, {1, 1, false}, {1, 1, false}, {1, 1, false}}},
      {"1k\xe6\xbc\xa2\xe5\xad\x97", {{1, 1, false}, {1, 1, false}, {3, 2, false}, {3, 2, false}}},
      {"ae\xcc\x81"
       "b",
       {{1, 1, false}, {3, 1, false}, {1, 1, false}}},       // e with an acute accent
      {"e\xcc\x81\xcc\xa3", {{5, 1, false}}},                // two marks on one base
      {"\xe6\xbc\xa2\xcc\x81", {{5, 2, false}}},             // a mark on a wide base
      {"\xcc\x81x", {{2, 1, true}, {1, 1, false}}},          // a mark with no base
      {"\xcc\x81\xcc\x81x", {{4, 1, true}, {1, 1, false}}},  // and one more after it
      {"\xff\xcc\x81", {{3, 1, false}}},                     // a malformed base
      {"\xc2\x85\xe2\x80\x8b", {{5, 1, false}}},  // not printable: one column; U+200B joins it
      {"\xe2\x82", {{1, 1, false}, {1, 1, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.text));
    for (const bool utf8 : {true, false}) {
      std::vector<Piece> pieces;
      std::vector<std::size_t> starts;
      std::size_t columns = 0;
      for (std::size_t p = 0; p < c.text.size() && pieces.size() < c.text.size();) {
        const ScreenCharacter got = screen_character(c.text, p, utf8, c_utf8_columns);
        pieces.push_back({got.length, got.columns, got.bare_mark});
        starts.push_back(p);
        columns += got.columns;
        p += std::max<std::size_t>(got.length, 1);
      }
      EXPECT_EQ(pieces, utf8 ? c.utf8 : std::vector<Piece>(c.text.size(), {1, 1, false}));
      EXPECT_EQ(screen_columns(c.text, utf8, c_utf8_columns), columns);
      // Backwards from the end, the same starts.
      std::vector<std::size_t> back;
      for (std::size_t p = c.text.size(); p > 0 && back.size() < c.text.size();) {
        p = screen_character_before(c.text, p, utf8, c_utf8_columns);
        back.push_back(p);
      }
      std::reverse(back.begin(), back.end());
      EXPECT_EQ(back, starts) << (utf8 ? "utf8" : "bytes");
    }
  }
}

// A base that a terminal would take as a control, or could not decode, is drawn as a stand-in of
// one column: the C1 bytes without UTF-8, the C1 code points and each malformed byte with it.
// Latin-1 letters without UTF-8, and every well-formed printable character with it, stay.
TEST(Utf8, ControlsAndMalformedBytesAreDrawnAsStandIns) {
  struct Case {
    std::string text;  // one screen character
    bool utf8;
    bool stand_in;
  };
  const Case cases[] = {
      {"\x9b", false, true},
      {"\x80", false, true},
      {"\x9f", false, true},
      {"\xa0", false, false},
      {"\xe9", false, false},
      {"\xff", false, false},
      {"k", false, false},
      {"\xc2\x9b", true, true},
      {"\xc2\x80", true, true},
      {"\xc2\x9f", true, true},
      {"\xc2\xa0", true, false},
      {"\xc3\xa9", true, false},
      {"\x80", true, true},
      {"\x9b", true, true},
      {"\xff", true, true},
      {"\xc2\x9b\xcc\x81", true, true},  // a mark after it stays with it
      {"\xe6\xbc\xa2", true, false},
      {"k", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.text) + (c.utf8 ? " (UTF-8)" : ""));
    const ScreenCharacter got = screen_character(c.text, 0, c.utf8, c_utf8_columns);
    EXPECT_EQ(got.length, c.text.size());
    EXPECT_EQ(got.stand_in, c.stand_in);
    if (c.stand_in) {
      EXPECT_EQ(got.columns, 1U);
    }
  }
  EXPECT_EQ(stand_in_of(false), "?");
  EXPECT_EQ(stand_in_of(true), "\xef\xbf\xbd");
}

}  // namespace
}  // namespace console
