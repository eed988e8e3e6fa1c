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

Bytes cursor_down(std::size_t n) {
  return control(n, 'B');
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
using line_sequence::cursor_down;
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

// A landmark every this many bytes of the line at most: a walk from one is short, and they take
// a sixty-fourth of the line's size in places.
constexpr std::size_t landmark_spacing = 64;
// The bytes a character's extent depends on from its first (UTF-8's longest sequence): a
// character that starts this far before a change keeps its start and column.
constexpr std::size_t longest_character = 4;

}  // namespace

void LineDrawing::start_row(std::string_view prompt) {
  prompt_ = prompt;
  view_start_ = 0;
  clear_pending_ = false;
  resize_pending_ = false;
  reported_.reset();
  drawn_valid_ = true;  // the prompt starts on a fresh row
  drawn_cells_.clear();
  drawn_width_ = 0;
  drawn_column_ = 0;
  row_extent_ = 0;
  lay_out_prompt();
}

void LineDrawing::change_prompt(std::string_view prompt) {
  if (prompt_.view() == prompt) {
    return;
  }
  prompt_ = prompt;
  lay_out_prompt();  // the kept places count from the prompt's start
}

void LineDrawing::lay_out_prompt() {
  Place line_start;
  while (line_start.byte < prompt_.size()) {
    line_start = after({}, line_start);
  }
  landmarks_.clear();
  landmarks_.push_back(line_start);
  end_ = line_start;
}

LineDrawing::Piece LineDrawing::piece_at(std::string_view line, std::size_t byte) const {
  const bool in_prompt = byte < prompt_.size();
  const std::size_t at = in_prompt ? byte : byte - prompt_.size();
  const ScreenCharacter character =
      screen_character(in_prompt ? prompt_.view() : line, at, utf8_, columns_);
  return {byte, character.length, character.columns, character.bare_mark, character.stand_in};
}

LineDrawing::Place LineDrawing::after(std::string_view line, Place place) const {
  const Piece piece = piece_at(line, place.byte);
  return {place.byte + piece.length, place.column + piece.columns};
}

void LineDrawing::append_piece(const Piece& piece, std::string_view line, Bytes& out) const {
  if (piece.bare_mark) {
    out.push_back(' ');
  }
  const std::string_view text = piece.begin < prompt_.size()
                                    ? slice(prompt_, piece.begin, piece.length)
                                    : slice(line, piece.begin - prompt_.size(), piece.length);
  if (piece.stand_in) {
    out.append(stand_in_of(utf8_));
    out.append(slice(text, character_length(text, 0, utf8_)));  // its marks
  } else {
    out.append(text);
  }
}

LineDrawing::Cell LineDrawing::cell_of(const Piece& piece, std::string_view line) const {
  Cell cell;
  append_piece(piece, line, cell.bytes);
  cell.columns = piece.columns;
  return cell;
}

void LineDrawing::lay_out(std::string_view line, std::size_t unchanged) {
  unchanged = std::min(unchanged, line.size());
  const std::size_t line_start = prompt_.size();
  // The first landmark always stays: nothing before the line's start depends on the line.
  while (landmarks_.size() > 1 &&
         landmarks_.back().byte - line_start + longest_character > unchanged) {
    landmarks_.pop_back();
  }
  Place place = landmarks_.back();
  const std::size_t end = line_start + line.size();
  while (place.byte < end) {
    place = after(line, place);
    if (place.byte < end && place.byte - landmarks_.back().byte >= landmark_spacing) {
      landmarks_.push_back(place);
    }
  }
  end_ = place;
}

LineDrawing::Place LineDrawing::place_at_column(std::string_view line, std::size_t column) const {
  Place place;
  if (column >= landmarks_[0].column) {
    // std::upper_bound, not std::ranges::upper_bound: libc++ 14 lacks the range algorithms.
    place = *(std::upper_bound(landmarks_.begin(), landmarks_.end(), column,
                               [](std::size_t c, const Place& p) { return c < p.column; }) -
              1);
  }
  while (place.byte < end_.byte) {
    const Place next = after(line, place);
    if (next.column > column) {
      break;
    }
    place = next;
  }
  return place;
}

