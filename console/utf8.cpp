/*
 * Cuts text into characters by lead and continuation bytes; counting repeats that cut from the
 * front, each step landing where the next character starts.
 */
#include "console/utf8.h"

namespace console {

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
  const std::size_t length = announced_length(static_cast<unsigned char>(text[position]));
  // Checked before the loop so that it never reads past the end: E2 82 alone announces 3 bytes,
  // has 2, and gives 1.
  if (length == 1 || position + length > text.size()) {
    return 1;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (!is_continuation(static_cast<unsigned char>(text[position + k]))) {
      return 1;
    }
  }
  return length;
}

std::size_t character_count(std::string_view text, bool utf8) {
  std::size_t count = 0;
  for (std::size_t position = 0; position < text.size();
       position += character_length(text, position, utf8)) {
    ++count;
  }
  return count;
}

}  // namespace console
