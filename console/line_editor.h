// The line editor behind the prompt at a terminal, kept free of I/O so that every key can be
// tested on plain values: keys (from KeyDecoder) change the line (LineEditor::apply), and the
// editor says which bytes bring the screen up to date (render).
//
// The line holds only bytes 32 to 255. In UTF-8 mode a well-formed multi-byte character is one
// cursor step, one Backspace and one screen column; otherwise every byte is one character.
//
// The screen is one row, scrolled sideways when prompt and line do not fit. Escape sequences
// used, all plain VT100/ANSI:
//   CR           cursor to column 0 of the row
//   ESC [ K      erase from the cursor to the end of the row
//   ESC [ n C    cursor n columns right
//   ESC [ H      cursor to the top left corner
//   ESC [ 2 J    erase the whole screen
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"

namespace console {

enum class EditOutcome {
  editing,       // the line goes on
  line_ended,    // Enter
  end_of_input,  // Ctrl-D on an empty line
  interrupted,   // Ctrl-C
  suspend,       // Ctrl-Z
};

class LineEditor {
 public:
  explicit LineEditor(bool utf8) : utf8_(utf8) {}

  // A fresh empty line after prompt, with the cursor at the start of an empty screen row.
  void start_line(std::string_view prompt);

  EditOutcome apply(const Key& key);

  // Keeps the finished line for Up and Down; empty lines and repeats of the newest are not kept.
  void remember_line();

  [[nodiscard]] const std::string& line() const { return line_; }
  [[nodiscard]] std::size_t cursor() const { return cursor_; }  // a byte offset into line()

  // Bytes that turn what was drawn last into prompt and line at a screen width columns wide.
  [[nodiscard]] std::string render(std::size_t width);

  // Forget what the screen shows (it was resized, or other output came between), so that the
  // next render draws the whole row again from its first column.
  void invalidate_screen() { drawn_valid_ = false; }

  // Bytes that show the whole finished line, unscrolled, before the line end; empty when the
  // row already shows all of it.
  [[nodiscard]] std::string render_finished() const;

 private:
  void insert(std::string_view text);
  void erase(std::size_t from, std::size_t to);
  void recall(std::size_t index);
  [[nodiscard]] std::size_t previous_boundary(std::size_t position) const;
  [[nodiscard]] std::size_t next_boundary(std::size_t position) const;
  [[nodiscard]] std::size_t word_start_before(std::size_t position) const;
  [[nodiscard]] std::size_t word_end_after(std::size_t position) const;
  void kill(std::size_t from, std::size_t to, bool after_kill);

  bool utf8_;
  std::string prompt_;
  std::string line_;
  std::size_t cursor_ = 0;

  std::vector<std::string> history_;
  // While a line is typed: a copy of the history plus the new line, so that edits of a recalled
  // line last until the line ends and the history itself stays as it was.
  std::vector<std::string> drafts_;
  std::size_t draft_index_ = 0;

  // What the last kill removed, for Ctrl-Y, kept from line to line. Kills right after one
  // another add to it, as readline's do, so that Ctrl-Y gives back all they removed.
  std::string killed_;
  bool last_key_killed_ = false;

  std::size_t view_start_ = 0;  // first column of prompt and line that the row shows
  bool clear_pending_ = false;
  bool drawn_valid_ = false;
  std::string drawn_row_;
  std::size_t drawn_column_ = 0;
};

}  // namespace console
