#include "console/line_editor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

#include "console/utf8.h"

namespace console {
namespace {

constexpr std::size_t tab_width = 8;
constexpr std::string_view tab_blanks = "        ";  // tab_width of them

constexpr std::string_view erase_to_end_of_row = "\x1b[K";
constexpr std::string_view erase_to_end_of_screen = "\x1b[J";
constexpr std::string_view clear_whole_screen = "\x1b[H\x1b[2J";

// ESC [ n final, with n always written.
Bytes control(std::size_t n, char final_byte) {
  std::array<char, 24> digits{};  // any size_t fits
  const char* const end = std::to_chars(digits.begin(), digits.end(), n).ptr;
  Bytes sequence("\x1b[");
  sequence += std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data()));
  sequence += final_byte;
  return sequence;
}

// The shortest bytes that take the cursor from column from to column to on its row. A cursor
// that waits in the last column after writing it (pending) is where terminals disagree, so it
// moves from column 0 only.
Bytes cursor_move(std::size_t from, std::size_t to, bool pending) {
  Bytes from_start("\r");
  if (to > 0) {
    from_start += control(to, 'C');
  }
  if (pending) {
    return from_start;
  }
  if (to >= from) {
    return to == from ? Bytes() : control(to - from, 'C');
  }
  Bytes left = from - to == 1 ? Bytes("\b") : control(from - to, 'D');
  return left.size() <= from_start.size() ? left : from_start;
}

}  // namespace

void LineEditor::start_line(std::string_view prompt) {
  prompt_ = prompt;
  line_.clear();
  cursor_ = 0;
  drafts_ = history_;
  drafts_.emplace_back();
  draft_index_ = drafts_.size() - 1;
  view_start_ = 0;
  clear_pending_ = false;
  resize_pending_ = false;
  reported_column_.reset();
  drawn_valid_ = true;  // the prompt starts on a fresh row
  drawn_cells_.clear();
  drawn_width_ = 0;
  drawn_column_ = 0;
  row_extent_ = 0;
}

void LineEditor::remember_line() {
  if (!line_.empty() && (history_.empty() || history_.back() != line_)) {
    history_.push_back(line_);
  }
}

std::size_t LineEditor::previous_boundary(std::size_t position) const {
  return screen_character_before(line_, position, utf8_, columns_);
}

std::size_t LineEditor::next_boundary(std::size_t position) const {
  if (position >= line_.size()) {
    return line_.size();
  }
  return position + screen_character(line_, position, utf8_, columns_).length;
}

std::size_t LineEditor::columns_before_cursor() const {
  return screen_columns(slice(line_, 0, cursor_), utf8_, columns_);
}

void LineEditor::insert(std::string_view text) {
  line_.insert(cursor_, text);
  cursor_ += text.size();
  // Marks that stood alone at the start of the line now belong to what was typed before them:
  // the cursor goes past them, so that it stays between screen characters.
  while (cursor_ < line_.size() && mark_at(line_, cursor_, utf8_, columns_)) {
    cursor_ += character_length(line_, cursor_, utf8_);
  }
}

void LineEditor::erase(std::size_t from, std::size_t to) {
  line_.erase(from, to - from);
  cursor_ = from;
}

void LineEditor::recall(std::size_t index) {
  drafts_[draft_index_] = line_;
  draft_index_ = index;
  line_ = drafts_[index];
  cursor_ = line_.size();
}

