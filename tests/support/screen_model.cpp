/*
 * Turns a stream of terminal bytes into rows of cells that a test can read back. show() runs a
 * state machine over the bytes and keeps its state between calls, so a control sequence or a
 * multi-byte character may be split across them. Characters go by way of character() to put() or
 * add_mark(), and controls move the cursor or erase. Both work on the same rows, cursor and
 * pending wrap. A right half of a wide character is held as an empty cell, and the writing,
 * erasing, resizing and re-wrapping code all rely on that.
 */
#include "support/screen_model.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace support {
namespace {

// Bytes that cannot lead a longer sequence (continuation bytes, 0xC0, 0xC1, 0xF5 and up) give 1,
// so show() puts them in a cell at once instead of waiting for more.
std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 1;
}

// The code point of a complete sequence, or -1 for an overlong form, a surrogate or one past
// U+10FFFF, which a terminal shows as malformed bytes.
long decoded(std::string_view bytes) {
  // Indexed by the number of bytes: the smallest code point that needs that many. A smaller value
  // is an overlong form: E0 80 80 decodes to 0, below 0x800, and gives -1.
  static constexpr long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const auto lead = static_cast<unsigned char>(bytes[0]);
  // The shift leaves the payload bits of the lead byte: for three bytes 0x7F >> 3 is 0x0F, so E2
  // 82 AC starts with 2, becomes 0x82 and ends as 0x20AC.
  long value = lead & (0x7F >> bytes.size());
  for (std::size_t k = 1; k < bytes.size(); ++k) {
    value = (value << 6) | (static_cast<unsigned char>(bytes[k]) & 0x3F);
  }
  if (value < smallest[bytes.size()] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
    return -1;
  }
  return value;
}

// wcwidth in C.UTF-8, through a locale object of its own so that the process's stays as it is.
int cells_of(long code_point) {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  // Without that locale each character counts as one cell, so wide characters and combining marks
  // lose their special widths.
  if (locale == locale_t{}) {
    return 1;
  }
  // uselocale switches the calling thread alone, and the locale it had is put back before
  // returning. The result can be -1 for an unprintable character, which character() treats as one
  // cell.
  const locale_t previous = uselocale(locale);
  const int cells = wcwidth(static_cast<wchar_t>(code_point));
  static_cast<void>(uselocale(previous));
  return cells;
}

const std::string& blank_cell() {
  static const std::string blank(1, ' ');
  return blank;
}

std::string describe(unsigned char c) {
  char text[8];
  static_cast<void>(std::snprintf(text, sizeof text, "0x%02x", c));
  return text;
}

