// Control bytes made readable in failure messages: \r, \n, \e, or \x and two hex digits.
#pragma once

#include <string>
#include <string_view>

namespace support {

inline std::string visible(std::string_view bytes) {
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
      text += hex[c >> 4];
      text += hex[c & 15];
    } else {
      text += b;
    }
  }
  return text;
}

}  // namespace support
