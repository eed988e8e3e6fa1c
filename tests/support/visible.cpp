/*
 * Turns terminal output into text that can be printed in a failure message: control bytes become
 * escapes, while other bytes, including those from 0x80 up, pass unchanged.
 */
#include "support/visible.h"

namespace support {

std::string visible(std::string_view bytes) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  for (const char b : bytes) {
    const auto c = static_cast<unsigned char>(b);
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == 27) {
      text += "\\e";
    } else if (c < 32 || c == 127) {
      text += "\\x";
      // High digit first: byte 7 becomes \x07.
      text += hex[c >> 4];
      text += hex[c & 15];
    } else {
      text += b;
    }
  }
  return text;
}

std::string visible_transcript(std::string_view text, std::size_t shown) {
  std::string out;
  const std::string_view head = text.substr(0, shown);
  for (std::size_t start = 0; start < head.size();) {
    const std::size_t end = head.find('\n', start);
    // The LF stays in its piece, so it shows as \n and a real line break follows.
    const std::size_t stop = end == std::string_view::npos ? head.size() : end + 1;
    out += visible(head.substr(start, stop - start));
    if (end != std::string_view::npos) {
      out += '\n';
    }
    start = stop;
  }
  // The count is of the whole text, not the part left out.
  if (text.size() > shown) {
    out += "... (" + std::to_string(text.size()) + " bytes)";
  }
  return out;
}

}  // namespace support