// Reads a count from decimal digits, "12" as 1 and then 1 * 10 + 2; a count left out takes the
// fallback, so ESC [ A moves one row.
std::size_t number_or(std::string_view text, std::size_t fallback) {
  if (text.empty()) {
    return fallback;
  }
  std::size_t value = 0;
  for (const char c : text) {
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

}  // namespace

// blank_row() reads width_ while rows_ is being built, so width_ has to stay declared before
// rows_.
ScreenModel::ScreenModel(std::size_t width, std::size_t height, bool utf8)
    : width_(width), height_(height), utf8_(utf8), rows_(height, blank_row()) {}

// A blank cell is a space, not an empty string, which would read as the right half of a wide
// character.
ScreenModel::Row ScreenModel::blank_row() const {
  return Row{Cells(width_, " "), 0, false};
}

void ScreenModel::resize(std::size_t width, Resize how) {
  if (how == Resize::rewrap) {
    rewrap(width);
    return;
  }
  for (Row& each : rows_) {
    // An empty cell in the first column to be cut means its left half is in the last column kept.
    // This has to be looked at before the cells are cut. The new width must be at least 1.
    if (width < width_ && each.cells[width].empty()) {
      each.cells[width - 1] = blank_cell();  // a wide character cut in half goes whole
    }
    each.cells.resize(width, " ");
    each.extent = std::min(each.extent, width);
  }
  width_ = width;
  cursor_column_ = std::min(cursor_column_, width - 1);
  wrap_pending_ = false;
}

// Works in three steps: joins wrapped rows into lines, lays the lines out again at the new width,
// then drops or adds rows until there are height_ of them. The cursor travels as an index into its
// line's cells.
void ScreenModel::rewrap(std::size_t width) {
  // Lines are runs of rows joined by the wrapped mark; each row adds its written cells.
  struct Line {
    Cells cells;
    std::size_t cursor = 0;  // the cursor's cell in the line, when it is on this line
    bool has_cursor = false;
  };
  std::vector<Line> lines;
  bool joining = false;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    if (!joining) {
      lines.emplace_back();
    }
    Line& line = lines.back();
    if (r == cursor_row_) {
      line.has_cursor = true;
      // Taken before this row's cells are added, so size() is where the row starts: after a full
      // row of 10, column 3 is cell 13. A pending wrap puts the cursor one past the last column.
      line.cursor = line.cells.size() + cursor_column_ + (wrap_pending_ ? 1 : 0);
    }
    const Row& target = rows_[r];
    line.cells.insert(line.cells.end(), target.cells.begin(),
                      target.cells.begin() + static_cast<std::ptrdiff_t>(target.extent));
    joining = target.wrapped;
  }

  std::vector<Row> rows;
  std::size_t new_cursor_row = 0;
  std::size_t new_cursor_column = 0;
  bool pending = false;
  const Row empty{Cells(width, " "), 0, false};
  for (const Line& line : lines) {
    // Each line gets a row even when it has no cells, so blank rows between texts survive.
    rows.push_back(empty);
    bool cursor_found = false;
    for (std::size_t i = 0; i < line.cells.size(); ++i) {
      if (line.cells[i].empty()) {
        continue;  // the right half goes with its left
      }
      const std::size_t cells = i + 1 < line.cells.size() && line.cells[i + 1].empty() ? 2 : 1;
      // At width 5 with 4 columns taken, a wide character makes 6 and starts a new row. The test
      // for an extent above 0 keeps a character wider than the whole row from leaving an empty row
      // before it.
      if (rows.back().extent > 0 && rows.back().extent + cells > width) {
        rows.back().wrapped = true;
        rows.push_back(empty);
      }
      Row& target = rows.back();
      // Matches either half of a wide character, so a cursor on the right half lands on the left
      // one.
      if (line.has_cursor && !cursor_found && line.cursor <= i + cells - 1 && line.cursor >= i) {
        cursor_found = true;
        new_cursor_row = rows.size() - 1;
        new_cursor_column = target.extent;
      }
      target.cells[target.extent] = line.cells[i];
      if (cells == 2 && target.extent + 1 < width) {
        target.cells[target.extent + 1].clear();
      }
      target.extent = std::min(width, target.extent + cells);
    }
    if (line.has_cursor && !cursor_found) {
      // At or past the end of its line: at the end of the line's last row.
      new_cursor_row = rows.size() - 1;
      new_cursor_column = rows.back().extent;
      // When the last row is exactly full, the cursor stays on its last column with the wrap
      // pending, just as put() would have left it.
      pending = new_cursor_column >= width;
      new_cursor_column = std::min(new_cursor_column, width - 1);
    }
  }
  if (rows.size() > height_) {
    const std::size_t gone = rows.size() - height_;
    rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(gone));
    scrolled_ += gone;
    if (new_cursor_row < gone) {
      new_cursor_row = 0;  // its cell went off the top: the cursor stops at the top row
      pending = false;
    } else {
      new_cursor_row -= gone;
    }
  }
  // Has to come before the padding below, as blank_row() makes rows of width_ cells.
  width_ = width;
  while (rows.size() < height_) {
    rows.push_back(blank_row());
  }
  rows_ = std::move(rows);
  cursor_row_ = new_cursor_row;
  cursor_column_ = new_cursor_column;
  wrap_pending_ = pending;
}

// Keeps the column; a caller that wants the row's start sets it itself. On the bottom row the top
// row is dropped and a blank one added, so the number of rows stays height_.
void ScreenModel::line_feed() {
  if (cursor_row_ + 1 < height_) {
    ++cursor_row_;
    return;
  }
  rows_.erase(rows_.begin());
  rows_.push_back(blank_row());
  ++scrolled_;
}

// Call it before the cell is overwritten, since the empty right half is what shows that two cells
// belong together.
void ScreenModel::release(std::size_t column) {
  Cells& cells = rows_[cursor_row_].cells;
  if (cells[column].empty() && column > 0) {
    cells[column - 1] = blank_cell();
  } else if (column + 1 < width_ && cells[column + 1].empty()) {
    cells[column + 1] = blank_cell();
  }
}