namespace {

// Words for the word keys are runs of letters and digits, as readline's. Every byte from 128
// counts as a letter, so that a multi-byte letter is inside a word and a word move never stops
// within a character.
bool is_word_byte(char byte) {
  const auto c = static_cast<unsigned char>(byte);
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

}  // namespace

std::size_t LineEditor::word_start_before(std::size_t position) const {
  while (position > 0 && !is_word_byte(line_[position - 1])) {
    --position;
  }
  while (position > 0 && is_word_byte(line_[position - 1])) {
    --position;
  }
  return position;
}

std::size_t LineEditor::word_end_after(std::size_t position) const {
  while (position < line_.size() && !is_word_byte(line_[position])) {
    ++position;
  }
  while (position < line_.size() && is_word_byte(line_[position])) {
    ++position;
  }
  return position;
}

// Erases from..to, one end of which is the cursor, and keeps the text for Ctrl-Y: in place of
// the text kept before, or, right after another kill, added on the side it was cut from.
void LineEditor::kill(std::size_t from, std::size_t to, bool after_kill) {
  last_key_killed_ = true;
  if (from == to) {
    return;  // nothing removed: what is kept stays, and the run of kills goes on
  }
  const std::string_view text = slice(line_, from, to - from);
  if (!after_kill) {
    killed_ = text;
  } else if (from < cursor_) {
    killed_.insert(0, text);
  } else {
    killed_ += text;
  }
  erase(from, to);
}

EditOutcome LineEditor::apply(const Key& key) {
  const bool after_kill = std::exchange(last_key_killed_, false);
  switch (key.kind) {
    case KeyKind::insert:
      insert(key.text);
      break;
    case KeyKind::tab: {
      // Counted in screen columns from the start of the line, so the blanks end on a tab stop.
      const std::size_t column = columns_before_cursor();
      insert(slice(tab_blanks, 0, tab_width - column % tab_width));
      break;
    }
    case KeyKind::enter:
      return EditOutcome::line_ended;
    case KeyKind::backspace:
      erase(previous_boundary(cursor_), cursor_);
      break;
    case KeyKind::ctrl_d:
      if (line_.empty()) {
        return EditOutcome::end_of_input;
      }
      erase(cursor_, next_boundary(cursor_));
      break;
    case KeyKind::delete_under:
      erase(cursor_, next_boundary(cursor_));
      break;
    case KeyKind::left:
      cursor_ = previous_boundary(cursor_);
      break;
    case KeyKind::right:
      cursor_ = next_boundary(cursor_);
      break;
    case KeyKind::home:
      cursor_ = 0;
      break;
    case KeyKind::end:
      cursor_ = line_.size();
      break;
    case KeyKind::word_left:
      cursor_ = word_start_before(cursor_);
      break;
    case KeyKind::word_right:
      cursor_ = word_end_after(cursor_);
      break;
    case KeyKind::kill_to_start:
      kill(0, cursor_, after_kill);
      break;
    case KeyKind::kill_to_end:
      kill(cursor_, line_.size(), after_kill);
      break;
    case KeyKind::delete_word: {
      std::size_t from = cursor_;
      while (from > 0 && line_[from - 1] == ' ') {
        --from;
      }
      while (from > 0 && line_[from - 1] != ' ') {
        --from;
      }
      kill(from, cursor_, after_kill);
      break;
    }
    case KeyKind::kill_word_before:
      kill(word_start_before(cursor_), cursor_, after_kill);
      break;
    case KeyKind::kill_word_after:
      kill(cursor_, word_end_after(cursor_), after_kill);
      break;
    case KeyKind::yank:
      insert(killed_);
      break;
    case KeyKind::older:
      if (draft_index_ > 0) {
        recall(draft_index_ - 1);
      }
      break;
    case KeyKind::newer:
      if (draft_index_ + 1 < drafts_.size()) {
        recall(draft_index_ + 1);
      }
      break;
    case KeyKind::clear_screen:
      clear_pending_ = true;
      break;
    case KeyKind::interrupt:
      return EditOutcome::interrupted;
    case KeyKind::suspend:
      return EditOutcome::suspend;
    case KeyKind::cursor_report:  // the reader passes it on with cursor_column_reported
    case KeyKind::ignored:
      break;
  }
  return EditOutcome::editing;
}

Sequence<LineEditor::Piece> LineEditor::layout() const {
  Sequence<Piece> pieces;
  const auto add = [&](std::string_view text, std::size_t offset) {
    for (std::size_t p = 0; p < text.size();) {
      const ScreenCharacter character = screen_character(text, p, utf8_, columns_);
      pieces.push_back({offset + p, character.length, character.columns, character.bare_mark});
      p += character.length;
    }
  };
  // Apart, so that a mark at the start of the line never joins the prompt's last character.
  add(prompt_, 0);
  add(line_, prompt_.size());
  return pieces;
}

LineEditor::Cell LineEditor::cell_of(const Piece& piece) const {
  Cell cell;
  if (piece.bare_mark) {
    cell.bytes.push_back(' ');
  }
  if (piece.begin < prompt_.size()) {
    cell.bytes.append(slice(prompt_, piece.begin, piece.length));
  } else {
    cell.bytes.append(slice(line_, piece.begin - prompt_.size(), piece.length));
  }
  cell.columns = piece.columns;
  return cell;
}

LineEditor::WrapPlace LineEditor::cursor_after_wrap(std::size_t width) const {
  // The terminal wraps the row's cells as it wraps output: a wide character that does not fit
  // in what is left of a row starts the next one. Erased cells up to row_extent_ count too.
  std::size_t row = 0;
  std::size_t column = 0;
  std::size_t offset = 0;  // columns of the old row before the cell being placed
  std::optional<WrapPlace> cursor_place;
  const auto place = [&](std::size_t columns) {
    if (column > 0 && column + columns > width) {
      ++row;
      column = 0;
    }
    if (offset == drawn_column_) {
      cursor_place = WrapPlace{row, column};
    }
    column += columns;
    offset += columns;
  };
  for (const Cell& cell : drawn_cells_) {
    place(cell.columns);
  }
  for (std::size_t erased = drawn_width_; erased < row_extent_; ++erased) {
    place(1);
  }
  // A cursor after the last cell stays at the end of the last row.
  return cursor_place.value_or(WrapPlace{row, std::min(column, width - 1)});
}

bool LineEditor::needs_cursor_column(std::size_t width) const {
  width = std::max<std::size_t>(width, 1);
  return wrapping_ == Wrapping::unknown && drawn_valid_ && resize_pending_ && row_extent_ > width &&
         cursor_after_wrap(width).row > 0;
}

bool LineEditor::terminal_rewrapped(std::size_t width, const WrapPlace& wrapped) {
  // A terminal that cuts its rows keeps the cursor on its row, at its column or at the last one;
  // one that re-wraps moves it with its cell. The first report that tells the two apart says
  // for the rest of the run which this terminal is. Until then, and where both give the same
  // column or the terminal did not answer, the rows above are left alone: better a stale row
  // than lost output.
  const std::size_t cut_column = std::min(drawn_column_, width - 1);
  if (reported_column_ && wrapped.column != cut_column) {
    if (*reported_column_ == wrapped.column) {
      wrapping_ = Wrapping::rewraps;
    } else if (*reported_column_ == cut_column) {
      wrapping_ = Wrapping::cuts;
    }
  }
  return wrapping_ == Wrapping::rewraps;
}

Bytes LineEditor::render(std::size_t width) {
  width = std::max<std::size_t>(width, 1);
  // The rightmost column the cursor may take: never the last one, where it would wait for a
  // wrap that terminals handle differently. A character under the cursor may fill the last.
  const std::size_t cursor_limit = width >= 2 ? width - 2 : 0;
  const Sequence<Piece> pieces = layout();
  Sequence<std::size_t> starts;  // the column where each screen character starts, then the end
  starts.reserve(pieces.size() + 1);
  std::size_t total = 0;
  for (const Piece& piece : pieces) {
    starts.push_back(total);
    total += piece.columns;
  }
  starts.push_back(total);
  const auto cursor_piece = static_cast<std::size_t>(
      std::lower_bound(pieces.begin(), pieces.end(), prompt_.size() + cursor_,
                       [](const Piece& piece, std::size_t at) { return piece.begin < at; }) -
      pieces.begin());
  const std::size_t column = starts[cursor_piece];

  // The view starts where a character starts: the last one at or before a column, or the first
  // one at or after it.
  const auto at_or_before = [&](std::size_t c) {
    return *(std::upper_bound(starts.begin(), starts.end(), c) - 1);
  };
  const auto at_or_after = [&](std::size_t c) {
    return *std::lower_bound(starts.begin(), starts.end(), c);
  };
  // No blank room right of the text while it is scrolled; then the cursor in sight.
  std::size_t view = at_or_before(std::min(view_start_, total));
  view = std::min(view, at_or_before(total + 1 > width ? total + 1 - width : 0));
  if (column < view) {
    // Back by half a row, so that some text left of the cursor stays in sight.
    const std::size_t half = (width - 1) / 2;
    view = at_or_after(column > half ? column - half : 0);
  }
  if (column > view + cursor_limit) {
    view = at_or_after(column - cursor_limit);
  }
  view_start_ = view;

  const auto first = static_cast<std::size_t>(std::lower_bound(starts.begin(), starts.end(), view) -
                                              starts.begin());
  std::size_t last = first;  // the row holds the characters that end within the width
  while (last < pieces.size() && starts[last + 1] - view <= width) {
    ++last;
  }
  Sequence<Cell> cells;
  cells.reserve(last - first);
  for (std::size_t i = first; i < last; ++i) {
    cells.push_back(cell_of(pieces[i]));
  }
  const std::size_t row_width = starts[last] - view;
  const std::size_t row_column = column - view;

  Bytes out;
  std::size_t at = drawn_column_;  // the cursor's column once out is shown
  const auto write_from = [&](std::size_t index) {
    for (std::size_t i = index; i < cells.size(); ++i) {
      out += cells[i].bytes;
    }
    at = row_width;
  };
  if (clear_pending_) {
    out += clear_whole_screen;
    write_from(0);
    row_extent_ = row_width;
  } else if (drawn_valid_ && resize_pending_ && row_extent_ > width) {
    // The old row no longer fits: see the comment of render in the header.
    const WrapPlace wrapped = cursor_after_wrap(width);
    const std::size_t up = terminal_rewrapped(width, wrapped) ? wrapped.row : 0;
    out.push_back('\r');
    if (up > 0) {
      out += control(up, 'A');
    }
    out += erase_to_end_of_screen;
    write_from(0);
    row_extent_ = row_width;
  } else if (!drawn_valid_ || resize_pending_) {
    // The cursor's column is unknown, or may be the one just past a narrowed screen's edge.
    out.push_back('\r');
    write_from(0);
    if (row_width < width) {
      out += erase_to_end_of_row;
    }
    row_extent_ = drawn_valid_ ? std::max(row_extent_, row_width) : row_width;
  } else {
    // Only what changed: from the first character that differs from the drawn row.
    std::size_t same = 0;
    std::size_t same_width = 0;
    const auto skip_same = [&] {
      while (same < cells.size() && same < drawn_cells_.size() &&
             cells[same] == drawn_cells_[same]) {
        same_width += cells[same].columns;
        ++same;
      }
    };
    skip_same();
    if (same < cells.size() && same < drawn_cells_.size() &&
        drawn_column_ == same_width + drawn_cells_[same].columns &&
        cells[same].columns == drawn_cells_[same].columns &&
        cells[same].bytes.starts_with(drawn_cells_[same].bytes)) {
      // Marks typed after the character left of the cursor: the terminal adds them to its cell.
      out.append(slice(cells[same].bytes, drawn_cells_[same].bytes.size()));
      same_width += cells[same].columns;
      ++same;
      skip_same();
    }
    if (same < cells.size() || same < drawn_cells_.size()) {
      out += cursor_move(drawn_column_, same_width, false);
      write_from(same);
      if (row_width < drawn_width_) {  // then the row does not reach the last column either
        out += erase_to_end_of_row;
      }
    }
    row_extent_ = std::max(row_extent_, row_width);
  }
  out += cursor_move(at, row_column, at >= width);
  clear_pending_ = false;
  resize_pending_ = false;
  reported_column_.reset();
  drawn_valid_ = true;
  drawn_cells_ = std::move(cells);
  drawn_width_ = row_width;
  drawn_column_ = row_column;
  return out;
}

Bytes LineEditor::render_finished() const {
  Sequence<Cell> cells;
  for (const Piece& piece : layout()) {
    cells.push_back(cell_of(piece));
  }
  if (drawn_valid_ && cells == drawn_cells_) {
    return {};
  }
  // Written past the right edge on purpose: the terminal wraps it, and the whole entry stays
  // on the screen above the answer.
  Bytes out("\r");
  for (const Cell& cell : cells) {
    out += cell.bytes;
  }
  return out;
}

}  // namespace console
