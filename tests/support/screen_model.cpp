#include "support/screen_model.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace support {
namespace {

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

const std::string& blank_cell() {
  static const std::string blank(1, ' ');
  return blank;
}

std::string describe(unsigned char c) {
  char text[8];
  static_cast<void>(std::snprintf(text, sizeof text, "0x%02x", c));
  return text;
}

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

ScreenModel::ScreenModel(std::size_t width, std::size_t height, bool utf8)
    : width_(width),
      height_(height),
      utf8_(utf8),
      cells_(height, std::vector<std::string>(width, " ")) {}

void ScreenModel::resize(std::size_t width) {
  for (auto& cells : cells_) {
    cells.resize(width, " ");
  }
  width_ = width;
  cursor_column_ = std::min(cursor_column_, width - 1);
  wrap_pending_ = false;
}

void ScreenModel::line_feed() {
  if (cursor_row_ + 1 < height_) {
    ++cursor_row_;
    return;
  }
  cells_.erase(cells_.begin());
  cells_.emplace_back(width_, " ");
  ++scrolled_;
}

void ScreenModel::put(std::string cell) {
  if (wrap_pending_) {
    cursor_column_ = 0;
    line_feed();
    wrap_pending_ = false;
  }
  cells_[cursor_row_][cursor_column_] = std::move(cell);
  if (cursor_column_ + 1 < width_) {
    ++cursor_column_;
  } else {
    wrap_pending_ = true;
  }
}

void ScreenModel::control_sequence(std::string_view parameters, char final_byte) {
  wrap_pending_ = false;
  switch (final_byte) {
    case 'C':
      cursor_column_ = std::min(width_ - 1, cursor_column_ + number_or(parameters, 1));
      return;
    case 'D':
      cursor_column_ -= std::min(cursor_column_, number_or(parameters, 1));
      return;
    case 'K':
      if (parameters.empty() || parameters == "0") {
        std::fill(cells_[cursor_row_].begin() + static_cast<std::ptrdiff_t>(cursor_column_),
                  cells_[cursor_row_].end(), blank_cell());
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
      if (parameters == "2") {
        for (auto& cells : cells_) {
          std::fill(cells.begin(), cells.end(), blank_cell());
        }
        return;
      }
      break;
    default:
      break;
  }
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
          put(std::exchange(partial_, std::string()));
        }
        continue;
      }
      for (const char b : std::exchange(partial_, std::string())) {
        put(std::string(1, b));
      }
    }
    switch (state_) {
      case State::escape:
        if (byte == '[') {
          state_ = State::csi;
          parameters_.clear();
        } else {
          state_ = State::ground;
          std::string sequence = "ESC ";
          sequence.append(describe(c));
          unexpected_.push_back(sequence);
        }
        continue;
      case State::csi:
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
      put(std::string(1, byte));
    }
  }
}

std::string ScreenModel::row(std::size_t index) const {
  std::string shown;
  for (const std::string& cell : cells_.at(index)) {
    shown += cell;
  }
  return shown.substr(0, shown.find_last_not_of(' ') + 1);
}

std::string ScreenModel::text() const {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < height_; ++i) {
    rows.push_back(row(i));
  }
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
