// The line editor behind the prompt at a terminal, its edit state: keys (from KeyDecoder) in,
// the line and its cursor out, kept free of I/O so that every key can be tested on plain values.
// What the screen shows of them is LineDrawing's (line_drawing.h).
//
// The line holds only bytes 32 to 255. In UTF-8 mode a cursor step, Backspace and Delete take a
// whole screen character (a base with its combining marks, see utf8.h), which is as wide on the
// screen as wcwidth says: a wide character takes two columns. Otherwise every byte is one
// character and one column. A Tab inserts blanks up to the next multiple of eight screen
// columns from the start of the line.
//
// Which key makes which edit is the key table's (key_table.cpp); the table `bindings` in
// line_editor.cpp gives each edit its function, and `search_table` the few edits that a search
// makes its own.
//
// Ctrl-R and Ctrl-S search the history as readline's incremental search does: typed characters
// add to what is searched for, and the line that holds it is shown, the cursor on the match,
// after a prompt of its own (search_prompt). Ctrl-R and Ctrl-S again find the next match back or
// forward, Backspace takes back the last step, Enter ends the line with the line found, Ctrl-G
// or Escape goes back to the line as it was before the search, and any other editing key ends
// the search on the line found and then does its own edit there. Ctrl-W and Ctrl-Y add to what is
// searched for the line's text after the match: the rest of the word there (or its one next
// character if it is no word's), or the rest of the line.
//
// Undo steps back through the changes of the line, each key's one step (a run of typed
// characters is one), to the line as it was begun or recalled: every line of the history keeps
// its own steps while the line is typed, as with readline.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "console/bytes.h"
#include "console/key_decoder.h"
#include "console/sequence.h"
#include "console/utf8.h"

namespace console {

enum class EditOutcome {
  editing,       // the line goes on
  clear_screen,  // Ctrl-L: the line goes on, drawn again on a cleared screen
  line_ended,    // Enter
  end_of_input,  // Ctrl-D on an empty line
  interrupted,   // Ctrl-C
  suspend,       // Ctrl-Z
};

class LineEditor {
 public:
  // columns gives the width of each character in UTF-8 mode; the program's default asks the
  // user's locale, tests give a fixed one.
  explicit LineEditor(bool utf8, ColumnsOf columns = user_columns)
      : utf8_(utf8), columns_(columns) {}

  // A fresh empty line, with the cursor at its start.
  void start_line();

  EditOutcome apply(const Key& key);

  // Keeps the finished line for Up and Down; empty lines and repeats of the newest are not kept.
  void remember_line();

  // How many bytes at the start of line() are as they were at the last call (none, the first
  // time after start_line), so that the drawing lays out again only what may have changed.
  [[nodiscard]] std::size_t take_unchanged_prefix();

  [[nodiscard]] const Bytes& line() const { return line_; }
  [[nodiscard]] std::size_t cursor() const { return cursor_; }  // a byte offset into line()

  // While a search goes on, what to show in place of the prompt: readline's
  // "(reverse-i-search)`text': ", "(i-search)`text': ", or either after "failed " when no line
  // holds the text.
  [[nodiscard]] bool searching() const { return searching_; }
  [[nodiscard]] Bytes search_prompt() const;

