// The screen side of the line editor, kept free of I/O: given the line and its cursor (from
// LineEditor), LineDrawing says which bytes turn the terminal's row into prompt and line.
//
// The screen is one row, scrolled sideways when prompt and line do not fit. The row starts and
// ends on whole characters and is never wider than the screen; the cursor never stands in the
// last column, where terminals differ on what the next character does, though a character may
// fill that column while the cursor is elsewhere. Narrower than three columns that would hide
// the character before the cursor, so there the character before it stays in sight: at two
// columns the cursor stands in the last one, at one column it stands on that character when
// nothing is under it. Only what changed is written: a character
// typed at the end is echoed, a cursor step is a cursor move, an edit rewrites the row from the
// first column that changed; the row is drawn whole when it scrolls, after Ctrl-L, a resize or
// anything else that left the screen unknown. A character that the terminal would take as a
// control, or could not decode, is drawn as its stand-in (utf8.h), in the one column the
// editor counts for it. Every drawing is built in one buffer, to be written at once. Escape
// sequences used, all plain VT100/ANSI, named in line_sequence below:
//   CR           0D           cursor to column 0 of the row            carriage_return
//   BS           08           cursor one column left                   backspace
//   ESC [ n D    1B 5B n 44   cursor n columns left (n in decimal      cursor_left(n)
//                             digits, always written)
//   ESC [ n C    1B 5B n 43   cursor n columns right                   cursor_right(n)
//   ESC [ n A    1B 5B n 41   cursor n rows up, after a resize         cursor_up(n)
//                             (see render)
//   ESC [ K      1B 5B 4B     erase from the cursor to the end of      erase_to_end_of_row
//                             the row
//   ESC [ J      1B 5B 4A     erase from the cursor to the end of      erase_to_end_of_screen
//                             the screen, after a resize
//   ESC [ H      1B 5B 48     cursor to the top left corner, then      clear_screen
//   ESC [ 2 J    1B 5B 32 4A  erase the whole screen (Ctrl-L)
// and, written by the terminal reader, the questions the terminal answers among the keys with
// ESC [ row ; column R:
//   ESC [ 6 n    1B 5B 36 6E  where is the cursor, after a resize       cursor_position_request
//   ESC [ 999 C, ESC [ 6 n, CR   how wide is the screen, when the       width_request
//                             system does not say: the cursor stops at
//                             the last column, then goes back
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "console/bytes.h"
#include "console/sequence.h"
#include "console/utf8.h"

namespace console {

namespace line_sequence {

inline constexpr std::string_view carriage_return = "\r";
inline constexpr std::string_view backspace = "\b";
inline constexpr std::string_view erase_to_end_of_row = "\x1b[K";
inline constexpr std::string_view erase_to_end_of_screen = "\x1b[J";
inline constexpr std::string_view clear_screen = "\x1b[H\x1b[2J";
inline constexpr std::string_view cursor_position_request = "\x1b[6n";
inline constexpr std::string_view width_request = "\x1b[999C\x1b[6n\r";
[[nodiscard]] Bytes cursor_left(std::size_t n);
[[nodiscard]] Bytes cursor_right(std::size_t n);
[[nodiscard]] Bytes cursor_up(std::size_t n);

}  // namespace line_sequence

// Where a cursor position report puts the cursor, counted from 0.
struct ScreenPosition {
  std::size_t row = 0;
  std::size_t column = 0;
  bool operator==(const ScreenPosition&) const = default;
};

// The position in a report's "row;column" (KeyKind::cursor_report's text), counted from 0.
[[nodiscard]] ScreenPosition reported_position(std::string_view report);

class LineDrawing {
 public:
  // columns gives the width of each character in UTF-8 mode; the program's default asks the
  // user's locale, tests give a fixed one.
  explicit LineDrawing(bool utf8, ColumnsOf columns = user_columns)
      : utf8_(utf8), columns_(columns) {}