std::size_t LineDrawing::column_at_or_after(std::string_view line, std::size_t column) const {
  const Place place = place_at_column(line, column);
  return place.column < column ? after(line, place).column : place.column;
}

LineDrawing::Place LineDrawing::place_at_byte(std::string_view line, std::size_t byte) const {
  Place place;
  if (byte >= landmarks_[0].byte) {
    place = *(std::upper_bound(landmarks_.begin(), landmarks_.end(), byte,
                               [](std::size_t b, const Place& p) { return b < p.byte; }) -
              1);
  }
  while (place.byte < byte && place.byte < end_.byte) {
    place = after(line, place);
  }
  return place;
}

std::optional<LineDrawing::Place> LineDrawing::place_before(std::string_view line,
                                                            std::size_t byte) const {
  std::optional<Place> previous;
  Place place;
  if (byte > landmarks_[0].byte) {
    // The last landmark before byte: the character that ends there starts at or after it.
    place = *(std::lower_bound(landmarks_.begin(), landmarks_.end(), byte,
                               [](const Place& p, std::size_t b) { return p.byte < b; }) -
              1);
  }
  while (place.byte < byte && place.byte < end_.byte) {
    previous = place;
    place = after(line, place);
  }
  return previous;
}

LineDrawing::Row LineDrawing::row_in_view(std::string_view line, std::size_t cursor,
                                          std::size_t width) {
  // The rightmost column the cursor may take: never the last one, where it would wait for a
  // wrap that terminals handle differently, unless only the last one leaves the column before
  // it to the character before the cursor. A character under the cursor may fill the last.
  const std::size_t cursor_limit = width >= 3 ? width - 2 : width - 1;
  const std::size_t total = end_.column;
  const std::size_t cursor_byte = prompt_.size() + cursor;
  const std::size_t column = place_at_byte(line, cursor_byte).column;
  // The view starts where a character starts: the last one at or before a column, or the first
  // one at or after it.
  const auto at_or_before = [&](std::size_t c) { return place_at_column(line, c).column; };
  const auto at_or_after = [&](std::size_t c) { return column_at_or_after(line, c); };

  // No blank room right of the text while it is scrolled; then the cursor in sight.
  std::size_t view = at_or_before(std::min(view_start_, total));
  view = std::min(view, at_or_before(total + 1 > width ? total + 1 - width : 0));
  // A cursor in the first column of a scrolled row would stand on the mark of the hidden text.
  if (column < view || (width >= 3 && view > 0 && column == view)) {
    // Back by half a row, so that some text left of the cursor stays in sight.
    const std::size_t half = (width - 1) / 2;
    view = at_or_after(column > half ? column - half : 0);
  }
  if (column > view + cursor_limit) {
    view = at_or_after(column - cursor_limit);
  }
  if (width >= 3) {
    view = clear_of_right_mark(line, cursor_byte, view, width);
  }
  // Narrower than three columns the cursor alone places the view: at two columns the character
  // before it comes first; at one the character under it, or at the end of the line the one
  // before it, which the cursor then stands on.
  bool on_previous = false;
  if (width <= 2) {
    const std::optional<Place> previous = place_before(line, cursor_byte);
    const bool previous_fits = previous && column - previous->column == 1;
    on_previous = width == 1 && cursor_byte >= end_.byte && previous_fits;
    view = previous_fits && (width == 2 || on_previous) ? previous->column : column;
  }
  view_start_ = view;

  // The row holds the characters that end within the width.
  Row row;
  Place place = place_at_column(line, view);
  while (place.byte < end_.byte) {
    const Piece piece = piece_at(line, place.byte);
    if (place.column + piece.columns - view > width) {
      break;
    }
    row.cells.push_back(cell_of(piece, line));
    place = {place.byte + piece.length, place.column + piece.columns};
  }
  row.width = place.column - view;
  row.cursor_column = on_previous ? 0 : column - view;
  if (width >= 3) {
    mark_hidden_text(row, view > 0, place.byte < end_.byte, width);
  }
  return row;
}

// A character under the cursor that more text follows ends before the last column, which the
// mark of the hidden text then takes (mark_hidden_text): a wide one there moves the view on.
std::size_t LineDrawing::clear_of_right_mark(std::string_view line, std::size_t cursor_byte,
                                             std::size_t view, std::size_t width) const {
  const Place under = place_at_byte(line, cursor_byte);
  if (under.byte >= end_.byte) {
    return view;
  }
  const std::size_t under_end = after(line, under).column;
  if (under_end >= end_.column || under_end <= view + width - 1) {
    return view;
  }
  return column_at_or_after(line, under_end - (width - 1));
}

