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
  changes_.clear();
  searching_ = false;
  previous_key_ = KeyKind::ignored;
  last_key_yanked_ = false;  // the last line's yank is not in this one
  drafts_.clear();
  unchanged_ = 0;
  counted_ = {};
  draft_index_ = history_.size();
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
  const bool counts_on =
      counted_.bytes <= cursor_ &&
      (counted_.bytes == line_.size() || !mark_at(line_, counted_.bytes, utf8_, columns_));
  const CountedPrefix from = counts_on ? counted_ : CountedPrefix{};
  return from.columns +
         screen_columns(slice(line_, from.bytes, cursor_ - from.bytes), utf8_, columns_);
}

namespace {

bool is_typing(KeyKind kind) {
  return kind == KeyKind::insert || kind == KeyKind::tab;
}

}  // namespace

// Every change of the line comes through here, to be kept for undo. Characters typed one after
// another join the step before them, so that undo takes back a word typed, not a letter; any
// other edit (a yank too) is a step of its own.
void LineEditor::replace(std::size_t from, std::size_t to, std::string_view text) {
  if (from == to && text.empty()) {
    return;
  }
  const bool continues_typing = from == to && is_typing(key_) && is_typing(previous_key_) &&
                                !changes_.empty() &&
                                changes_.back().at + changes_.back().inserted == from;
  if (continues_typing) {
    changes_.back().inserted += text.size();
  } else {
    changes_.push_back(Change{from, Bytes(slice(line_, from, to - from)), text.size(), cursor_});
  }
  splice(from, to - from, text);
}

void LineEditor::splice(std::size_t at, std::size_t length, std::string_view text) {
  unchanged_ = std::min(unchanged_, at);
  if (at < counted_.bytes) {
    counted_ = {};
  }
  line_.erase(at, length);
  line_.insert(at, text);
}

std::size_t LineEditor::take_unchanged_prefix() {
  return std::exchange(unchanged_, line_.size());
}

void LineEditor::insert(std::string_view text) {
  replace(cursor_, cursor_, text);
  cursor_ += text.size();
  step_past_marks();
}

// Marks that stood alone after the cursor now belong to what was put in before them: the cursor
// goes past them, so that it stays between screen characters.
void LineEditor::step_past_marks() {
  while (cursor_ < line_.size() && mark_at(line_, cursor_, utf8_, columns_)) {
    cursor_ += character_length(line_, cursor_, utf8_);
  }
}

void LineEditor::erase(std::size_t from, std::size_t to) {
  replace(from, to, {});
  cursor_ = from;
}

const LineEditor::Draft* LineEditor::edited_draft(std::size_t index) const {
  for (const Draft& draft : drafts_) {
    if (draft.index == index) {
      return &draft;
    }
  }
  return nullptr;
}

// A line with no change of its own is as the history has it, and is not kept: no copy of the
// history is made for lines only passed by.
void LineEditor::recall(std::size_t index) {
  if (!changes_.empty()) {
    drafts_.push_back(Draft{draft_index_, std::move(line_), std::move(changes_)});
  }
  draft_index_ = index;
  if (const Draft* kept = edited_draft(index)) {
    Draft& draft = drafts_[static_cast<std::size_t>(kept - drafts_.begin())];
    line_ = std::move(draft.line);
    changes_ = std::move(draft.changes);
    std::swap(draft, drafts_.back());
    drafts_.pop_back();
  } else {
    line_ = index < history_.size() ? history_[index] : Bytes();
    changes_.clear();
  }
  cursor_ = line_.size();
  unchanged_ = 0;
  counted_ = {};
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

bool LineEditor::word_at(std::size_t position) const {
  return position < line_.size() && is_word_byte(line_[position]);
}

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
  if (from == to) {
    // Nothing removed: the ring stays as it is, and so does a run of kills, which goes on after
    // this key if it went on before it, and does not start here if it did not.
    last_key_killed_ = after_kill_;
    return;
  }
  last_key_killed_ = true;
  const std::string_view text = slice(line_, from, to - from);
  if (!after_kill_) {
    newest_kill_ = (newest_kill_ + 1) % kill_ring_size;
    kill_count_ = std::min(kill_count_ + 1, kill_ring_size);
    kills_[newest_kill_] = text;
  } else if (from < cursor_) {
    kills_[newest_kill_].insert(0, text);
  } else {
    kills_[newest_kill_] += text;
  }
  yank_back_ = 0;
  erase(from, to);
}

const Bytes& LineEditor::kill_to_yank() const {
  return kills_[(newest_kill_ + kill_ring_size - yank_back_) % kill_ring_size];
}

