#include <locale.h>  // newlocale, uselocale: POSIX, unlike wcwidth_l
#include <wchar.h>   // wcwidth

#include "console/byte_codes.h"
#include "console/utf8.h"

namespace console {
namespace {

// The second byte of a well-formed sequence may be narrower than 80..BF: after E0 it starts at
// A0 (no overlong forms), after ED it ends at 9F (no surrogates), after F0 it starts at 90, after
// F4 it ends at 8F (nothing past U+10FFFF).
bool second_byte_fits(unsigned char lead, unsigned char second) {
  switch (lead) {
    case 0xE0:
      return second >= 0xA0;
    case 0xED:
      return second <= 0x9F;
    case 0xF0:
      return second >= 0x90;
    case 0xF4:
      return second <= 0x8F;
    default:
      return true;
  }
}

// wcwidth in locale, which is switched on for this thread only and only for the call. A missing
// locale (locale_t{}) knows no character beyond ASCII.
int columns_in(locale_t locale, char32_t code_point) {
  if (code_point >= byte_codes::first_printable && code_point < byte_codes::delete_code) {
    return 1;
  }
  if (locale == locale_t{}) {
    return -1;
  }
  const locale_t previous = uselocale(locale);
  const int columns = wcwidth(static_cast<wchar_t>(code_point));  // glibc: wchar_t is UCS-4
  static_cast<void>(uselocale(previous));
  return columns;
}

locale_t open_ctype(const char* name) {
  return newlocale(LC_CTYPE_MASK, name, locale_t{});
}

// The C1 controls: 0x80-0x9F as bytes, U+0080-U+009F as code points.
constexpr bool is_c1_control(char32_t value) {
  return value >= 0x80 && value <= 0x9F;
}

// Whether the unit (a character as character_length cuts them) at position, length bytes, is
// drawn as the stand-in: a C1 control, or in UTF-8 a malformed byte.
bool is_stand_in(std::string_view text, std::size_t position, std::size_t length, bool utf8) {
  const auto lead = static_cast<unsigned char>(text[position]);
  if (!utf8) {
    return is_c1_control(lead);
  }
  return (length == 1 && lead > byte_codes::delete_code) ||
         (length == 2 && is_c1_control(code_point(text, position, length)));
}

// Columns of the unit at position, length bytes.
int unit_columns(std::string_view text, std::size_t position, std::size_t length, bool utf8,
                 ColumnsOf columns) {
  if (!utf8 || is_stand_in(text, position, length, utf8)) {
    return 1;  // a byte of its own, or the stand-in's one cell
  }
  return columns(code_point(text, position, length));
}

bool is_mark(std::string_view text, std::size_t position, std::size_t length, bool utf8,
             ColumnsOf columns) {
  // Only a multi-byte character can be a mark: a lone byte below 32 is no mark but a control.
  return utf8 && length > 1 && unit_columns(text, position, length, utf8, columns) == 0;
}

// Where the unit that ends at position starts.
std::size_t unit_before(std::string_view text, std::size_t position, bool utf8) {
  if (utf8) {
    for (std::size_t length = 2; length <= 4 && length <= position; ++length) {
      if (character_length(text, position - length, true) == length) {
        return position - length;
      }
    }
  }
  return position - 1;
}

}  // namespace

std::size_t announced_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 1;
}

std::size_t character_length(std::string_view text, std::size_t position, bool utf8) {
  if (!utf8) {
    return 1;
  }
  const auto lead = static_cast<unsigned char>(text[position]);
  const std::size_t length = announced_length(lead);
  if (length == 1 || position + length > text.size() ||
      !second_byte_fits(lead, static_cast<unsigned char>(text[position + 1]))) {
    return 1;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (!is_continuation(static_cast<unsigned char>(text[position + k]))) {
      return 1;
    }
  }
  return length;
}

char32_t code_point(std::string_view text, std::size_t position, std::size_t length) {
  const auto byte = [&](std::size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(text[position + k]));
  };
  if (length == 1) {
    return byte(0);
  }
  char32_t value = byte(0) & (0x7FU >> length);  // the lead's payload: 5, 4 or 3 bits
  for (std::size_t k = 1; k < length; ++k) {
    value = (value << 6U) | (byte(k) & 0x3FU);
  }
  return value;
}

int user_columns(char32_t code_point) {
  static const locale_t locale = [] {
    const locale_t user = open_ctype("");
    return user != locale_t{} ? user : open_ctype("C.UTF-8");
  }();
  return columns_in(locale, code_point);
}

int c_utf8_columns(char32_t code_point) {
  static const locale_t locale = open_ctype("C.UTF-8");
  return columns_in(locale, code_point);
}

ScreenCharacter screen_character(std::string_view text, std::size_t position, bool utf8,
                                 ColumnsOf columns) {
  ScreenCharacter character;
  character.length = character_length(text, position, utf8);
  const int base = unit_columns(text, position, character.length, utf8, columns);
  character.bare_mark = base == 0 && is_mark(text, position, character.length, utf8, columns);
  character.stand_in = is_stand_in(text, position, character.length, utf8);
  character.columns = base == 2 ? 2 : 1;  // not printable (-1), or a bare mark: one column
  while (position + character.length < text.size() &&
         mark_at(text, position + character.length, utf8, columns)) {
    character.length += character_length(text, position + character.length, utf8);
  }
  return character;
}

std::size_t screen_character_before(std::string_view text, std::size_t position, bool utf8,
                                    ColumnsOf columns) {
  if (position == 0) {
    return 0;
  }
  std::size_t start = unit_before(text, position, utf8);
  while (start > 0 && mark_at(text, start, utf8, columns)) {
    start = unit_before(text, start, utf8);
  }
  return start;
}

bool mark_at(std::string_view text, std::size_t position, bool utf8, ColumnsOf columns) {
  return is_mark(text, position, character_length(text, position, utf8), utf8, columns);
}

std::size_t screen_columns(std::string_view text, bool utf8, ColumnsOf columns) {
  std::size_t total = 0;
  for (std::size_t position = 0; position < text.size();) {
    const ScreenCharacter character = screen_character(text, position, utf8, columns);
    total += character.columns;
    position += character.length;
  }
  return total;
}

}  // namespace console
