#include "console/line_drawing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace console {
namespace line_sequence {
namespace {

// ESC [ n final, with n always written.
Bytes control(std::size_t n, char final_byte) {
  std::array<char, 24> digits{};  // any size_t fits
  const char* const end = std::to_chars(digits.begin(), digits.end(), n).ptr;
  Bytes sequence("\x1b[");
  sequence += std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data()));
  sequence += final_byte;
  return sequence;
}

}  // namespace

Bytes cursor_left(std::size_t n) {
  return control(n, 'D');
}

Bytes cursor_right(std::size_t n) {
  return control(n, 'C');
}

Bytes cursor_up(std::size_t n) {
  return control(n, 'A');
}

}  // namespace line_sequence

ScreenPosition reported_position(std::string_view report) {
  // Numbers past any screen's size are cut, so that no count overflows.
  const auto number = [](std::string_view digits) {
    constexpr std::size_t largest = std::size_t{1} << 16;
    std::size_t value = 0;
    for (const char c : digits) {
      value = std::min(value * 10 + static_cast<std::size_t>(c - '0'), largest);
    }
    return value > 0 ? value - 1 : 0;  // reports count from 1
  };
  const std::size_t separator = report.find(';');  // a report has its ';'
  return {number(slice(report, 0, separator)), number(slice(report, separator + 1))};
}

namespace {

using line_sequence::backspace;
using line_sequence::carriage_return;
using line_sequence::cursor_left;
using line_sequence::cursor_right;
using line_sequence::cursor_up;
using line_sequence::erase_to_end_of_row;
using line_sequence::erase_to_end_of_screen;

// The shortest bytes that take the cursor from column from to column to on its row. A cursor
// that waits in the last column after writing it (pending) is where terminals disagree, so it
// moves from column 0 only.
Bytes cursor_move(std::size_t from, std::size_t to, bool pending) {
  Bytes from_start(carriage_return);
  if (to > 0) {
    from_start += cursor_right(to);
  }
  if (pending) {
    return from_start;
  }
  if (to >= from) {
    return to == from ? Bytes() : cursor_right(to - from);
  }
  Bytes left = from - to == 1 ? Bytes(backspace) : cursor_left(from - to);
  return left.size() <= from_start.size() ? left : from_start;
}

// The view starts where a character starts (starts holds their columns, then the end): the last
// one at or before a column, or the first one at or after it.
std::size_t start_at_or_before(const Sequence<std::size_t>& starts, std::size_t column) {
  return *(std::upper_bound(starts.begin(), starts.end(), column) - 1);
}

std::size_t start_at_or_after(const Sequence<std::size_t>& starts, std::size_t column) {
  return *std::lower_bound(starts.begin(), starts.end(), column);
}

}  // namespace

void LineDrawing::start_row(std::string_view prompt) {
  prompt_ = prompt;
  view_start_ = 0;
  clear_pending_ = false;
  resize_pending_ = false;
  reported_.reset();
  prompt_row_.reset();
  drawn_valid_ = true;  // the prompt starts on a fresh row
  drawn_cells_.clear();
  drawn_width_ = 0;
  drawn_column_ = 0;
  row_extent_ = 0;
}

Sequence<LineDrawing::Piece> LineDrawing::layout(std::string_view line) const {
  Sequence<Piece> pieces;
  // Apart, so that a mark at the start of the line never joins the prompt's last character.
  add_pieces(prompt_, 0, pieces);
  add_pieces(line, prompt_.size(), pieces);
  return pieces;
}

void LineDrawing::add_pieces(std::string_view text, std::size_t offset,
                             Sequence<Piece>& pieces) const {
  for (std::size_t p = 0; p < text.size();) {
    const ScreenCharacter character = screen_character(text, p, utf8_, columns_);
    pieces.push_back(
        {offset + p, character.length, character.columns, character.bare_mark, character.stand_in});
    p += character.length;
  }
}

LineDrawing::Cell LineDrawing::cell_of(const Piece& piece, std::string_view line) const {
  Cell cell;
  if (piece.bare_mark) {
    cell.bytes.push_back(' ');
  }
  const std::string_view text = piece.begin < prompt_.size()
                                    ? slice(prompt_, piece.begin, piece.length)
                                    : slice(line, piece.begin - prompt_.size(), piece.length);
  if (piece.stand_in) {
    cell.bytes.append(stand_in_of(utf8_));
    cell.bytes.append(slice(text, character_length(text, 0, utf8_)));  // its marks
  } else {
    cell.bytes.append(text);
  }
  cell.columns = piece.columns;
  return cell;
}