// The function of each edit, in the order of KeyKind (asserted in apply). Which key makes which
// edit is the key table's (key_table.cpp).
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
    {KeyKind::transpose_chars, &LineEditor::transpose_characters},
    {KeyKind::undo, &LineEditor::undo},
    {KeyKind::yank_pop, &LineEditor::yank_pop},
    {KeyKind::transpose_words, &LineEditor::transpose_words},
    {KeyKind::oldest, &LineEditor::recall_oldest},
    {KeyKind::newest, &LineEditor::recall_newest},
    {KeyKind::search_older, &LineEditor::search_older},
    {KeyKind::search_newer, &LineEditor::search_newer},
    {KeyKind::abort, &LineEditor::nothing},
    {KeyKind::escape, &LineEditor::nothing},
    {KeyKind::older, &LineEditor::recall_older},
    {KeyKind::newer, &LineEditor::recall_newer},
    {KeyKind::clear_screen, &LineEditor::clear_screen},
    {KeyKind::interrupt, &LineEditor::interrupt},
    {KeyKind::suspend, &LineEditor::suspend},
    {KeyKind::cursor_report, &LineEditor::nothing},  // the reader passes it to the drawing
    {KeyKind::paste_start, &LineEditor::nothing},    // the reader reads a paste in blocks
    {KeyKind::paste_end, &LineEditor::nothing},
    {KeyKind::upcase_word, &LineEditor::upcase_word},
    {KeyKind::downcase_word, &LineEditor::downcase_word},
    {KeyKind::capitalize_word, &LineEditor::capitalize_word},
    {KeyKind::ignored, &LineEditor::nothing},
}};

// While a search goes on, the edits that the search makes its own; every other edit ends the
// search on the line found and is then made there (leave_search_then).
constexpr std::array<LineEditor::Binding, LineEditor::key_kinds> LineEditor::search_table() {
  const Binding search_edits[] = {
      {KeyKind::insert, &LineEditor::search_for_more},
      {KeyKind::enter, &LineEditor::accept_search},
      {KeyKind::backspace, &LineEditor::search_step_back},
      {KeyKind::delete_word, &LineEditor::search_for_word},  // Ctrl-W: the word after the match
      {KeyKind::yank, &LineEditor::search_for_rest},         // Ctrl-Y: the rest of its line
      {KeyKind::search_older, &LineEditor::search_older},
      {KeyKind::search_newer, &LineEditor::search_newer},
      {KeyKind::abort, &LineEditor::abort_search},
      {KeyKind::escape, &LineEditor::abort_search},
      {KeyKind::clear_screen, &LineEditor::clear_screen},  // the search goes on, screen cleared
      {KeyKind::suspend, &LineEditor::suspend},
      {KeyKind::cursor_report, &LineEditor::nothing},
      {KeyKind::paste_start, &LineEditor::nothing},
      {KeyKind::paste_end, &LineEditor::nothing},
      {KeyKind::ignored, &LineEditor::nothing},
  };
  std::array<Binding, key_kinds> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table.at(i) = {static_cast<KeyKind>(i), &LineEditor::leave_search_then};
  }
  for (const Binding& binding : search_edits) {
    table.at(static_cast<std::size_t>(binding.key)) = binding;
  }
  return table;
}

constexpr std::array<LineEditor::Binding, LineEditor::key_kinds> LineEditor::search_bindings =
    search_table();

constexpr bool LineEditor::in_key_order(const std::array<Binding, key_kinds>& table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (static_cast<std::size_t>(table[i].key) != i) {
      return false;
    }
  }
  return true;
}

EditOutcome LineEditor::apply(const Key& key) {
  static_assert(in_key_order(bindings), "bindings is indexed by KeyKind");
  static_assert(in_key_order(search_bindings), "search_bindings is indexed by KeyKind");
  after_kill_ = std::exchange(last_key_killed_, false);
  after_yank_ = std::exchange(last_key_yanked_, false);
  key_ = key.kind;
  const auto& table = searching_ ? search_bindings : bindings;
  const EditOutcome outcome = (this->*table[static_cast<std::size_t>(key.kind)].edit)(key);
  previous_key_ = key.kind;
  return outcome;
}

EditOutcome LineEditor::insert_text(const Key& key) {
  insert(key.text);
  return EditOutcome::editing;
}

EditOutcome LineEditor::insert_tab(const Key& /*key*/) {
  // Counted in screen columns from the start of the line, so the blanks end on a tab stop.
  const std::size_t column = columns_before_cursor();
  const std::string_view blanks = slice(tab_blanks, 0, tab_width - column % tab_width);
  const std::size_t at = cursor_;
  insert(blanks);
  counted_ = {at + blanks.size(), column + blanks.size()};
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
  yanked_from_ = cursor_;
  yanked_to_ = cursor_ + kill_to_yank().size();
  last_key_yanked_ = true;
  insert(kill_to_yank());
  return EditOutcome::editing;
}

