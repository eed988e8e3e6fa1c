// Typed lines from a byte stream that is not a terminal (a pipe or a file), taken literally.
//
// Bytes 32-126 and 128-255 are stored as they are. A Tab becomes blanks up to the next multiple
// of eight counted from the start of the line. CR, LF and the pair CR LF each end one line: an LF
// right after the CR that ended a line is skipped, even when it arrives in a later chunk. Every
// other byte below 32, and DEL, is dropped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dialogue {

class LineAssembler {
 public:
  // Takes bytes from the front of input until a line ends or the input is used up; returns how
  // many it took. Call only while has_line() is false.
  std::size_t take(std::string_view input);

  [[nodiscard]] bool has_line() const { return line_ended_; }

  // The line without its end, and a fresh start for the next one. At the end of the input this
  // also gives whatever was stored of a last line without a line end.
  std::string release_line();

 private:
  std::string line_;
  bool line_ended_ = false;
  bool skip_line_feed_ = false;
};

}  // namespace dialogue