 private:
  // The edits that keys are bound to, one each.
  EditOutcome insert_text(const Key& key);
  EditOutcome insert_tab(const Key& key);
  EditOutcome end_line(const Key& key);
  EditOutcome delete_before(const Key& key);
  EditOutcome delete_under(const Key& key);
  EditOutcome delete_under_or_end_input(const Key& key);
  EditOutcome to_previous_character(const Key& key);
  EditOutcome to_next_character(const Key& key);
  EditOutcome to_line_start(const Key& key);
  EditOutcome to_line_end(const Key& key);
  EditOutcome to_word_start(const Key& key);
  EditOutcome to_word_end(const Key& key);
  EditOutcome kill_to_line_start(const Key& key);
  EditOutcome kill_to_line_end(const Key& key);
  EditOutcome kill_blank_delimited_word(const Key& key);
  EditOutcome kill_word_before(const Key& key);
  EditOutcome kill_word_after(const Key& key);
  EditOutcome yank(const Key& key);
  EditOutcome transpose_characters(const Key& key);
  EditOutcome undo(const Key& key);
  EditOutcome yank_pop(const Key& key);
  EditOutcome transpose_words(const Key& key);
  EditOutcome recall_oldest(const Key& key);
  EditOutcome recall_newest(const Key& key);
  EditOutcome search_older(const Key& key);
  EditOutcome search_newer(const Key& key);
  EditOutcome upcase_word(const Key& key);
  EditOutcome downcase_word(const Key& key);
  EditOutcome capitalize_word(const Key& key);
  // The edits of keys while a search goes on.
  EditOutcome search_for_more(const Key& key);
  EditOutcome search_for_word(const Key& key);
  EditOutcome search_for_rest(const Key& key);
  EditOutcome search_step_back(const Key& key);
  EditOutcome accept_search(const Key& key);
  EditOutcome abort_search(const Key& key);
  EditOutcome leave_search_then(const Key& key);
  EditOutcome recall_older(const Key& key);
  EditOutcome recall_newer(const Key& key);
  EditOutcome clear_screen(const Key& key);
  EditOutcome interrupt(const Key& key);
  EditOutcome suspend(const Key& key);
  EditOutcome nothing(const Key& key);

  using Edit = EditOutcome (LineEditor::*)(const Key& key);
  struct Binding {
    KeyKind key = KeyKind::ignored;
    Edit edit = nullptr;
  };
  static constexpr std::size_t key_kinds = static_cast<std::size_t>(KeyKind::ignored) + 1;
  // Indexed by KeyKind; defined constexpr in line_editor.cpp, so never initialised at run time.
  // The second holds the keys' edits while a search goes on.
  static const std::array<Binding, key_kinds>
      bindings;  // NOLINT(bugprone-dynamic-static-initializers)
  static const std::array<Binding, key_kinds>
      search_bindings;  // NOLINT(bugprone-dynamic-static-initializers)
  [[nodiscard]] static constexpr std::array<Binding, key_kinds> search_table();
  [[nodiscard]] static constexpr bool in_key_order(const std::array<Binding, key_kinds>& table);

  void replace(std::size_t from, std::size_t to, std::string_view text);
  // The one place line_'s bytes change in place: length of them at `at` become text.
  void splice(std::size_t at, std::size_t length, std::string_view text);
  void insert(std::string_view text);
  void step_past_marks();
  void erase(std::size_t from, std::size_t to);
  void recall(std::size_t index);
  [[nodiscard]] std::size_t previous_boundary(std::size_t position) const;
  [[nodiscard]] std::size_t next_boundary(std::size_t position) const;
  [[nodiscard]] bool word_at(std::size_t position) const;  // a byte of a word is there
  [[nodiscard]] std::size_t word_start_before(std::size_t position) const;
  [[nodiscard]] std::size_t word_end_after(std::size_t position) const;
  void kill(std::size_t from, std::size_t to);
  enum class WordCase { upper, lower, capitalized };
  void change_case(WordCase word_case);
  void search_for(std::string_view more);
  // Screen columns of line_ before cursor_: screen_columns of those bytes (the reference),
  // counted on from counted_ where it holds, so that Tabs along a long line cost no more than it.
  [[nodiscard]] std::size_t columns_before_cursor() const;

  bool utf8_;
  ColumnsOf columns_;
  Bytes line_;
  std::size_t cursor_ = 0;
  std::size_t unchanged_ = 0;  // bytes of line_ untouched since take_unchanged_prefix

