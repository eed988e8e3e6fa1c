// Characters of a line: in UTF-8 mode a well-formed multi-byte character is one character,
// otherwise, and for every malformed byte, each byte is one.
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
// its continuation bytes, otherwise (and for any malformed byte) 1.
[[nodiscard]] std::size_t character_length(std::string_view text, std::size_t position, bool utf8);

// Number of characters in text.
[[nodiscard]] std::size_t character_count(std::string_view text, bool utf8);

}  // namespace console
