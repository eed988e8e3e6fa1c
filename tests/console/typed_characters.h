// The characters that the line editor's and the line drawing's tests type, with what a UTF-8
// terminal makes of them, and the cursor keys that step over them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace console::testing {

inline constexpr std::string_view wide = "\xe6\xbc\xa2";   // U+6F22, two columns
inline constexpr std::string_view wide2 = "\xe5\xad\x97";  // U+5B57, two columns
inline constexpr std::string_view acute = "\xcc\x81";      // U+0301, a combining mark
inline constexpr std::string_view e_acute = "\xc3\xa9";    // U+00E9, precomposed: one column
inline constexpr std::string_view left = "\x1b[D";
inline constexpr std::string_view right = "\x1b[C";

inline std::string cat(std::initializer_list<std::string_view> pieces) {
  std::string joined;
  for (const std::string_view piece : pieces) {
    joined += piece;
  }
  return joined;
}

}  // namespace console::testing