  // The columns of line_'s first `bytes` bytes, kept where the last Tab's blanks end. Counting
  // may go on from there while those bytes are unchanged (splice forgets it otherwise): a blank
  // ends every screen character before it, and a character after it starts one of its own
  // unless it is a mark, which belongs to the blank (columns_before_cursor checks).
  struct CountedPrefix {
    std::size_t bytes = 0;
    std::size_t columns = 0;
  };
  CountedPrefix counted_;

  // One step of undo: where the line now holds inserted bytes at `at`, it held removed, and the
  // cursor stood at cursor. Kept as the difference, so that a long line does not cost a copy of
  // itself for each key.
  struct Change {
    std::size_t at = 0;
    Bytes removed;
    std::size_t inserted = 0;
    std::size_t cursor = 0;
  };
  Sequence<Change> changes_;  // of the line being edited, the newest last

  // A line of the history, or the new line after them, as edited while this line is typed, so
  // that edits of a recalled line last until the line ends and the history itself stays as it
  // was.
  struct Draft {
    std::size_t index = 0;  // in history_; history_.size() is the new line
    Bytes line;
    Sequence<Change> changes;
  };
  Sequence<Bytes> history_;
  // The drafts of the lines edited and left while this line is typed, in no order; every other
  // line reads as the history has it (the new line as empty), so that a line's start costs
  // nothing for the history's length. The one being edited, draft_index_, lives in line_ and
  // changes_ meanwhile.
  Sequence<Draft> drafts_;
  std::size_t draft_index_ = 0;
  [[nodiscard]] std::size_t draft_count() const { return history_.size() + 1; }
  [[nodiscard]] const Draft* edited_draft(std::size_t index) const;
  KeyKind key_ = KeyKind::ignored;           // the kind of the key being applied
  KeyKind previous_key_ = KeyKind::ignored;  // the kind of the key applied before this one

  // What the last kills removed, the newest at newest_kill_, for Ctrl-Y and Alt-y, kept from
  // line to line; the oldest goes when a kill finds the ring full. Kills right after one another
  // add to the newest, as readline's do, so that Ctrl-Y gives back all they removed.
  static constexpr std::size_t kill_ring_size = 10;
  std::array<Bytes, kill_ring_size> kills_;
  std::size_t kill_count_ = 0;
  std::size_t newest_kill_ = 0;
  std::size_t yank_back_ = 0;  // how far behind the newest kill Ctrl-Y reaches: Alt-y turns it
  [[nodiscard]] const Bytes& kill_to_yank() const;
  // Where the text that the last Ctrl-Y or Alt-y put in begins and ends, for the Alt-y after it.
  std::size_t yanked_from_ = 0;
  std::size_t yanked_to_ = 0;
  bool last_key_killed_ = false;
  bool after_kill_ = false;  // the key being applied came right after a kill
  // Whether yanked_from_..yanked_to_ is text the key before put in: only Ctrl-Y, and an Alt-y
  // that turned the ring, leave it so. (An Alt-y that did nothing does not, nor any other key.)
  bool last_key_yanked_ = false;
  bool after_yank_ = false;

  // A place in the drafts: the line, and a byte offset into it.
  struct Place {
    std::size_t draft = 0;
    std::size_t at = 0;
  };
  // Where a search stood before one of its steps, for Backspace.
  struct SearchStep {
    Place place;
    std::size_t text_size = 0;
    bool forward = false;
    bool failed = false;
  };
  [[nodiscard]] const Bytes& draft_line(std::size_t draft) const;
  [[nodiscard]] std::optional<Place> find(Place from, bool forward) const;
  EditOutcome search_again(bool forward);
  void search_from(Place from);
  void push_search_step();
  void show(Place place);
  void end_search();

  // The line shown while searching is the current draft, with the cursor on the match.
  bool searching_ = false;
  bool search_forward_ = false;
  bool search_failed_ = false;  // no line holds search_text_: the last match stays shown
  Bytes search_text_;
  Bytes last_search_text_;  // for Ctrl-R or Ctrl-S right at the start of the next search
  Place search_origin_;
  Sequence<SearchStep> search_steps_;
};

}  // namespace console
