// Keys from the Windows console's own line input, as the rest of the console takes them: UTF-8.
//
// ReadConsoleW hands over UTF-16, a line with its CR LF at a time, or the part of a long line
// that fits the read. Each read is converted on its own: a surrogate pair is one character of
// four bytes, even when its halves come in two reads; a surrogate without its other half becomes
// U+FFFD, as WideCharToMultiByte makes it. A line that starts with Ctrl-Z (0x1A) is the
// console's end of input (Ctrl-Z, Enter): the input ends there and the rest of that line goes.
// Ctrl-Z anywhere else in a line is a byte like any other control byte.
//
// Pure, so that it is tested on every system; only the Windows console reads through it.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace console {

class ConsoleInputDecoder {
 public:
  struct Converted {
    std::size_t size = 0;  // bytes written to the output
    bool ended = false;    // the read starts a line with Ctrl-Z: the end of the input
  };

  // The most bytes a read of units code units can give.
  [[nodiscard]] static constexpr std::size_t output_capacity(std::size_t units) {
    return 3 * (units + 1);
  }

  // Converts one read. out must hold output_capacity(units.size()) bytes.
  Converted convert(std::u16string_view units, std::span<char> out);

 private:
  char16_t pending_high_ = 0;  // the first half of a pair whose second half comes next
  bool at_line_start_ = true;
};

}  // namespace console
