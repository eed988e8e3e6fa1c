// The screen side of the line editor, kept free of I/O: given the line and its cursor (from
// LineEditor), LineDrawing says which bytes turn the terminal's row into prompt and line.
//
// The screen is one row, scrolled sideways when prompt and line do not fit, with a mark at each
// end that hides text: '<' in the first column, '>' in the last (from three columns on). The
// row starts and ends on whole characters and is never wider than the screen; the cursor never
// stands in the last column, where terminals differ on what the next character does, though a
// character may fill that column while the cursor is elsewhere. Narrower than three columns
// that would hide the character before the cursor, so there the character before it stays in
// sight: at two columns the cursor stands in the last one, at one column it stands on that
// character when nothing is under it. Only what changed is written: a character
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
//   ESC [ n B    1B 5B n 42   cursor n rows down, after a resize       cursor_down(n)
//   ESC [ K      1B 5B 4B     erase from the cursor to the end of      erase_to_end_of_row
//                             the row
//   ESC [ J      1B 5B 4A     erase from the cursor to the end of      erase_to_end_of_screen
//                             the screen, after a resize
//   ESC [ H      1B 5B 48     cursor to the top left corner, then      clear_screen
//   ESC [ 2 J    1B 5B 32 4A  erase the whole screen (Ctrl-L)
// and, written by the terminal reader, the question the terminal answers among the keys, twice
// with ESC [ row ; column R, after a resize and while the system gives no width:
//   ESC [ 6 n    1B 5B 36 6E  where is the cursor                       position_and_width_request
//   ESC 7        1B 37        keep the cursor's place
//   ESC [ 999 C  1B 5B 39 39  to the last column, then where is the
//                39 43        cursor again: the column says how wide
//   ESC [ 6 n    1B 5B 36 6E  the screen is
//   ESC 8        1B 38        back to the kept place
// and, written by the terminal's side of the console while a row is edited:
//   ESC [ ? 7 l  1B 5B 3F 37 6C   no wrapping at the right edge         autowrap_off
//   ESC [ ? 7 h  1B 5B 3F 37 68   wrapping again, once the row is done  autowrap_on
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
// ESC 7 and ESC 8 in octal, which stops after three digits where hex would take the 7 and 8 in.
inline constexpr std::string_view position_and_width_request = "\x1b[6n\0337\x1b[999C\x1b[6n\0338";
inline constexpr std::string_view autowrap_off = "\x1b[?7l";
inline constexpr std::string_view autowrap_on = "\x1b[?7h";
[[nodiscard]] Bytes cursor_left(std::size_t n);
[[nodiscard]] Bytes cursor_right(std::size_t n);
[[nodiscard]] Bytes cursor_up(std::size_t n);
[[nodiscard]] Bytes cursor_down(std::size_t n);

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
  // The terminal's wrapping at its right edge is off while a row is edited (autowrap_off, sent
  // by the terminal's side of the console): a drawing made for a width the screen no longer has
  // is cut at its edge instead of spilling into rows below, and the next drawing mends the row.
  //
  // After a resize to fewer columns than the row has held, the rows above the cursor may hold
  // pieces of the line, and only the terminal knows how many: a terminal that re-wraps its lines
  // (tmux) has spread the old row over several rows, counting the cells erased behind its end,
  // and left the cursor on the one that holds its cell; one that cuts its lines (xterm,
  // libvterm) kept the row. So the reader asks where the cursor is and how wide the screen now
  // is (needs_cursor_position, position_and_width_request), and render goes up to the row where
  // the prompt began as the terminal now has it (ESC [ n A), erases to the end of the screen
  // (ESC [ J) and draws the row there. The answer's column tells the two kinds apart (after a
  // re-wrap it is the cell's column on its new row, after a cut the old one or the last), and
  // what one answer has told holds until another tells otherwise. Rows that a re-wrap pushed
  // off the top are beyond reach. Without an answer the row is drawn where the cursor is:
  // better a stale row than lost output.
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
  void invalidate_screen() { drawn_valid_ = false; }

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
  // The column of the first character start at or after column, or the end's.
  [[nodiscard]] std::size_t column_at_or_after(std::string_view line, std::size_t column) const;
  [[nodiscard]] Place place_at_byte(std::string_view line, std::size_t byte) const;
  // The start of the character that ends at byte (the one before the cursor), if one does.
  [[nodiscard]] std::optional<Place> place_before(std::string_view line, std::size_t byte) const;
  // The row that shows the cursor, scrolled as little as keeps it in sight (view_start_).
  [[nodiscard]] Row row_in_view(std::string_view line, std::size_t cursor, std::size_t width);
  [[nodiscard]] std::size_t clear_of_right_mark(std::string_view line, std::size_t cursor_byte,
                                                std::size_t view, std::size_t width) const;
  static void mark_hidden_text(Row& row, bool hidden_left, bool hidden_right, std::size_t width);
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
  bool drawn_valid_ = false;
  Sequence<Cell> drawn_cells_;    // the row on the screen, from its first column
  std::size_t drawn_width_ = 0;   // columns that drawn_cells_ take
  std::size_t drawn_column_ = 0;  // the cursor's
  // The most columns the row has held since it was last erased from its first column: a
  // re-wrapping terminal (tmux) still counts cells erased behind the row's end as part of it.
  std::size_t row_extent_ = 0;
};

}  // namespace console
