// A small model of a VT100-style screen, for checking what the editor's bytes look like once a
// terminal has shown them. It knows exactly the controls the editor may send (CR, LF, BS, and
// ESC [ n C / D / K / H / J); anything else is recorded as unexpected, so that a stray byte
// fails the test instead of slipping by.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace support {

class ScreenModel {
 public:
  // utf8: a well-formed multi-byte character takes one cell, as on a UTF-8 terminal.
  ScreenModel(std::size_t width, std::size_t height, bool utf8 = false);

  void show(std::string_view bytes);

  // Text of a row with trailing blanks removed.
  [[nodiscard]] std::string row(std::size_t index) const;
  // All rows joined by '\n', trailing blank rows removed.
  [[nodiscard]] std::string text() const;

  [[nodiscard]] std::size_t cursor_row() const { return cursor_row_; }
  [[nodiscard]] std::size_t cursor_column() const { return cursor_column_; }
  [[nodiscard]] std::size_t width() const { return width_; }
  // Rows that scrolled off the top since the start.
  [[nodiscard]] std::size_t scrolled() const { return scrolled_; }
  // Descriptions of bytes the model does not know; empty when all was understood.
  [[nodiscard]] const std::vector<std::string>& unexpected() const { return unexpected_; }

  // Changes the width, keeping the text of each row (no reflow).
  void resize(std::size_t width);

 private:
  void put(std::string cell);
  void line_feed();
  void control_sequence(std::string_view parameters, char final_byte);

  std::size_t width_;
  std::size_t height_;
  bool utf8_;
  std::vector<std::vector<std::string>> cells_;  // one character per cell
  std::size_t cursor_row_ = 0;
  std::size_t cursor_column_ = 0;
  bool wrap_pending_ = false;  // the last column was written; the next character wraps
  std::size_t scrolled_ = 0;
  std::vector<std::string> unexpected_;

  enum class State { ground, escape, csi };
  State state_ = State::ground;
  std::string parameters_;
  std::string partial_;  // leading bytes of a multi-byte character
  std::size_t partial_length_ = 0;
};

}  // namespace support
