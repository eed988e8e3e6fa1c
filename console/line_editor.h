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
// Each kind of key makes one edit, by the table `bindings` in line_editor.cpp: a key is bound to
// another edit there, in its one line. Which bytes are which key is key_decoder.cpp's.
#pragma once

#include <array>
#include <cstddef>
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
  EditOutcome recall_older(const Key& key);
  EditOutcome recall_newer(const Key& key);
  EditOutcome clear_screen(const Key& key);
  EditOutcome interrupt(const Key& key);
  EditOutcome suspend(const Key& key);
  EditOutcome nothing(const Key& key);

  using Edit = EditOutcome (LineEditor::*)(const Key& key);
  struct Binding {
    KeyKind key;
    Edit edit;
  };
  static constexpr std::size_t key_kinds = static_cast<std::size_t>(KeyKind::ignored) + 1;
  // Indexed by KeyKind; defined constexpr in line_editor.cpp, so never initialised at run time.
  static const std::array<Binding, key_kinds>
      bindings;  // NOLINT(bugprone-dynamic-static-initializers)
  [[nodiscard]] static constexpr bool bindings_in_key_order();

  void insert(std::string_view text);
  void erase(std::size_t from, std::size_t to);
  void recall(std::size_t index);
  [[nodiscard]] std::size_t previous_boundary(std::size_t position) const;
  [[nodiscard]] std::size_t next_boundary(std::size_t position) const;
  [[nodiscard]] std::size_t word_start_before(std::size_t position) const;
  [[nodiscard]] std::size_t word_end_after(std::size_t position) const;
  void kill(std::size_t from, std::size_t to);
  [[nodiscard]] std::size_t columns_before_cursor() const;

  bool utf8_;
  ColumnsOf columns_;
  Bytes line_;
  std::size_t cursor_ = 0;
  std::size_t unchanged_ = 0;  // bytes of line_ untouched since take_unchanged_prefix

  Sequence<Bytes> history_;
  // While a line is typed: a copy of the history plus the new line, so that edits of a recalled
  // line last until the line ends and the history itself stays as it was.
  Sequence<Bytes> drafts_;
  std::size_t draft_index_ = 0;

  // What the last kill removed, for Ctrl-Y, kept from line to line. Kills right after one
  // another add to it, as readline's do, so that Ctrl-Y gives back all they removed.
  Bytes killed_;
  bool last_key_killed_ = false;
  bool after_kill_ = false;  // the key being applied came right after a kill
};

}  // namespace console
