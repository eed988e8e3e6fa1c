// Typed lines from a byte stream that is not a terminal (a pipe or a file), taken literally.
//
// Bytes 32-126 and 128-255 are stored as they are. A Tab becomes blanks up to the next multiple
// of eight counted from the start of the line. CR, LF and the pair CR LF each end one line: an LF
// right after the CR that ended a line is skipped, even when it arrives in a later chunk. Every
// other byte below 32, and DEL, is dropped.
#pragma once

#include <cstddef>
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

 private:
  LineBuffer line_;
  bool line_ended_ = false;
  bool skip_line_feed_ = false;
};

}  // namespace console