  // A fresh line after prompt, with the cursor at the start of an empty screen row.
  void start_row(std::string_view prompt);

  // Another prompt for the same row from the next render on, drawn as any change is (a search
  // shows its own in place of the prompt).
  void change_prompt(std::string_view prompt);

  // Bytes that turn what was drawn last into prompt and line, with the cursor at a byte offset
  // into line, at a screen width columns wide. unchanged says how many bytes at the start of
  // line are as they were at the last render, whose layout of them is kept: typing at the end of
  // a long line then costs what was typed, not the whole line again.
  //
  // After a resize to fewer columns than the row has held, the rows above the cursor may hold
  // pieces of the line, and only the terminal knows how many: a terminal that re-wraps its lines
  // (tmux) has spread the old row over several rows, counting the cells erased behind its end,
  // and left the cursor on the one that holds its cell; one that cuts its lines (xterm,
  // libvterm) kept the row. Either may also have wrapped drawings that were still on their way
  // when it narrowed, made for the old width, into rows below. So the reader asks where the
  // cursor is at every such narrowing (needs_cursor_position), and render goes up to the row
  // where the prompt began as the terminal now has it (ESC [ n A), erases to the end of the
  // screen (ESC [ J) and draws the row there. Both kinds keep the cursor's row when they narrow
  // (tmux pushes the rows above into the scrollback), so once an answer has told the row's
  // place, the rows that a later answer counts below it are those late drawings wrapped into;
  // a re-wrapping terminal adds the rows of the old row wrapped again. Before the row's place
  // is known the column alone decides, as below; rows that a re-wrap pushed off the top are
  // beyond reach. Without an answer the row is drawn where the cursor is: better a stale row
  // than lost output.
  //
  // The layout of prompt and line does not depend on the width: a resize or a narrowing keeps
  // it, and draws the row again from it.
  [[nodiscard]] Bytes render(std::string_view line, std::size_t cursor, std::size_t width,
                             std::size_t unchanged = 0);

  // Bytes that show the whole finished line, unscrolled, before the line end; empty when the
  // row already shows all of it.
  [[nodiscard]] Bytes render_finished(std::string_view line) const;

  // Ctrl-L: the next render clears the screen and draws the row at its top.
  void clear_screen() { clear_pending_ = true; }

  // Forget what the screen shows (other output came between, the process was stopped and
  // continued), so that the next render draws the whole row again from its first column.
  void invalidate_screen() {
    drawn_valid_ = false;
    prompt_row_.reset();
  }

  // The window changed its size: the next render clears what the old row may have become at
  // the new width (see render) and draws the row again.
  void screen_resized() { resize_pending_ = true; }

  // Whether the next render at width must know where the terminal put the cursor: after a
  // narrowing below what the row has held, which may have left pieces of it on rows above the
  // cursor. The reader then asks the terminal (ESC [ 6 n) and passes on its answer.
  [[nodiscard]] bool needs_cursor_position(std::size_t width) const;
  void cursor_position_reported(ScreenPosition position) { reported_ = position; }

 private:
  // A screen character as drawn: its bytes (a bare mark after a blank) and columns.
  struct Cell {
    Bytes bytes;
    std::size_t columns = 0;
    bool operator==(const Cell&) const = default;
  };
  // The row that shows the cursor, as it is to be drawn.
  struct Row {
    Sequence<Cell> cells;
    std::size_t width = 0;          // columns that cells take
    std::size_t cursor_column = 0;  // the cursor's, on the row
  };
  // Where a re-wrapping terminal has put the cursor after a narrowing to width: the row below
  // the old row's first, and the column.
  struct WrapPlace {
    std::size_t row = 0;
    std::size_t column = 0;
  };

  // The kept layout begun afresh at the line's start, after prompt_.
  void lay_out_prompt();
  // A screen character of prompt_ + line: where it starts there, its bytes and columns.
  struct Piece {
    std::size_t begin = 0;
    std::size_t length = 0;
    std::size_t columns = 0;
    bool bare_mark = false;
    bool stand_in = false;
  };
  // Where a screen character of prompt_ + line starts, and its column; or their end.
  struct Place {
    std::size_t byte = 0;
    std::size_t column = 0;
  };

