#include "dialogue/line_editor.h"

#include <algorithm>
#include <utility>

namespace dialogue {
namespace {

constexpr std::size_t tab_width = 8;
constexpr std::size_t longest_sequence = 16;  // longer parameter lists are no key of ours

constexpr unsigned char escape_code = 27;
constexpr unsigned char delete_code = 127;
constexpr unsigned char first_printable = 32;

constexpr std::string_view erase_to_end_of_row = "\x1b[K";
constexpr std::string_view clear_whole_screen = "\x1b[H\x1b[2J";

constexpr unsigned char ctrl(char letter) {
  return static_cast<unsigned char>(letter - 'A' + 1);
}

bool is_continuation(unsigned char c) {
  return (c & 0xC0U) == 0x80U;
}

// Bytes of the UTF-8 character that lead starts, or 1 for a byte that starts none.
std::size_t announced_length(unsigned char lead) {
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

Key key_of(KeyKind kind) {
  return Key{kind, {}};
}

Key insert_of(std::string_view text) {
  return Key{KeyKind::insert, std::string(text)};
}

// Keys of control sequences whose final byte names the key: ESC [ A, ESC [ 1 A, ESC O A ...
KeyKind key_of_final_letter(unsigned char final_byte) {
  switch (final_byte) {
    case 'A':
      return KeyKind::older;
    case 'B':
      return KeyKind::newer;
    case 'C':
      return KeyKind::right;
    case 'D':
      return KeyKind::left;
    case 'H':
      return KeyKind::home;
    case 'F':
      return KeyKind::end;
    default:
      return KeyKind::ignored;
  }
}

// Keys of the ESC [ n ~ kind, as the common terminals number them.
KeyKind key_of_tilde_number(std::string_view number) {
  if (number == "1" || number == "7") {
    return KeyKind::home;
  }
  if (number == "4" || number == "8") {
    return KeyKind::end;
  }
  if (number == "3") {
    return KeyKind::delete_under;
  }
  return KeyKind::ignored;
}

}  // namespace

std::size_t character_length(std::string_view text, std::size_t position, bool utf8) {
  if (!utf8) {
    return 1;
  }
  const std::size_t length = announced_length(static_cast<unsigned char>(text[position]));
  if (length == 1 || position + length > text.size()) {
    return 1;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (!is_continuation(static_cast<unsigned char>(text[position + k]))) {
      return 1;
    }
  }
  return length;
}

std::size_t character_count(std::string_view text, bool utf8) {
  std::size_t count = 0;
  for (std::size_t position = 0; position < text.size();
       position += character_length(text, position, utf8)) {
    ++count;
  }
  return count;
}

// ---- KeyDecoder ----

void KeyDecoder::feed(char byte, std::vector<Key>& keys) {
  const auto c = static_cast<unsigned char>(byte);
  const bool skip = after_carriage_return_ && c == '\n';
  after_carriage_return_ = false;
  if (skip) {
    return;
  }
  switch (state_) {
    case State::ground:
      feed_ground(c, keys);
      return;
    case State::escape:
      if (c == '[') {
        state_ = State::csi;
        sequence_.clear();
      } else if (c == 'O') {
        state_ = State::ss3;
      } else if (c == escape_code) {
        // A lone Escape key: ignored; the second ESC may start a sequence.
      } else if (c < first_printable || c >= delete_code) {
        // Escape followed by a control key or a non-ASCII byte: the key counts on its own.
        state_ = State::ground;
        feed_ground(c, keys);
      } else {
        state_ = State::ground;  // Alt with a letter or digit
        keys.push_back(key_of(KeyKind::ignored));
      }
      return;
    case State::csi:
      if (c >= 0x20 && c <= 0x3F) {  // parameter and intermediate bytes
        if (sequence_.size() < longest_sequence) {
          sequence_ += static_cast<char>(c);
        }
      } else if (c >= 0x40 && c <= 0x7E) {  // the final byte
        state_ = State::ground;
        finish_csi(c, keys);
      } else {
        state_ = State::ground;  // a broken sequence: drop it and take the byte as a key
        feed_ground(c, keys);
      }
      return;
    case State::ss3:
      state_ = State::ground;
      if (c < first_printable) {
        feed_ground(c, keys);
      } else {
        keys.push_back(key_of(key_of_final_letter(c)));
      }
      return;
  }
}

void KeyDecoder::finish_csi(unsigned char final_byte, std::vector<Key>& keys) {
  KeyKind kind = KeyKind::ignored;
  if (final_byte == '~') {
    kind = key_of_tilde_number(sequence_);
  } else if (sequence_.empty() || sequence_ == "1") {
    kind = key_of_final_letter(final_byte);
  }
  keys.push_back(key_of(kind));
}

void KeyDecoder::flush_partial_character(std::vector<Key>& keys) {
  for (const char b : partial_character_) {
    keys.push_back(insert_of(std::string_view(&b, 1)));
  }
  partial_character_.clear();
}

void KeyDecoder::feed_ground(unsigned char c, std::vector<Key>& keys) {
  if (!partial_character_.empty()) {
    if (is_continuation(c)) {
      partial_character_ += static_cast<char>(c);
      if (partial_character_.size() == character_length_) {
        keys.push_back(insert_of(partial_character_));
        partial_character_.clear();
      }
      return;
    }
    flush_partial_character(keys);  // a malformed character: each byte on its own
  }
  if (c >= first_printable && c != delete_code) {
    const std::size_t length = utf8_ ? announced_length(c) : 1;
    const char b = static_cast<char>(c);
    if (length == 1) {
      keys.push_back(insert_of(std::string_view(&b, 1)));
    } else {
      partial_character_ = std::string(1, b);
      character_length_ = length;
    }
    return;
  }
  KeyKind kind = KeyKind::ignored;
  switch (c) {
    case '\r':
      after_carriage_return_ = true;
      kind = KeyKind::enter;
      break;
    case '\n':
      kind = KeyKind::enter;
      break;
    case '\t':
      kind = KeyKind::tab;
      break;
    case '\b':
    case delete_code:
      kind = KeyKind::backspace;
      break;
    case escape_code:
      state_ = State::escape;
      return;
    case ctrl('A'):
      kind = KeyKind::home;
      break;
    case ctrl('B'):
      kind = KeyKind::left;
      break;
    case ctrl('C'):
      kind = KeyKind::interrupt;
      break;
    case ctrl('D'):
      kind = KeyKind::ctrl_d;
      break;
    case ctrl('E'):
      kind = KeyKind::end;
      break;
    case ctrl('F'):
      kind = KeyKind::right;
      break;
    case ctrl('K'):
      kind = KeyKind::kill_to_end;
      break;
    case ctrl('L'):
      kind = KeyKind::clear_screen;
      break;
    case ctrl('N'):
      kind = KeyKind::newer;
      break;
    case ctrl('P'):
      kind = KeyKind::older;
      break;
    case ctrl('U'):
      kind = KeyKind::kill_to_start;
      break;
    case ctrl('W'):
      kind = KeyKind::delete_word;
      break;
    case ctrl('Z'):
      kind = KeyKind::suspend;
      break;
    default:
      break;
  }
  keys.push_back(key_of(kind));
}

// ---- LineEditor ----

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

EditOutcome LineEditor::apply(const Key& key) {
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
    case KeyKind::kill_to_start:
      erase(0, cursor_);
      break;
    case KeyKind::kill_to_end:
      erase(cursor_, line_.size());
      break;
    case KeyKind::delete_word: {
      std::size_t from = cursor_;
      while (from > 0 && line_[from - 1] == ' ') {
        --from;
      }
      while (from > 0 && line_[from - 1] != ' ') {
        --from;
      }
      erase(from, cursor_);
      break;
    }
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

}  // namespace dialogue