LineDrawing::Row LineDrawing::row_in_view(std::string_view line, std::size_t cursor,
                                          std::size_t width) {
  // The rightmost column the cursor may take: never the last one, where it would wait for a
  // wrap that terminals handle differently, unless only the last one leaves the column before
  // it to the character before the cursor. A character under the cursor may fill the last.
  const std::size_t cursor_limit = width >= 3 ? width - 2 : width - 1;
  const Sequence<Piece> pieces = layout(line);
  Sequence<std::size_t> starts;  // the column where each screen character starts, then the end
  starts.reserve(pieces.size() + 1);
  std::size_t total = 0;
  for (const Piece& piece : pieces) {
    starts.push_back(total);
    total += piece.columns;
  }
  starts.push_back(total);
  // std::lower_bound, not std::ranges::lower_bound: libc++ 14 lacks the range algorithms.
  const std::size_t cursor_byte = prompt_.size() + cursor;
  const auto cursor_piece = static_cast<std::size_t>(
      std::lower_bound(pieces.begin(), pieces.end(), cursor_byte,
                       [](const Piece& piece, std::size_t byte) { return piece.begin < byte; }) -
      pieces.begin());
  const std::size_t column = starts[cursor_piece];

  // No blank room right of the text while it is scrolled; then the cursor in sight.
  std::size_t view = start_at_or_before(starts, std::min(view_start_, total));
  view = std::min(view, start_at_or_before(starts, total + 1 > width ? total + 1 - width : 0));
  if (column < view) {
    // Back by half a row, so that some text left of the cursor stays in sight.
    const std::size_t half = (width - 1) / 2;
    view = start_at_or_after(starts, column > half ? column - half : 0);
  }
  if (column > view + cursor_limit) {
    view = start_at_or_after(starts, column - cursor_limit);
  }
  // Narrower than three columns the cursor alone places the view: at two columns the character
  // before it comes first; at one the character under it, or at the end of the line the one
  // before it, which the cursor then stands on.
  const bool previous_fits = cursor_piece > 0 && pieces[cursor_piece - 1].columns == 1;
  const bool on_previous = width == 1 && cursor_piece == pieces.size() && previous_fits;
  if (width <= 2) {
    view = previous_fits && (width == 2 || on_previous) ? starts[cursor_piece - 1] : column;
  }
  view_start_ = view;

  const auto first = static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), view) -
                                              starts.begin());
  std::size_t last = first;  // the row holds the characters that end within the width
  while (last < pieces.size() && starts[last + 1] - view <= width) {
    ++last;
  }
  Row row;
  row.cells.reserve(last - first);
  for (std::size_t i = first; i < last; ++i) {
    row.cells.push_back(cell_of(pieces[i], line));
  }
  row.width = starts[last] - view;
  row.cursor_column = on_previous ? 0 : column - view;
  return row;
}

LineDrawing::Match LineDrawing::same_cells(const Sequence<Cell>& row, const Sequence<Cell>& drawn,
                                           Match from) {
  while (from.cells < row.size() && from.cells < drawn.size() &&
         row[from.cells] == drawn[from.cells]) {
    from.width += row[from.cells].columns;
    ++from.cells;
  }
  return from;
}

void LineDrawing::append_cells(const Sequence<Cell>& cells, std::size_t from, Bytes& out) {
  for (std::size_t i = from; i < cells.size(); ++i) {
    out += cells[i].bytes;
  }
}

Bytes LineDrawing::render(std::string_view line, std::size_t cursor, std::size_t width) {
  width = std::max<std::size_t>(width, 1);
  Row row = row_in_view(line, cursor, width);
  Bytes out;
  std::size_t at = 0;  // the cursor's column once out is shown
  if (clear_pending_) {
    at = draw_on_cleared_screen(row, out);
  } else if (drawn_valid_ && resize_pending_ && row_extent_ > width) {
    at = draw_after_narrowing(row, width, out);
  } else if (!drawn_valid_ || resize_pending_) {
    at = draw_whole_row(row, width, out);
  } else {
    at = draw_changes(row, out);
  }
  out += cursor_move(at, row.cursor_column, at >= width);
  clear_pending_ = false;
  resize_pending_ = false;
  reported_.reset();
  drawn_valid_ = true;
  drawn_cells_ = std::move(row.cells);
  drawn_width_ = row.width;
  drawn_column_ = row.cursor_column;
  return out;
}

std::size_t LineDrawing::draw_on_cleared_screen(const Row& row, Bytes& out) {
  out += line_sequence::clear_screen;
  append_cells(row.cells, 0, out);
  row_extent_ = row.width;
  prompt_row_ = 0;
  return row.width;
}

// The old row no longer fits: see the comment of render in the header.
std::size_t LineDrawing::draw_after_narrowing(const Row& row, std::size_t width, Bytes& out) {
  const std::size_t up = rows_above_cursor(width);
  if (reported_) {
    prompt_row_ = reported_->row - up;
  }
  out += carriage_return;
  if (up > 0) {
    out += cursor_up(up);
  }
  out += erase_to_end_of_screen;
  append_cells(row.cells, 0, out);
  row_extent_ = row.width;
  return row.width;
}

