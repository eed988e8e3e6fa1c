#include "console/line_editor.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/utf8.h"

namespace console {
namespace {

constexpr std::size_t tab_width = 8;
constexpr std::string_view tab_blanks = "        ";  // tab_width of them

}  // namespace

void LineEditor::start_line() {
  line_.clear();
  cursor_ = 0;
  unchanged_ = 0;
  drafts_ = history_;
  drafts_.emplace_back();
  draft_index_ = drafts_.size() - 1;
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

std::size_t LineEditor::take_unchanged_prefix() {
  return std::exchange(unchanged_, line_.size());
}

void LineEditor::insert(std::string_view text) {
  unchanged_ = std::min(unchanged_, cursor_);
  line_.insert(cursor_, text);
  cursor_ += text.size();
  // Marks that stood alone at the start of the line now belong to what was typed before them:
  // the cursor goes past them, so that it stays between screen characters.
  while (cursor_ < line_.size() && mark_at(line_, cursor_, utf8_, columns_)) {
    cursor_ += character_length(line_, cursor_, utf8_);
  }
}

void LineEditor::erase(std::size_t from, std::size_t to) {
  unchanged_ = std::min(unchanged_, from);
  line_.erase(from, to - from);
  cursor_ = from;
}

void LineEditor::recall(std::size_t index) {
  drafts_[draft_index_] = line_;
  draft_index_ = index;
  line_ = drafts_[index];
  cursor_ = line_.size();
  unchanged_ = 0;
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
void LineEditor::kill(std::size_t from, std::size_t to) {
  last_key_killed_ = true;
  if (from == to) {
    return;  // nothing removed: what is kept stays, and the run of kills goes on
  }
  const std::string_view text = slice(line_, from, to - from);
  if (!after_kill_) {
    killed_ = text;
  } else if (from < cursor_) {
    killed_.insert(0, text);
  } else {
    killed_ += text;
  }
  erase(from, to);
}

// The edit each kind of key makes, in the order of KeyKind (asserted in apply). To bind a key
// to another edit, change its line here.
constexpr std::array<LineEditor::Binding, LineEditor::key_kinds> LineEditor::bindings{{
    {KeyKind::insert, &LineEditor::insert_text},
    {KeyKind::tab, &LineEditor::insert_tab},
    {KeyKind::enter, &LineEditor::end_line},
    {KeyKind::backspace, &LineEditor::delete_before},
    {KeyKind::delete_under, &LineEditor::delete_under},
    {KeyKind::ctrl_d, &LineEditor::delete_under_or_end_input},
    {KeyKind::left, &LineEditor::to_previous_character},
    {KeyKind::right, &LineEditor::to_next_character},
    {KeyKind::home, &LineEditor::to_line_start},
    {KeyKind::end, &LineEditor::to_line_end},
    {KeyKind::word_left, &LineEditor::to_word_start},
    {KeyKind::word_right, &LineEditor::to_word_end},
    {KeyKind::kill_to_start, &LineEditor::kill_to_line_start},
    {KeyKind::kill_to_end, &LineEditor::kill_to_line_end},
    {KeyKind::delete_word, &LineEditor::kill_blank_delimited_word},
    {KeyKind::kill_word_before, &LineEditor::kill_word_before},
    {KeyKind::kill_word_after, &LineEditor::kill_word_after},
    {KeyKind::yank, &LineEditor::yank},
    {KeyKind::older, &LineEditor::recall_older},
    {KeyKind::newer, &LineEditor::recall_newer},
    {KeyKind::clear_screen, &LineEditor::clear_screen},
    {KeyKind::interrupt, &LineEditor::interrupt},
    {KeyKind::suspend, &LineEditor::suspend},
    {KeyKind::cursor_report, &LineEditor::nothing},  // the reader passes it to the drawing
    {KeyKind::ignored, &LineEditor::nothing},
}};

constexpr bool LineEditor::bindings_in_key_order() {
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    if (static_cast<std::size_t>(bindings[i].key) != i) {
      return false;
    }
  }
  return true;
}

EditOutcome LineEditor::apply(const Key& key) {
  static_assert(bindings_in_key_order(), "bindings is indexed by KeyKind");
  after_kill_ = std::exchange(last_key_killed_, false);
  return (this->*bindings[static_cast<std::size_t>(key.kind)].edit)(key);
}

EditOutcome LineEditor::insert_text(const Key& key) {
  insert(key.text);
  return EditOutcome::editing;
}

EditOutcome LineEditor::insert_tab(const Key& /*key*/) {
  // Counted in screen columns from the start of the line, so the blanks end on a tab stop.
  const std::size_t column = columns_before_cursor();
  insert(slice(tab_blanks, 0, tab_width - column % tab_width));
  return EditOutcome::editing;
}

EditOutcome LineEditor::end_line(const Key& /*key*/) {
  return EditOutcome::line_ended;
}

EditOutcome LineEditor::delete_before(const Key& /*key*/) {
  erase(previous_boundary(cursor_), cursor_);
  return EditOutcome::editing;
}

EditOutcome LineEditor::delete_under(const Key& /*key*/) {
  erase(cursor_, next_boundary(cursor_));
  return EditOutcome::editing;
}

EditOutcome LineEditor::delete_under_or_end_input(const Key& key) {
  return line_.empty() ? EditOutcome::end_of_input : delete_under(key);
}

EditOutcome LineEditor::to_previous_character(const Key& /*key*/) {
  cursor_ = previous_boundary(cursor_);
  return EditOutcome::editing;
}

EditOutcome LineEditor::to_next_character(const Key& /*key*/) {
  cursor_ = next_boundary(cursor_);
  return EditOutcome::editing;
}

EditOutcome LineEditor::to_line_start(const Key& /*key*/) {
  cursor_ = 0;
  return EditOutcome::editing;
}

EditOutcome LineEditor::to_line_end(const Key& /*key*/) {
  cursor_ = line_.size();
  return EditOutcome::editing;
}

EditOutcome LineEditor::to_word_start(const Key& /*key*/) {
  cursor_ = word_start_before(cursor_);
  return EditOutcome::editing;
}

EditOutcome LineEditor::to_word_end(const Key& /*key*/) {
  cursor_ = word_end_after(cursor_);
  return EditOutcome::editing;
}

EditOutcome LineEditor::kill_to_line_start(const Key& /*key*/) {
  kill(0, cursor_);
  return EditOutcome::editing;
}

EditOutcome LineEditor::kill_to_line_end(const Key& /*key*/) {
  kill(cursor_, line_.size());
  return EditOutcome::editing;
}

EditOutcome LineEditor::kill_blank_delimited_word(const Key& /*key*/) {
  std::size_t from = cursor_;
  while (from > 0 && line_[from - 1] == ' ') {
    --from;
  }
  while (from > 0 && line_[from - 1] != ' ') {
    --from;
  }
  kill(from, cursor_);
  return EditOutcome::editing;
}

EditOutcome LineEditor::kill_word_before(const Key& /*key*/) {
  kill(word_start_before(cursor_), cursor_);
  return EditOutcome::editing;
}

EditOutcome LineEditor::kill_word_after(const Key& /*key*/) {
  kill(cursor_, word_end_after(cursor_));
  return EditOutcome::editing;
}

EditOutcome LineEditor::yank(const Key& /*key*/) {
  insert(killed_);
  return EditOutcome::editing;
}

EditOutcome LineEditor::recall_older(const Key& /*key*/) {
  if (draft_index_ > 0) {
    recall(draft_index_ - 1);
  }
  return EditOutcome::editing;
}

EditOutcome LineEditor::recall_newer(const Key& /*key*/) {
  if (draft_index_ + 1 < drafts_.size()) {
    recall(draft_index_ + 1);
  }
  return EditOutcome::editing;
}

EditOutcome LineEditor::clear_screen(const Key& /*key*/) {
  return EditOutcome::clear_screen;
}

EditOutcome LineEditor::interrupt(const Key& /*key*/) {
  return EditOutcome::interrupted;
}

EditOutcome LineEditor::suspend(const Key& /*key*/) {
  return EditOutcome::suspend;
}

EditOutcome LineEditor::nothing(const Key& /*key*/) {
  return EditOutcome::editing;
}

}  // namespace console
