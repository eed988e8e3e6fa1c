// Characters of a line, and the columns they take on a terminal.
//
// Bytes to characters: in UTF-8 mode a well-formed multi-byte sequence (no overlong form, no
// surrogate, nothing past U+10FFFF) is one character; otherwise, and for every byte of a
// malformed sequence, each byte is one.
//
// Characters to screen characters, what a cursor step, Backspace and Delete take whole: in
// UTF-8 mode a base character with the zero-width marks after it (combining accents, which a
// terminal draws into the base's cell). A base takes the columns that wcwidth gives it: 2 for a
// wide character, 1 for the rest; a code point that wcwidth calls not printable (-1) counts as 1,
// the one cell a terminal gives its replacement.
// A mark with no base before it in the text stands alone as a screen character of one column:
// the editor draws it on a blank, so that it never lands on whatever the screen shows before it.
// Without UTF-8 every byte is one screen character of one column.
//
// A base that a terminal would take as a control, or could not decode, never reaches it: the
// screen shows a stand-in of one column in its place (a C1 control, such as 0x9B, starts an
// escape sequence in an 8-bit terminal, and U+009B does in some UTF-8 ones). Without UTF-8 the
// bytes 0x80-0x9F are drawn as `?`; with UTF-8 the code points U+0080-U+009F, and each byte of a
// malformed sequence, as U+FFFD. The line itself keeps its bytes.
//
// The widths come from a function, so that the line editor stays free of the environment:
// user_columns asks wcwidth in the user's LC_CTYPE locale, c_utf8_columns in C.UTF-8. Both use a
// private locale object (newlocale) and switch to it only around the wcwidth call (uselocale),
// so the program's own locale, and with it how numbers are read and written, never changes.
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// Whether c continues a multi-byte character (10xxxxxx).
[[nodiscard]] constexpr bool is_continuation(unsigned char c) {
  return (c & 0xC0U) == 0x80U;
}

// Bytes of the UTF-8 character that lead starts, or 1 for a byte that starts none.
[[nodiscard]] std::size_t announced_length(unsigned char lead);

// Length in bytes of the character that starts at position: in UTF-8 mode a lead byte with all
// its continuation bytes when they make a well-formed character, otherwise (and for any
// malformed byte) 1.
[[nodiscard]] std::size_t character_length(std::string_view text, std::size_t position, bool utf8);

// The code point of the well-formed character of length bytes (as character_length gave it in
// UTF-8 mode) at position.
[[nodiscard]] char32_t code_point(std::string_view text, std::size_t position, std::size_t length);

// Columns a code point takes on a terminal, as wcwidth gives them: 0 for a combining mark or
// another zero-width character, 1, 2 for a wide character, -1 for one that is not printable.
using ColumnsOf = int (*)(char32_t code_point);

// wcwidth in the user's LC_CTYPE locale (LC_ALL, LC_CTYPE, LANG), or in C.UTF-8 when that
// locale cannot be opened. Printable ASCII is 1 without asking.
[[nodiscard]] int user_columns(char32_t code_point);

// wcwidth in C.UTF-8, the same on every machine that has that locale (glibc since 2.35, every
// Debian); -1 for all but printable ASCII where it is missing.
[[nodiscard]] int c_utf8_columns(char32_t code_point);

struct ScreenCharacter {
  std::size_t length = 0;   // bytes: the base and the marks after it
  std::size_t columns = 0;  // 1 or 2
  bool bare_mark = false;   // it starts with a mark that has no base: drawn on a blank
  bool stand_in = false;    // its base is drawn as stand_in_of(utf8) instead of its bytes
};

// What the screen shows in place of a base that a terminal must not be given (see above).
[[nodiscard]] constexpr std::string_view stand_in_of(bool utf8) {
  return utf8 ? "\xEF\xBF\xBD" : "?";  // U+FFFD REPLACEMENT CHARACTER
}

// The screen character that starts at position (before the end of text).
[[nodiscard]] ScreenCharacter screen_character(std::string_view text, std::size_t position,
                                               bool utf8, ColumnsOf columns);

// Where the screen character that ends at position starts (0 for position 0). Position must be
// where a screen character starts, or the end of text.
[[nodiscard]] std::size_t screen_character_before(std::string_view text, std::size_t position,
                                                  bool utf8, ColumnsOf columns);

// Whether a zero-width mark starts at position: it belongs to the screen character before it.
[[nodiscard]] bool mark_at(std::string_view text, std::size_t position, bool utf8,
                           ColumnsOf columns);

// Columns that text takes on the screen, from its first byte.
[[nodiscard]] std::size_t screen_columns(std::string_view text, bool utf8, ColumnsOf columns);

}  // namespace console
