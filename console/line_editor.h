// The line editor behind the prompt at a terminal, kept free of I/O so that every key can be
// tested on plain values: keys (from KeyDecoder) change the line (LineEditor::apply), and the
// editor says which bytes bring the screen up to date (render).
//
// The line holds only bytes 32 to 255. In UTF-8 mode a cursor step, Backspace and Delete take a
// whole screen character (a base with its combining marks, see utf8.h), which is as wide on the
// screen as wcwidth says: a wide character takes two columns. Otherwise every byte is one
// character and one column. A Tab inserts blanks up to the next multiple of eight screen
// columns from the start of the line.
//
// The screen is one row, scrolled sideways when prompt and line do not fit. The row starts and
// ends on whole characters and is never wider than the screen; the cursor never stands in the
// last column, where terminals differ on what the next character does, though a character may
// fill that column while the cursor is elsewhere. Only what changed is written: a character
// typed at the end is echoed, a cursor step is a cursor move, an edit rewrites the row from the
// first column that changed; the row is drawn whole when it scrolls, after Ctrl-L, a resize or
// anything else that left the screen unknown. Escape sequences used, all plain VT100/ANSI:
//   CR           0D           cursor to column 0 of the row
//   BS           08           cursor one column left
//   ESC [ n D    1B 5B n 44   cursor n columns left (n in decimal digits, always written)
//   ESC [ n C    1B 5B n 43   cursor n columns right
//   ESC [ n A    1B 5B n 41   cursor n rows up, after a resize (see render)
//   ESC [ K      1B 5B 4B     erase from the cursor to the end of the row
//   ESC [ J      1B 5B 4A     erase from the cursor to the end of the screen, after a resize
//   ESC [ H      1B 5B 48     cursor to the top left corner
//   ESC [ 2 J    1B 5B 32 4A  erase the whole screen
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "console/bytes.h"
#include "console/key_decoder.h"
#include "console/sequence.h"
#include "console/utf8.h"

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
  // columns gives the width of each character in UTF-8 mode; the program's default asks the
  // user's locale, tests give a fixed one.
  explicit LineEditor(bool utf8, ColumnsOf columns = user_columns)
      : utf8_(utf8), columns_(columns) {}

  // A fresh empty line after prompt, with the cursor at the start of an empty screen row.
  void start_line(std::string_view prompt);

  EditOutcome apply(const Key& key);

  // Keeps the finished line for Up and Down; empty lines and repeats of the newest are not kept.
  void remember_line();

  [[nodiscard]] const Bytes& line() const { return line_; }
  [[nodiscard]] std::size_t cursor() const { return cursor_; }  // a byte offset into line()

  // Bytes that turn what was drawn last into prompt and line at a screen width columns wide.
  //
  // After a resize to fewer columns than the row has held, a terminal that re-wraps its lines
  // (tmux, and many terminal emulators) has spread the old row over several rows, counting the
  // cells erased behind its end, and left the cursor on the one that holds its cell. render
  // goes up to the first of them (ESC [ n A, n found by wrapping the old row as the terminal
  // does), erases to the end of the screen (ESC [ J) and draws the row there. Rows that the
  // re-wrap pushed off the top into the scrollback are beyond reach. A terminal that cuts its
  // lines instead (xterm) kept the cursor on the row itself, where going up would erase earlier
  // output: the two are told apart by the cursor's column, which the terminal reports (see
  // needs_cursor_column). Without a report the row is drawn where the cursor is.
  [[nodiscard]] Bytes render(std::size_t width);

  // Forget what the screen shows (other output came between, the process was stopped and
  // continued), so that the next render draws the whole row again from its first column.
  void invalidate_screen() { drawn_valid_ = false; }

  // The window changed its size: the next render clears what the old row may have become at
  // the new width (see render) and draws the row again.
  void screen_resized() { resize_pending_ = true; }

  // Whether the next render at width must know where the terminal put the cursor: after a
  // narrowing that a re-wrapping terminal would have turned into rows above the cursor. The
  // reader then asks the terminal (ESC [ 6 n) and passes on the column of its answer, 0 first.
  [[nodiscard]] bool needs_cursor_column(std::size_t width) const;
  void cursor_column_reported(std::size_t column) { reported_column_ = column; }

  // Bytes that show the whole finished line, unscrolled, before the line end; empty when the
  // row already shows all of it.
  [[nodiscard]] Bytes render_finished() const;

 private:
  void insert(std::string_view text);
  void erase(std::size_t from, std::size_t to);
  void recall(std::size_t index);
  [[nodiscard]] std::size_t previous_boundary(std::size_t position) const;
  [[nodiscard]] std::size_t next_boundary(std::size_t position) const;
  [[nodiscard]] std::size_t word_start_before(std::size_t position) const;
  [[nodiscard]] std::size_t word_end_after(std::size_t position) const;
  void kill(std::size_t from, std::size_t to, bool after_kill);
  [[nodiscard]] std::size_t columns_before_cursor() const;

  // A screen character of prompt_ + line_: where it starts there, its bytes and columns.
  struct Piece {
    std::size_t begin = 0;
    std::size_t length = 0;
    std::size_t columns = 0;
    bool bare_mark = false;
  };
  // A screen character as drawn: its bytes (a bare mark after a blank) and columns.
  struct Cell {
    Bytes bytes;
    std::size_t columns = 0;
    bool operator==(const Cell&) const = default;
  };
  [[nodiscard]] Sequence<Piece> layout() const;  // the prompt's, then the line's
  [[nodiscard]] Cell cell_of(const Piece& piece) const;
  // Where a re-wrapping terminal has put the cursor after a narrowing to width: the row below
  // the old row's first, and the column.
  struct WrapPlace {
    std::size_t row = 0;
    std::size_t column = 0;
  };
  [[nodiscard]] WrapPlace cursor_after_wrap(std::size_t width) const;
  // Whether the terminal has re-wrapped the old row, as wrapped says it would have.
  [[nodiscard]] bool terminal_rewrapped(std::size_t width, const WrapPlace& wrapped);

  bool utf8_;
  ColumnsOf columns_;
  Bytes prompt_;
  Bytes line_;
  std::size_t cursor_ = 0;

  Sequence<Bytes> history_;
  // While a line is typed: a copy of the history plus the new line, so that edits of a recalled
  // line last until the line ends and the history itself stays as it was.
  Sequence<Bytes> drafts_;
  std::size_t draft_index_ = 0;

  // What the last kill removed, for Ctrl-Y, kept from line to line. Kills right after one
  // another add to it, as readline's do, so that Ctrl-Y gives back all they removed.
  Bytes killed_;
  bool last_key_killed_ = false;

  std::size_t view_start_ = 0;  // first column of prompt and line that the row shows
  bool clear_pending_ = false;
  bool resize_pending_ = false;
  std::optional<std::size_t> reported_column_;  // where the terminal says the cursor is
  // What the terminal does with its rows when it narrows, once a report has told.
  enum class Wrapping { unknown, rewraps, cuts };
  Wrapping wrapping_ = Wrapping::unknown;
  bool drawn_valid_ = false;
  Sequence<Cell> drawn_cells_;    // the row on the screen, from its first column
  std::size_t drawn_width_ = 0;   // columns that drawn_cells_ take
  std::size_t drawn_column_ = 0;  // the cursor's
  // The most columns the row has held since it was last erased from its first column: a
  // re-wrapping terminal (tmux) still counts cells erased behind the row's end as part of it.
  std::size_t row_extent_ = 0;
};

}  // namespace console
