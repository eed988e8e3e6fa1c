// A small model of a VT100-style screen, for checking what the editor's bytes look like once a
// terminal has shown them. It knows exactly the controls the editor may send (CR, LF, BS, and
// ESC [ n A / B / C / D, ESC [ K, ESC [ H, ESC [ J, ESC [ 2 J, ESC 7, ESC 8, the modes
// ESC [ ? 7 h / l and ESC [ ? 2004 h / l, and the question ESC [ 6 n); anything else is
// recorded as unexpected, so that a stray byte fails the test instead of slipping by. Without
// autowrap (ESC [ ? 7 l) a character past the last column takes the last column again.
//
// In UTF-8 mode a character takes the cells that wcwidth gives it in C.UTF-8 (its own lookup,
// apart from the editor's): a wide character two, and one that does not fit in what is left of a
// row starts the next row; a combining mark none, it joins the character before it, and one
// with nothing before it on the row is recorded as unexpected. Writing over either half of a
// wide character blanks the other half, as terminals do. Malformed bytes take a cell each.
//
// Rows remember how far they were written (erasing from column 0 forgets it, erasing from
// further right does not) and whether they wrapped into the next row, so that a resize can
// re-wrap them as tmux does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace support {

class ScreenModel {
 public:
  ScreenModel(std::size_t width, std::size_t height, bool utf8 = false);

  void show(std::string_view bytes);

  // Text of a row with trailing blanks removed.
  [[nodiscard]] std::string row(std::size_t index) const;
  // All rows joined by '\n', trailing blank rows removed.
  [[nodiscard]] std::string text() const;
  // The text of the line that starts at row index and goes on through the rows it wrapped
  // into, trailing blanks removed.
  [[nodiscard]] std::string wrapped_line(std::size_t index) const;
  // Whether a character ran on from the row into the next.
  [[nodiscard]] bool wrapped(std::size_t index) const { return rows_.at(index).wrapped; }

  [[nodiscard]] std::size_t cursor_row() const { return cursor_row_; }
  [[nodiscard]] std::size_t cursor_column() const { return cursor_column_; }
  [[nodiscard]] std::size_t width() const { return width_; }
  [[nodiscard]] std::size_t height() const { return height_; }
  // Rows that scrolled off the top since the start (by line feeds, or by a re-wrap).
  [[nodiscard]] std::size_t scrolled() const { return scrolled_; }
  // Descriptions of bytes the model does not know; empty when all was understood.
  [[nodiscard]] const std::vector<std::string>& unexpected() const { return unexpected_; }

  enum class Resize {
    cut,     // each row keeps its text up to the new width (xterm, libvterm)
    rewrap,  // lines are wrapped again at the new width and the cursor follows its cell (tmux)
  };
  // Changes the width. A re-wrap keeps the bottom of the screen where it is: rows gained push
  // the top rows off (a cursor pushed off with them stops at the top row), rows lost are made
  // up by blank rows at the bottom.
  void resize(std::size_t width, Resize how = Resize::cut);

 private:
  // One cell: the bytes of its character and marks; empty for the right half of a wide one.
  using Cells = std::vector<std::string>;
  struct Row {
    Cells cells;
    std::size_t extent = 0;  // columns written since it was last erased from column 0
    bool wrapped = false;    // a character ran on into the next row
  };

  void put(std::string cell, std::size_t columns);
  void add_mark(std::string_view mark);
  void character(std::string bytes);
  void release(std::size_t column);  // blanks the other half of a wide character at column
  void erase_row_from(std::size_t column);
  void line_feed();
  void control_sequence(std::string_view parameters, char final_byte);
  void rewrap(std::size_t width);
  [[nodiscard]] Row blank_row() const;

  std::size_t width_;
  std::size_t height_;
  bool utf8_;
  std::vector<Row> rows_;
  std::size_t cursor_row_ = 0;
  std::size_t cursor_column_ = 0;
  bool wrap_pending_ = false;  // the last column was written; the next character wraps
  bool autowrap_ = true;
  std::pair<std::size_t, std::size_t> saved_;  // the cursor's row and column, by ESC 7
  std::size_t scrolled_ = 0;
  std::vector<std::string> unexpected_;

  enum class State { ground, escape, csi };
  State state_ = State::ground;
  std::string parameters_;
  std::string partial_;  // leading bytes of a multi-byte character
  std::size_t partial_length_ = 0;
};

}  // namespace support