// A row that shows part of prompt and line says so at its ends: '<' in the first column while
// text is hidden left of it, '>' in the last while text is hidden right of it. The marks take the
// place of the characters there, never of the one under the cursor, which stays in sight (on a
// row narrow enough to need both, the left mark gives way).
void LineDrawing::mark_hidden_text(Row& row, bool hidden_left, bool hidden_right,
                                   std::size_t width) {
  if (hidden_right) {
    // The characters that end before the last column, blanks up to it, then the mark.
    std::size_t kept = row.width;
    while (kept > width - 1) {
      kept -= row.cells.back().columns;
      row.cells.pop_back();
    }
    for (; kept < width - 1; ++kept) {
      row.cells.push_back({Bytes(" "), 1});
    }
    row.cells.push_back({Bytes(">"), 1});
    row.width = width;
  }
  if (hidden_left && row.cursor_column > 0 && !row.cells.empty()) {
    // The first character, whatever its columns, becomes the mark and blanks.
    Cell& first = row.cells[0];
    first.bytes = Bytes("<");
    for (std::size_t k = 1; k < first.columns; ++k) {
      first.bytes.push_back(' ');
    }
  }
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

Bytes LineDrawing::render(std::string_view line, std::size_t cursor, std::size_t width,
                          std::size_t unchanged) {
  width = std::max<std::size_t>(width, 1);
  lay_out(line, unchanged);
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
  return row.width;
}

// The old row no longer fits: see the comment of render in the header.
std::size_t LineDrawing::draw_after_narrowing(const Row& row, std::size_t width, Bytes& out) {
  const std::size_t up = rows_above_cursor(width);
  out += carriage_return;
  if (up > 0) {
    out += cursor_up(up);
  }
  if (reported_ && reported_->row == up) {
    // Erased from the top left corner, the whole screen would go to tmux's scrollback first:
    // the top row is erased alone, then the rows below it (none on a screen one row high).
    out += erase_to_end_of_row;
    out += cursor_down(1);
    out += erase_to_end_of_screen;
    out += cursor_up(1);
  } else {
    out += erase_to_end_of_screen;
  }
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
  // A re-wrapped row that fills its last row leaves the cursor just past it (tmux).
  const std::size_t column = std::min(at.column, width - 1);
  // A terminal that cuts its rows keeps the cursor at its column or the last one; one that
  // re-wraps moves it with its cell. An answer that tells the two apart says which this is
  // until another does.
  if (wrapped.column != cut_column) {
    if (column == wrapped.column) {
      wrapping_ = Wrapping::rewraps;
    } else if (column == cut_column) {
      wrapping_ = Wrapping::cuts;
    }
  }
  return wrapping_ == Wrapping::rewraps ? std::min(wrapped.row, at.row) : 0;
}

// Whether the row on the screen holds every character of prompt and line from its first: looked
// at no further than the row's own characters, however long the line.
bool LineDrawing::row_shows_all_of(std::string_view line) const {
  if (!drawn_valid_) {
    return false;
  }
  const std::size_t end = prompt_.size() + line.size();
  std::size_t cells = 0;
  for (std::size_t byte = 0; byte < end; ++cells) {
    const Piece piece = piece_at(line, byte);
    if (cells == drawn_cells_.size() || !(cell_of(piece, line) == drawn_cells_[cells])) {
      return false;
    }
    byte += piece.length;
  }
  return cells == drawn_cells_.size();
}

Bytes LineDrawing::render_finished(std::string_view line) const {
  if (row_shows_all_of(line)) {
    return {};
  }
  // Written past the right edge on purpose: the terminal wraps it, and the whole entry stays
  // on the screen above the answer.
  Bytes out(carriage_return);
  const std::size_t end = prompt_.size() + line.size();
  for (std::size_t byte = 0; byte < end;) {
    const Piece piece = piece_at(line, byte);
    append_piece(piece, line, out);
    byte += piece.length;
  }
  return out;
}

}  // namespace console