// The cursor's column is unknown, or may be the one just past a narrowed screen's edge.
std::size_t LineDrawing::draw_whole_row(const Row& row, std::size_t width, Bytes& out) {
  out += carriage_return;
  append_cells(row.cells, 0, out);
  if (row.width < width) {
    out += erase_to_end_of_row;
  }
  row_extent_ = drawn_valid_ ? std::max(row_extent_, row.width) : row.width;
  return row.width;
}

// Only what changed: from the first character that differs from the drawn row.
std::size_t LineDrawing::draw_changes(const Row& row, Bytes& out) {
  const Sequence<Cell>& cells = row.cells;
  Match same = same_cells(cells, drawn_cells_, {});
  if (same.cells < cells.size() && same.cells < drawn_cells_.size()) {
    const Cell& now = cells[same.cells];
    const Cell& drawn = drawn_cells_[same.cells];
    if (drawn_column_ == same.width + drawn.columns && now.columns == drawn.columns &&
        now.bytes.starts_with(drawn.bytes)) {
      // Marks typed after the character left of the cursor: the terminal adds them to its cell.
      out.append(slice(now.bytes, drawn.bytes.size()));
      same = same_cells(cells, drawn_cells_, {same.cells + 1, same.width + now.columns});
    }
  }
  std::size_t at = drawn_column_;
  if (same.cells < cells.size() || same.cells < drawn_cells_.size()) {
    out += cursor_move(drawn_column_, same.width, false);
    append_cells(cells, same.cells, out);
    at = row.width;
    if (row.width < drawn_width_) {  // then the row does not reach the last column either
      out += erase_to_end_of_row;
    }
  }
  row_extent_ = std::max(row_extent_, row.width);
  return at;
}

LineDrawing::WrapPlace LineDrawing::cursor_after_wrap(std::size_t width) const {
  // The terminal wraps the row's cells as it wraps output: a wide character that does not fit
  // in what is left of a row starts the next one. Erased cells up to row_extent_ count too, a
  // column each.
  const std::size_t erased = row_extent_ > drawn_width_ ? row_extent_ - drawn_width_ : 0;
  WrapPlace next;          // where the next cell goes
  std::size_t offset = 0;  // columns of the old row before it
  std::optional<WrapPlace> cursor_place;
  for (std::size_t i = 0; i < drawn_cells_.size() + erased; ++i) {
    const std::size_t columns = i < drawn_cells_.size() ? drawn_cells_[i].columns : 1;
    if (next.column > 0 && next.column + columns > width) {
      ++next.row;
      next.column = 0;
    }
    if (offset == drawn_column_) {
      cursor_place = next;
    }
    next.column += columns;
    offset += columns;
  }
  // A cursor after the last cell stays at the end of the last row.
  return cursor_place.value_or(WrapPlace{next.row, std::min(next.column, width - 1)});
}

bool LineDrawing::needs_cursor_position(std::size_t width) const {
  return drawn_valid_ && resize_pending_ && row_extent_ > std::max<std::size_t>(width, 1);
}

std::size_t LineDrawing::rows_above_cursor(std::size_t width) {
  if (!reported_) {
    return 0;
  }
  const ScreenPosition at = *reported_;
  const WrapPlace wrapped = cursor_after_wrap(width);
  const std::size_t cut_column = std::min(drawn_column_, width - 1);
  const bool row_known = prompt_row_ && at.row >= *prompt_row_;
  const std::size_t late_rows = row_known ? at.row - *prompt_row_ : 0;
  // A terminal that cuts its rows keeps the cursor at its column or the last one; one that
  // re-wraps moves it with its cell. Only an answer with no late rows shows which this is (a
  // late drawing leaves the cursor where it ended), and one that tells the two apart says it
  // until another does.
  if (late_rows == 0 && wrapped.column != cut_column) {
    if (at.column == wrapped.column) {
      wrapping_ = Wrapping::rewraps;
    } else if (at.column == cut_column) {
      wrapping_ = Wrapping::cuts;
    }
  }
  const bool rewrapped =
      wrapping_ == Wrapping::rewraps ||
      (!row_known && at.column == wrapped.column && wrapped.column != cut_column);
  return std::min(late_rows + (rewrapped ? wrapped.row : 0), at.row);
}

Bytes LineDrawing::render_finished(std::string_view line) const {
  Sequence<Cell> cells;
  for (const Piece& piece : layout(line)) {
    cells.push_back(cell_of(piece, line));
  }
  if (drawn_valid_ && cells == drawn_cells_) {
    return {};
  }
  // Written past the right edge on purpose: the terminal wraps it, and the whole entry stays
  // on the screen above the answer.
  Bytes out(carriage_return);
  append_cells(cells, 0, out);
  return out;
}

}  // namespace console