void ScreenModel::put(std::string cell, std::size_t columns) {
  // The wrap waits for the next character: on a screen 5 wide, the fifth one leaves the cursor in
  // column 4, and the sixth marks the row as wrapped and goes to the next.
  if (wrap_pending_ && autowrap_) {
    rows_[cursor_row_].wrapped = true;
    cursor_column_ = 0;
    line_feed();
  }
  wrap_pending_ = false;
  if (columns > width_) {
    unexpected_.push_back("a wide character on a screen one column wide");
    return;
  }
  if (cursor_column_ + columns > width_) {
    if (autowrap_) {
      // A wide character that does not fit in the last column starts the next row.
      rows_[cursor_row_].wrapped = true;
      cursor_column_ = 0;
      line_feed();
    } else {
      cursor_column_ = width_ - columns;  // it takes the last columns instead
    }
  }
  // Looked up after the line feeds above, which may change both the cursor's row and the rows
  // themselves.
  Row& target = rows_[cursor_row_];
  for (std::size_t k = 0; k < columns; ++k) {
    release(cursor_column_ + k);
  }
  target.cells[cursor_column_] = std::move(cell);
  if (columns == 2) {
    target.cells[cursor_column_ + 1].clear();
  }
  target.extent = std::max(target.extent, cursor_column_ + columns);
  if (cursor_column_ + columns < width_) {
    cursor_column_ += columns;
  } else {
    cursor_column_ = width_ - 1;
    wrap_pending_ = true;  // without autowrap, the next character takes the last column again
  }
}

void ScreenModel::add_mark(std::string_view mark) {
  // The mark joins the cell left of the cursor, or the last one while a wrap is pending.
  if (cursor_column_ == 0 && !wrap_pending_) {
    unexpected_.push_back("a combining mark with no character before it on the row");
    return;
  }
  Cells& cells = rows_[cursor_row_].cells;
  std::size_t column = wrap_pending_ ? cursor_column_ : cursor_column_ - 1;
  // On a right half, step to the left one: text put into the right half would stop it from being
  // empty and so break the pair.
  if (cells[column].empty() && column > 0) {
    --column;
  }
  cells[column].append(mark);
}

void ScreenModel::character(std::string bytes) {
  const long code_point = decoded(bytes);
  if (code_point < 0) {
    for (const char b : bytes) {
      put(std::string(1, b), 1);
    }
    return;
  }
  const int cells = cells_of(code_point);
  if (cells == 0) {
    add_mark(bytes);
  } else {
    put(std::move(bytes), cells == 2 ? 2 : 1);
  }
}

void ScreenModel::erase_row_from(std::size_t column) {
  Row& target = rows_[cursor_row_];
  // If the erasing starts on a right half, its left half lies outside the erased range and has to
  // be blanked separately.
  if (column < width_) {
    release(column);
  }
  std::fill(target.cells.begin() + static_cast<std::ptrdiff_t>(column), target.cells.end(),
            blank_cell());
  if (column == 0) {
    target.extent = 0;  // erased whole, as tmux forgets the row's length then
    target.wrapped = false;
  }
}

void ScreenModel::control_sequence(std::string_view parameters, char final_byte) {
  if (final_byte == 'n' && parameters == "6") {
    return;  // where is the cursor: the answer goes to the keyboard, the screen stays
  }
  if ((final_byte == 'h' || final_byte == 'l') && parameters == "?2004") {
    return;  // the marking of pastes, which changes nothing on the screen
  }
  if ((final_byte == 'h' || final_byte == 'l') && parameters == "?7") {
    autowrap_ = final_byte == 'h';
    return;
  }
  // The sequences handled above leave a pending wrap as it was; any other one cancels it, even one
  // that ends up as unexpected.
  wrap_pending_ = false;
  switch (final_byte) {
    case 'A':
      // The count is limited to the current row first, since the unsigned subtraction would
      // otherwise wrap around.
      cursor_row_ -= std::min(cursor_row_, number_or(parameters, 1));
      return;
    case 'B':
      cursor_row_ = std::min(height_ - 1, cursor_row_ + number_or(parameters, 1));
      return;
    case 'C':
      cursor_column_ = std::min(width_ - 1, cursor_column_ + number_or(parameters, 1));
      return;
    case 'D':
      cursor_column_ -= std::min(cursor_column_, number_or(parameters, 1));
      return;
    case 'K':
      if (parameters.empty() || parameters == "0") {
        erase_row_from(cursor_column_);
        return;
      }
      break;
    case 'H':
      if (parameters.empty()) {
        cursor_row_ = 0;
        cursor_column_ = 0;
        return;
      }
      break;
    case 'J':
      if (parameters.empty() || parameters == "0") {
        erase_row_from(cursor_column_);
        for (std::size_t r = cursor_row_ + 1; r < height_; ++r) {
          rows_[r] = blank_row();
        }
        return;
      }
      if (parameters == "2") {
        // The cursor stays where it is, and the new rows also lose their extents and wrapped
        // marks.
        for (Row& each : rows_) {
          each = blank_row();
        }
        return;
      }
      break;
    default:
      break;
  }
  // Reached by the cases that break: an unknown final byte, or a known one with parameters the
  // model does not take, such as ESC [ 1 K, recorded as "ESC [1K".
  std::string sequence = "ESC [";
  sequence.append(parameters);
  sequence.push_back(final_byte);
  unexpected_.push_back(sequence);
}

