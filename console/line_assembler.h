// Typed lines from a byte stream that is not a terminal (a pipe or a file), taken literally.
//
// Bytes 32-126 and 128-255 are stored as they are. A Tab becomes blanks up to the next multiple
// of eight counted from the start of the line. CR, LF and the pair CR LF each end one line: an LF
// right after the CR that ended a line is skipped, even when it arrives in a later chunk. Every
// other byte below 32, and DEL, is dropped.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "console/line_buffer.h"

namespace console {

class LineAssembler {
 public:
  // Takes bytes from the front of input until a line ends or the input is used up; returns how
  // many it took. Call only while has_line() is false.
  std::size_t take(std::string_view input);

  [[nodiscard]] bool has_line() const { return line_ended_; }

  // The line so far, without its end. Once has_line() is true, or at the end of the input, it
  // is the whole line: a last line without a line end counts too. Its bytes may be changed in
  // place until start_next_line().
  [[nodiscard]] std::string_view line() const { return line_.view(); }
  [[nodiscard]] std::span<char> line_bytes() { return line_.bytes(); }

  // Forgets the line and starts the next one.
  void start_next_line();

  // Where a plain line lies in the input given to take_plain_line.
  struct PlainLine {
    std::size_t begin = 0;  // the line's first byte: 1 after a skipped LF, else 0
    std::size_t size = 0;   // without its end
    std::size_t taken = 0;  // bytes taken, the line's CR or LF included
  };

  // The fast form of start_next_line(), take(input), reading line(), start_next_line(), for the
  // usual piped line: one that ends in input by CR or LF and has only stored bytes before that
  // end (no Tab, no dropped byte), so that take() would store it byte for byte. Then it returns
  // where the line lies in input and leaves the assembler as those four calls would (the LF
  // after a CR still to be skipped, no line stored); the line is never copied. For any other
  // input, a line that is not whole in input among them, it returns nothing and leaves the
  // assembler as it was, for the general way. Equal to the reference by the unit tests on
  // generated lines and chunkings, and by the entry fuzzer.
  std::optional<PlainLine> take_plain_line(std::string_view input);

 private:
  LineBuffer line_;
  bool line_ended_ = false;
  bool skip_line_feed_ = false;
};

}  // namespace console
