#include "console/line_editor.h"

#include <algorithm>
#include <utility>

#include "console/utf8.h"

namespace console {
namespace {

constexpr std::size_t tab_width = 8;

constexpr std::string_view erase_to_end_of_row = "\x1b[K";
constexpr std::string_view clear_whole_screen = "\x1b[H\x1b[2J";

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
  drawn_valid_ = true;  // the prompt starts on a fresh row
  drawn_row_.clear();
  drawn_column_ = 0;
}

void LineEditor::remember_line() {
  if (!line_.empty() && (history_.empty() || history_.back() != line_)) {
    history_.push_back(line_);
  }
}

std::size_t LineEditor::previous_boundary(std::size_t position) const {
  if (position == 0) {
    return 0;
  }
  if (utf8_) {
    for (std::size_t length = 2; length <= 4 && length <= position; ++length) {
      if (character_length(line_, position - length, true) == length) {
        return position - length;
      }
    }
  }
  return position - 1;
}

std::size_t LineEditor::next_boundary(std::size_t position) const {
  if (position >= line_.size()) {
    return line_.size();
  }
  return position + character_length(line_, position, utf8_);
}

void LineEditor::insert(std::string_view text) {
  line_.insert(cursor_, text);
  cursor_ += text.size();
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
  const std::string_view text = std::string_view(line_).substr(from, to - from);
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
      // Counted in characters from the start of the line, so the blanks end on a tab stop.
      const std::size_t column = character_count(std::string_view(line_).substr(0, cursor_), utf8_);
      insert(std::string(tab_width - column % tab_width, ' '));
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
    case KeyKind::ignored:
      break;
  }
  return EditOutcome::editing;
}

std::string LineEditor::render(std::size_t width) {
  // The cursor stays left of the last column, so that it never waits there for a wrap that
  // terminals handle differently; a character under the cursor may fill the last column.
  const std::size_t room = width > 1 ? width - 1 : 1;
  const std::string text = prompt_ + line_;
  std::vector<std::size_t> starts;  // byte offset of each character of text
  for (std::size_t p = 0; p < prompt_.size(); p += character_length(prompt_, p, utf8_)) {
    starts.push_back(p);
  }
  for (std::size_t p = 0; p < line_.size(); p += character_length(line_, p, utf8_)) {
    starts.push_back(prompt_.size() + p);
  }
  const std::size_t total = starts.size();
  starts.push_back(text.size());
  const auto column = static_cast<std::size_t>(
      std::lower_bound(starts.begin(), starts.end(), prompt_.size() + cursor_) - starts.begin());

  if (total <= room) {
    view_start_ = 0;
  } else {
    if (column < view_start_) {
      // Jump back by half a row, so that some text left of the cursor stays in sight.
      view_start_ = column > room / 2 ? column - room / 2 : 0;
    }
    if (column > view_start_ + room) {
      view_start_ = column - room;
    }
    view_start_ = std::min(view_start_, total - room);
  }
  const std::size_t view_end = std::min(total, view_start_ + std::max(width, room));
  std::string row = text.substr(starts[view_start_], starts[view_end] - starts[view_start_]);
  const std::size_t row_width = view_end - view_start_;
  const std::size_t row_column = column - view_start_;

  std::string out;
  if (clear_pending_) {
    out += clear_whole_screen;
    out += row;
  } else if (drawn_valid_ && row == drawn_row_ && row_column == drawn_column_) {
    return out;
  } else if (drawn_valid_ && row.starts_with(drawn_row_) &&
             drawn_column_ == character_count(drawn_row_, utf8_) && row_column == row_width) {
    out = row.substr(drawn_row_.size());  // typed at the end: plain echo
  } else {
    out.push_back('\r');
    out += row;
    if (row_width < width) {  // a full row needs no erasing, and must not erase its last cell
      out += erase_to_end_of_row;
    }
  }
  if (row_column != row_width) {
    out += '\r';
    if (row_column > 0) {
      out += "\x1b[" + std::to_string(row_column) + "C";
    }
  }
  clear_pending_ = false;
  drawn_valid_ = true;
  drawn_row_ = std::move(row);
  drawn_column_ = row_column;
  return out;
}

std::string LineEditor::render_finished() const {
  if (drawn_valid_ && drawn_row_.size() == prompt_.size() + line_.size()) {
    return {};
  }
  // Written past the right edge on purpose: the terminal wraps it, and the whole entry stays
  // on the screen above the answer.
  return "\r" + prompt_ + line_;
}

}  // namespace console