void ScreenModel::show(std::string_view bytes) {
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (!partial_.empty()) {
      if ((c & 0xC0U) == 0x80U) {
        partial_ += byte;
        if (partial_.size() == partial_length_) {
          character(std::exchange(partial_, std::string()));
        }
        continue;
      }
      // The character was broken off: its bytes so far take a cell each, and the current byte is
      // then handled as usual. A partial character is begun in the ground state alone, so no
      // escape sequence is open here.
      for (const char b : std::exchange(partial_, std::string())) {
        put(std::string(1, b), 1);
      }
    }
    switch (state_) {
      case State::escape:
        if (byte == '[') {
          state_ = State::csi;
          parameters_.clear();
        } else if (byte == '7') {
          state_ = State::ground;
          saved_ = {cursor_row_, cursor_column_};
        } else if (byte == '8') {
          state_ = State::ground;
          // The screen may have become narrower since ESC 7, so the saved place is limited to it.
          // Without an earlier ESC 7 this is the top left corner.
          cursor_row_ = std::min(saved_.first, height_ - 1);
          cursor_column_ = std::min(saved_.second, width_ - 1);
          wrap_pending_ = false;
        } else {
          state_ = State::ground;
          std::string sequence = "ESC ";
          sequence.append(describe(c));
          unexpected_.push_back(sequence);
        }
        continue;
      case State::csi:
        // Bytes from 0x20 to 0x3F are collected; the first one outside that range ends the
        // sequence and is taken as its final byte.
        if (c >= 0x20 && c <= 0x3F) {
          parameters_ += byte;
        } else {
          state_ = State::ground;
          control_sequence(parameters_, byte);
        }
        continue;
      case State::ground:
        break;
    }
    if (c == 27) {
      state_ = State::escape;
    } else if (c == '\r') {
      cursor_column_ = 0;
      wrap_pending_ = false;
    } else if (c == '\n') {
      line_feed();
      wrap_pending_ = false;
    } else if (c == '\b') {
      cursor_column_ -= cursor_column_ > 0 ? 1 : 0;
      wrap_pending_ = false;
    } else if (c < 32 || c == 127) {
      unexpected_.push_back(describe(c));
    } else if (utf8_ && utf8_length(c) > 1) {
      partial_ = std::string(1, byte);
      partial_length_ = utf8_length(c);
    } else {
      put(std::string(1, byte), 1);
    }
  }
}

std::string ScreenModel::row(std::size_t index) const {
  std::string shown;
  for (const std::string& cell : rows_.at(index).cells) {
    shown += cell;
  }
  // For an all-blank row find_last_not_of gives npos, and npos + 1 is 0, which leaves an empty
  // string.
  return shown.substr(0, shown.find_last_not_of(' ') + 1);
}

std::string ScreenModel::wrapped_line(std::size_t index) const {
  std::string shown;
  for (std::size_t r = index; r < rows_.size(); ++r) {
    const Row& each = rows_[r];
    // Stops at the extent, so a column left over before a wide character that moved to the next
    // row adds no space inside the line.
    for (std::size_t c = 0; c < each.extent; ++c) {
      shown += each.cells[c];
    }
    if (!each.wrapped) {
      break;
    }
  }
  return shown.substr(0, shown.find_last_not_of(' ') + 1);
}

std::string ScreenModel::text() const {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < height_; ++i) {
    rows.push_back(row(i));
  }
  // Blank rows go from the bottom alone; those above some text stay as empty lines, so line
  // numbers still match rows.
  while (!rows.empty() && rows.back().empty()) {
    rows.pop_back();
  }
  std::string joined;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) {
      joined.push_back('\n');
    }
    joined.append(rows[i]);
  }
  return joined;
}

}  // namespace support