  // The prompt and the line are cut into characters apart, so that a mark at the start of the
  // line never joins the prompt's last character.
  [[nodiscard]] Piece piece_at(std::string_view line, std::size_t byte) const;
  [[nodiscard]] Place after(std::string_view line, Place place) const;
  void append_piece(const Piece& piece, std::string_view line, Bytes& out) const;
  [[nodiscard]] Cell cell_of(const Piece& piece, std::string_view line) const;
  // Brings landmarks_ and end_ up to date with line, of which unchanged bytes are as last laid out.
  void lay_out(std::string_view line, std::size_t unchanged);
  // The last character start at or before column, or the end; the first at or after byte.
  [[nodiscard]] Place place_at_column(std::string_view line, std::size_t column) const;
  [[nodiscard]] Place place_at_byte(std::string_view line, std::size_t byte) const;
  // The start of the character that ends at byte (the one before the cursor), if one does.
  [[nodiscard]] std::optional<Place> place_before(std::string_view line, std::size_t byte) const;
  // The row that shows the cursor, scrolled as little as keeps it in sight (view_start_).
  [[nodiscard]] Row row_in_view(std::string_view line, std::size_t cursor, std::size_t width);
  [[nodiscard]] bool row_shows_all_of(std::string_view line) const;

  // How far two rows hold the same cells from their first: the cells and their columns.
  struct Match {
    std::size_t cells = 0;
    std::size_t width = 0;
  };
  [[nodiscard]] static Match same_cells(const Sequence<Cell>& row, const Sequence<Cell>& drawn,
                                        Match from);
  static void append_cells(const Sequence<Cell>& cells, std::size_t from, Bytes& out);

  // One per case of render; each writes to out and returns the cursor's column after it.
  std::size_t draw_on_cleared_screen(const Row& row, Bytes& out);
  std::size_t draw_after_narrowing(const Row& row, std::size_t width, Bytes& out);
  std::size_t draw_whole_row(const Row& row, std::size_t width, Bytes& out);
  std::size_t draw_changes(const Row& row, Bytes& out);

  [[nodiscard]] WrapPlace cursor_after_wrap(std::size_t width) const;
  // How many rows above the cursor the prompt now begins, by the report (see render).
  [[nodiscard]] std::size_t rows_above_cursor(std::size_t width);

  bool utf8_;
  ColumnsOf columns_;
  Bytes prompt_;
  // The layout of prompt and line is kept between renders, sparsely: a character start every
  // few bytes of the line (the first at the line's start), from which any column or byte is a
  // short walk away. So a long line costs little memory, and an edit lays out again only from
  // the landmark before it.
  Sequence<Place> landmarks_;
  Place end_;                   // of prompt and line as last laid out
  std::size_t view_start_ = 0;  // first column of prompt and line that the row shows
  bool clear_pending_ = false;
  bool resize_pending_ = false;
  std::optional<ScreenPosition> reported_;  // where the terminal says the cursor is
  // What the terminal does with its rows when it narrows, once a report has told.
  enum class Wrapping { unknown, rewraps, cuts };
  Wrapping wrapping_ = Wrapping::unknown;
  // The terminal's row that shows the row, from the last answer, until other output comes.
  std::optional<std::size_t> prompt_row_;
  bool drawn_valid_ = false;
  Sequence<Cell> drawn_cells_;    // the row on the screen, from its first column
  std::size_t drawn_width_ = 0;   // columns that drawn_cells_ take
  std::size_t drawn_column_ = 0;  // the cursor's
  // The most columns the row has held since it was last erased from its first column: a
  // re-wrapping terminal (tmux) still counts cells erased behind the row's end as part of it.
  std::size_t row_extent_ = 0;
};

}  // namespace console