// Only right after a yank, whose text it replaces with the kill before, as readline's; from the
// oldest kill it turns back to the newest. Ctrl-Y then yanks what Alt-y showed last.
EditOutcome LineEditor::yank_pop(const Key& /*key*/) {
  if (!after_yank_ || kill_count_ == 0) {
    return EditOutcome::editing;
  }
  yank_back_ = (yank_back_ + 1) % kill_count_;
  const Bytes& text = kill_to_yank();
  replace(yanked_from_, yanked_to_, text);
  yanked_to_ = yanked_from_ + text.size();
  last_key_yanked_ = true;
  cursor_ = yanked_to_;
  step_past_marks();
  return EditOutcome::editing;
}

// As readline's: the word that ends at or after the cursor goes before the word before it, and
// the cursor after both; at the end of the line the last two words swap. With no word before
// it, nothing happens.
EditOutcome LineEditor::transpose_words(const Key& /*key*/) {
  const std::size_t second_start = word_start_before(word_end_after(cursor_));
  const std::size_t first_start = word_start_before(second_start);
  const std::size_t first_end = word_end_after(first_start);
  if (first_end > second_start) {
    return EditOutcome::editing;
  }
  const std::size_t second_end = word_end_after(second_start);
  Bytes swapped(slice(line_, second_start, second_end - second_start));
  swapped += slice(line_, first_end, second_start - first_end);
  swapped += slice(line_, first_start, first_end - first_start);
  replace(first_start, second_end, swapped);
  cursor_ = second_end;
  return EditOutcome::editing;
}

// As readline's: at the end of the line the last two characters swap, so that a slip just typed
// is mended without moving back; at the start, or with fewer than two, nothing happens.
EditOutcome LineEditor::transpose_characters(const Key& /*key*/) {
  const std::size_t middle = cursor_ == line_.size() ? previous_boundary(cursor_) : cursor_;
  if (middle == 0) {
    return EditOutcome::editing;
  }
  const std::size_t from = previous_boundary(middle);
  const std::size_t to = next_boundary(middle);
  Bytes swapped(slice(line_, middle, to - middle));
  swapped += slice(line_, from, middle - from);
  replace(from, to, swapped);
  cursor_ = to;
  return EditOutcome::editing;
}

EditOutcome LineEditor::undo(const Key& /*key*/) {
  if (changes_.empty()) {
    return EditOutcome::editing;
  }
  const Change& change = changes_.back();
  splice(change.at, change.inserted, change.removed);
  cursor_ = change.cursor;
  changes_.pop_back();
  return EditOutcome::editing;
}

EditOutcome LineEditor::recall_older(const Key& /*key*/) {
  if (draft_index_ > 0) {
    recall(draft_index_ - 1);
  }
  return EditOutcome::editing;
}

EditOutcome LineEditor::recall_newer(const Key& /*key*/) {
  if (draft_index_ + 1 < draft_count()) {
    recall(draft_index_ + 1);
  }
  return EditOutcome::editing;
}

EditOutcome LineEditor::recall_oldest(const Key& /*key*/) {
  if (draft_index_ > 0) {
    recall(0);
  }
  return EditOutcome::editing;
}

EditOutcome LineEditor::recall_newest(const Key& /*key*/) {
  if (draft_index_ + 1 < draft_count()) {
    recall(draft_count() - 1);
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

namespace {

constexpr char upper_case(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char lower_case(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

// As readline's: from the cursor to the end of the word there (or of the next, from between
// words), the cursor then at its end. Only ASCII letters change; other letters stay as typed,
// within the word.
void LineEditor::change_case(WordCase word_case) {
  const std::size_t end = word_end_after(cursor_);
  Bytes changed(slice(line_, cursor_, end - cursor_));
  bool in_word = false;
  for (std::size_t i = 0; i < changed.size(); ++i) {
    char& c = changed.data()[i];
    const bool first = !in_word;
    in_word = is_word_byte(c);
    c = word_case == WordCase::upper || (word_case == WordCase::capitalized && first)
            ? upper_case(c)
            : lower_case(c);
  }
  if (changed.view() != slice(line_, cursor_, end - cursor_)) {
    replace(cursor_, end, changed);
  }
  cursor_ = end;
}

EditOutcome LineEditor::upcase_word(const Key& /*key*/) {
  change_case(WordCase::upper);
  return EditOutcome::editing;
}

EditOutcome LineEditor::downcase_word(const Key& /*key*/) {
  change_case(WordCase::lower);
  return EditOutcome::editing;
}

EditOutcome LineEditor::capitalize_word(const Key& /*key*/) {
  change_case(WordCase::capitalized);
  return EditOutcome::editing;
}

EditOutcome LineEditor::nothing(const Key& /*key*/) {
  return EditOutcome::editing;
}

}  // namespace console
