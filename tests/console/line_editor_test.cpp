#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "console/keys_of.h"
#include "console/utf8.h"
#include "support/screen_model.h"
#include "support/visible.h"

namespace console {
namespace {

constexpr std::string_view prompt = "Desired value: ";

using console::testing::feed;
using console::testing::keys_of;
using support::visible;

struct Edited {
  std::string line;
  std::size_t cursor = 0;
  EditOutcome outcome = EditOutcome::editing;
};

// Types bytes into a fresh line; stops at the first key that ends the line.
Edited edit(LineEditor& editor, std::string_view bytes, bool utf8) {
  editor.start_line(prompt);
  EditOutcome outcome = EditOutcome::editing;
  for (const Key& key : keys_of(bytes, utf8)) {
    outcome = editor.apply(key);
    if (outcome != EditOutcome::editing) {
      break;
    }
  }
  return {std::string(editor.line().view()), editor.cursor(), outcome};
}

// Widths from C.UTF-8, the same on every test machine, rather than the user's locale.
Edited edit(std::string_view bytes, bool utf8 = false) {
  LineEditor editor(utf8, c_utf8_columns);
  return edit(editor, bytes, utf8);
}

TEST(LineEditor, EditingKeys) {
  struct Case {
    std::string bytes;
    std::string line;
    std::size_t cursor;
  };
  const Case cases[] = {
      {"4.7k", "4.7k", 4},
      {"4.7k\x7f", "4.7", 3},
      {"4.7k\b\b", "4.", 2},
      {"\x7f\b", "", 0},                      // Backspace at the start does nothing
      {"abc\x02\x02\x7f", "bc", 0},           // Ctrl-B twice, then Backspace
      {"abc\x1b[D\x1b[D\x1b[3~", "ac", 1},    // Left twice, then Delete
      {"abc\x01\x04", "bc", 0},               // Ctrl-A, Ctrl-D
      {"abc\x04\x1b[3~", "abc", 3},           // nothing under the cursor at the end
      {"abc\x01\x1b[C", "abc", 1},            // Right
      {"abc\x01\x06\x06\x06\x06", "abc", 3},  // Ctrl-F stops at the end
      {"abc\x02\x02\x02\x02", "abc", 0},      // Ctrl-B stops at the start
      {"abc\x01\x05", "abc", 3},              // Ctrl-E
      {"abc\x1b[H", "abc", 0},                // Home
      {"abc\x01\x1b[F", "abc", 3},            // End
      {"abc\x1b[1~x\x1b[4~y", "xabcy", 5},    // Home and End, the other kind
      {"abc\x1bOHx\x1bOFy", "xabcy", 5},      // and the application-mode kind
      {"abc def\x02\x02\x15", "ef", 0},       // Ctrl-U clears to the start
      {"abc def\x02\x02\x0b", "abc d", 5},    // Ctrl-K clears to the end
      {"abc def  \x17", "abc ", 4},           // Ctrl-W takes the blanks with the word
      {"abc def\x02\x02\x17", "abc ef", 4},   // a word cut at the cursor
      {"abc\x17\x17", "", 0},
      {"ab\x02x", "axb", 2},  // typing in the middle inserts
      {"\t", "        ", 8},  // Tab to the next multiple of eight
      {"abc\t", "abc     ", 8},
      {"\t\t", std::string(16, ' '), 16},
      {"abcdefgh\t", "abcdefgh        ", 16},
      {"ab\x02\t", "a       b", 8},                          // counted at the cursor
      {"a\x07\x12\x16\x1c\x1b[1;5C\x1b[2~\x1bxb", "ab", 2},  // ignored keys change nothing
      {"\x0c"
       "4",
       "4", 1},  // Ctrl-L keeps the line
      {"abc def\x1b"
       "b\x1b"
       "bx",
       "xabc def", 1},  // Alt-b twice
      {"abc def\x01\x1b"
       "fx",
       "abcx def", 4},                                  // Alt-f
      {"abc def\x1b[1;5Dx\x1b[1;5Cy", "abc xdefy", 9},  // Ctrl-Left, Ctrl-Right
      {"abc def\x1b\x1b[Dx\x1bOcy", "abc xdefy", 9},    // rxvt's Alt-Left, Ctrl-Right
      {"abc def\x1b[1;2Dx", "abc dexf", 7},             // Shift-Left is Left
      {"abc def\x1b\x7f", "abc ", 4},                   // Alt-Backspace takes a word
      {"4.7k\x1b\b", "4.", 2},                          // and so does ESC BS
      {"abc def\x01\x1b"
       "d",
       " def", 0},                                      // Alt-d
      {"4.7k\x1b[7$x\x1b[8^y", "x4.7ky", 6},            // rxvt's Shift-Home, Ctrl-End
      {"4.7k\x1b[7$4.7k\x1b[[A\x1b[3$", "4.7k.7k", 4},  // nothing typed after them is lost
      {"\xe9\xff\x80", "\xe9\xff\x80", 3},              // bytes from 128 are stored as typed
      {"\xc3\xa9\x7f", "\xc3", 1},                      // without UTF-8 every byte is a character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.bytes));
    const Edited got = edit(c.bytes);
    EXPECT_EQ(got.line, c.line);
    EXPECT_EQ(got.cursor, c.cursor);
    EXPECT_EQ(got.outcome, EditOutcome::editing);
  }
}

TEST(LineEditor, Utf8CharacterIsOneStep) {
  struct Case {
    std::string bytes;
    std::string line;
    std::size_t cursor;
  };
  const Case cases[] = {
      {"\xc3\xa9\x7f", "", 0},
      {"a\xc3\xa9\x02", "a\xc3\xa9", 1},
      {"\xe2\x82\xacx\x01\x06", "\xe2\x82\xacx", 3},
      {"\xf0\x9f\x99\x82\x01\x04", "", 0},
      {"\xc3\xa9\t", "\xc3\xa9       ", 9},  // the Tab counts é as one column
      {"a\xc3\xa9 b\x02\x02\x17", " b", 0},  // Ctrl-W takes a multi-byte word
      {"\xff\xa9\x7f", "\xff", 1},           // malformed bytes stay one step each
      {"\xe0\x80\x80\x7f", "\xe0\x80", 2},   // an overlong form is malformed bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.bytes));
    const Edited got = edit(c.bytes, true);
    EXPECT_EQ(got.line, c.line);
    EXPECT_EQ(got.cursor, c.cursor);
  }
}

// A line with the cursor at a byte offset, reached by Home and Right.
void place(LineEditor& editor, std::string_view line, std::size_t cursor) {
  editor.start_line(prompt);
  editor.apply(Key{KeyKind::insert, Bytes(line)});
  editor.apply(Key{KeyKind::home, {}});
  while (editor.cursor() < cursor) {
    editor.apply(Key{KeyKind::right, {}});
  }
  ASSERT_EQ(editor.cursor(), cursor) << "no character starts there";
}

TEST(LineEditor, WordKeys) {
  using K = KeyKind;
  const std::string e_acute_letter = "\xc3\xa9";  // one letter, two bytes
  const std::string ohm = "\xce\xa9";
  const std::string ete = e_acute_letter + "t" + e_acute_letter;  // 5 bytes
  struct Case {
    std::string line;
    std::size_t cursor;
    KeyKind kind;
    std::string edited;
    std::size_t edited_cursor;
  };
  const Case cases[] = {
      // to the start of this or the previous word
      {"4.7k", 4, K::word_left, "4.7k", 2},  // 7k is one word, the point stops it
      {"4.7k", 3, K::word_left, "4.7k", 2},
      {"4.7k", 2, K::word_left, "4.7k", 0},
      {"4.7k", 0, K::word_left, "4.7k", 0},
      {"abc def", 7, K::word_left, "abc def", 4},
      {"abc def", 5, K::word_left, "abc def", 4},
      {"abc def", 4, K::word_left, "abc def", 0},
      {"abc   def", 5, K::word_left, "abc   def", 0},  // from among blanks
      {"  abc", 2, K::word_left, "  abc", 0},          // no word before: the start
      {"1 k" + ohm, 5, K::word_left, "1 k" + ohm, 2},
      {ete + " x", 5, K::word_left, ete + " x", 0},
      {"x " + ete, 4, K::word_left, "x " + ete, 2},  // never inside a character
      // to the end of this or the next word
      {"4.7k", 0, K::word_right, "4.7k", 1},
      {"4.7k", 1, K::word_right, "4.7k", 4},
      {"4.7k", 4, K::word_right, "4.7k", 4},
      {"abc def", 0, K::word_right, "abc def", 3},
      {"abc def", 1, K::word_right, "abc def", 3},
      {"abc def", 3, K::word_right, "abc def", 7},
      {"abc   ", 3, K::word_right, "abc   ", 6},  // no word after: the end
      {"a " + ete, 1, K::word_right, "a " + ete, 7},
      {"4,7 k" + ohm + "!", 3, K::word_right, "4,7 k" + ohm + "!", 7},
      {ete, 2, K::word_right, ete, 5},
      // Alt-Backspace: from the start of this or the previous word to the cursor
      {"4.7k", 4, K::kill_word_before, "4.", 2},
      {"4.7k", 3, K::kill_word_before, "4.k", 2},
      {"4.7k", 2, K::kill_word_before, "7k", 0},
      {"abc def  ", 9, K::kill_word_before, "abc ", 4},
      {"abc def", 5, K::kill_word_before, "abc ef", 4},
      {"abc", 0, K::kill_word_before, "abc", 0},
      {"a 4.7k", 6, K::kill_word_before, "a 4.", 4},
      {"x " + e_acute_letter + e_acute_letter, 6, K::kill_word_before, "x ", 2},
      {"x " + ete + "!", 7, K::kill_word_before, "x !", 2},
      {"x " + ete + "!", 8, K::kill_word_before, "x ", 2},
      // Ctrl-W beside it: blanks, then everything up to a blank
      {"a 4.7k", 6, K::delete_word, "a ", 2},
      {"a " + ete + "!", 8, K::delete_word, "a ", 2},
      // Alt-d: from the cursor to the end of this or the next word
      {"4.7k", 0, K::kill_word_after, ".7k", 0},
      {"4.7k", 1, K::kill_word_after, "4", 1},
      {"4.7k", 4, K::kill_word_after, "4.7k", 4},
      {"abc def", 3, K::kill_word_after, "abc", 3},
      {"abc def", 1, K::kill_word_after, "a def", 1},
      {"abc  ", 3, K::kill_word_after, "abc", 3},
      {ete + " x", 0, K::kill_word_after, " x", 0},
      {"a " + ete + "!", 1, K::kill_word_after, "a!", 1},
  };
  for (const bool utf8 : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(visible(c.line) + " at " + std::to_string(c.cursor) + ", key " +
                   std::string(name_of(c.kind)) + (utf8 ? ", UTF-8" : ""));
      LineEditor editor(utf8);
      place(editor, c.line, c.cursor);
      EXPECT_EQ(editor.apply(Key{c.kind, {}}), EditOutcome::editing);
      EXPECT_EQ(editor.line(), c.edited);
      EXPECT_EQ(editor.cursor(), c.edited_cursor);
    }
  }
}

TEST(LineEditor, CtrlYPutsBackWhatTheLastKillRemoved) {
  struct Case {
    std::string bytes;
    std::string line;
    std::size_t cursor;
  };
  const Case cases[] = {
      {"abc def\x15\x19", "abc def", 7},              // Ctrl-U
      {"abc def\x02\x02\x15\x05\x19", "efabc d", 7},  // Ctrl-U in the middle
      {"abc def\x01\x0b\x19", "abc def", 7},          // Ctrl-K
      {"abc def\x02\x02\x0b\x01\x19", "efabc d", 2},  // Ctrl-K, then back at the start
      {"abc def\x17\x01\x19", "defabc ", 3},          // Ctrl-W
      {"4.7k\x1b\x7f\x01\x19", "7k4.", 2},            // Alt-Backspace
      {"4.7k\x01\x1b"
       "d\x05\x19",
       ".7k4", 4},                    // Alt-d
      {"ab\x19", "ab", 2},            // nothing killed yet
      {"ab\x17\x19\x19", "abab", 4},  // the text stays for another Ctrl-Y
      {"abc\x17\x0b\x19", "abc", 3},  // an empty kill keeps the text
      {"abc def\x17"
       "x\x19",
       "abc xdef", 8},  // typed text is not killed
      // Kills right after one another add up, each on the side it was cut from.
      {"abc def ghi\x17\x17\x19", "abc def ghi", 11},
      {"abc def\x01\x1b"
       "d\x1b"
       "d\x19",
       "abc def", 7},
      {"abc def ghi\x02\x02\x02\x02\x1b"
       "d\x1b\x7f\x19",
       "abc def ghi", 11},
      {"abc def\x02\x02\x0b\x15\x19", "abc def", 7},
      // Any other key between two kills starts afresh.
      {"abc def\x17\x02\x17\x19", "abc ", 3},
      {"abc def\x17\x19\x17\x17\x19", "abc def", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.bytes));
    const Edited got = edit(c.bytes);
    EXPECT_EQ(got.line, c.line);
    EXPECT_EQ(got.cursor, c.cursor);
  }
  // Multi-byte letters come back whole.
  const Edited letters = edit("\xc3\xa9t\xc3\xa9\x1b\x7f\x19\x19", true);
  EXPECT_EQ(letters.line, "\xc3\xa9t\xc3\xa9\xc3\xa9t\xc3\xa9");
  EXPECT_EQ(letters.cursor, 10U);
}

TEST(LineEditor, KilledTextOutlastsTheLine) {
  LineEditor editor(false);
  edit(editor, "4.7k\x15\r", false);
  EXPECT_EQ(edit(editor, "\x19\r", false).line, "4.7k");
  EXPECT_EQ(edit(editor, "x\x19\r", false).line, "x4.7k");
}

// The characters the screen tests type, with what a UTF-8 terminal makes of them.
constexpr std::string_view wide = "\xe6\xbc\xa2";   // U+6F22, two columns
constexpr std::string_view wide2 = "\xe5\xad\x97";  // U+5B57, two columns
constexpr std::string_view acute = "\xcc\x81";      // U+0301, a combining mark
constexpr std::string_view e_acute = "\xc3\xa9";    // U+00E9, precomposed: one column
constexpr std::string_view left = "\x1b[D";
constexpr std::string_view right = "\x1b[C";

std::string cat(std::initializer_list<std::string_view> pieces) {
  std::string joined;
  for (const std::string_view piece : pieces) {
    joined += piece;
  }
  return joined;
}

TEST(LineEditor, WideCharactersAndMarksAreWholeSteps) {
  struct Case {
    std::string bytes;
    std::string line;
    std::size_t cursor;
  };
  const std::string e_with_acute = cat({"e", acute});
  const Case cases[] = {
      // Typed after three steps back over b, a and a wide character.
      {cat({"1k", wide, wide2, "ab", left, left, left, "Z"}), cat({"1k", wide, "Z", wide2, "ab"}),
       6},
      {cat({"a", e_with_acute, "b", left}), cat({"a", e_with_acute, "b"}), 4},
      {cat({"a", e_with_acute, "b", left, "\x7f"}), "ab", 1},    // the accent goes with its e
      {cat({"a", e_with_acute, "b", "\x01\x06\x04"}), "ab", 1},  // Delete
      {cat({"a", e_with_acute, "b", "\x01\x06\x06"}), cat({"a", e_with_acute, "b"}), 4},
      {cat({"e", acute, acute, "\x7f"}), "", 0},  // two marks, one base
      {cat({wide, acute, left}), cat({wide, acute}), 0},
      {cat({acute, "x\x01\x06"}), cat({acute, "x"}), 2},  // a mark at the start stands alone
      {cat({acute, "x\x01\x04"}), "x", 0},
      {cat({acute, "\x01", "a"}), cat({"a", acute}), 3},  // then joins what is typed before it
      {cat({acute, "\x01\t"}), cat({"        ", acute}), 10},
      // Tab counts screen columns: two for a wide character, none for a mark.
      {cat({wide, "\t"}), cat({wide, "      "}), 9},
      {cat({"a", wide, wide2, wide, "\t"}), cat({"a", wide, wide2, wide, " "}), 11},
      {cat({e_with_acute, "\t"}), cat({e_with_acute, "       "}), 10},
      {cat({acute, "\t"}), cat({acute, "       "}), 9},
      {"\xc2\x85\t", "\xc2\x85       ", 9},  // not printable: counted as one column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.bytes));
    const Edited got = edit(c.bytes, true);
    EXPECT_EQ(visible(got.line), visible(c.line));
    EXPECT_EQ(got.cursor, c.cursor);
  }
  // Without UTF-8 the same bytes are characters of their own, one column each.
  const Edited bytes = edit(cat({wide, "\t\x7f\x7f\x7f\x7f\x7f\x7f"}), false);
  EXPECT_EQ(bytes.line, "\xe6\xbc");
}

TEST(LineEditor, KeysThatEndTheLine) {
  struct Case {
    std::string bytes;
    EditOutcome outcome;
    std::string line;
  };
  const Case cases[] = {
      {"4.7\r", EditOutcome::line_ended, "4.7"},    {"4.7\n", EditOutcome::line_ended, "4.7"},
      {"\r", EditOutcome::line_ended, ""},          {"\x04", EditOutcome::end_of_input, ""},
      {"4\x7f\x04", EditOutcome::end_of_input, ""},  // empty again, so Ctrl-D ends the input
      {"4.7\x04", EditOutcome::editing, "4.7"},      // not empty: Ctrl-D deletes (nothing here)
      {" \x04", EditOutcome::editing, " "},         {"4.7\x03", EditOutcome::interrupted, "4.7"},
      {"4.7\x1a", EditOutcome::suspend, "4.7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.bytes));
    const Edited got = edit(c.bytes);
    EXPECT_EQ(got.outcome, c.outcome);
    EXPECT_EQ(got.line, c.line);
  }
}

TEST(LineEditor, HistoryRecallsEarlierLinesOfThisRun) {
  LineEditor editor(false);
  for (const std::string_view typed : {"1\r", "2\r", "2\r", "\r", "3\r"}) {
    edit(editor, typed, false);
    editor.remember_line();  // repeats of the newest and empty lines are not kept
  }
  constexpr std::string_view up = "\x1b[A";
  constexpr std::string_view down = "\x1b[B";
  struct Case {
    std::string bytes;
    std::string line;
  };
  const Case cases[] = {
      {std::string(up), "3"},
      {std::string(up) + std::string(up), "2"},
      {std::string(up) + std::string(up) + std::string(up), "1"},
      {std::string(up) + std::string(up) + std::string(up) + std::string(up), "1"},
      {"\x10\x10\x0e", "3"},  // Ctrl-P, Ctrl-P, Ctrl-N
      {std::string(down), ""},
      {"4.7" + std::string(up), "3"},
      {"4.7" + std::string(up) + std::string(down), "4.7"},  // the typed line comes back
      {std::string(up) + "9" + std::string(up) + std::string(down), "39"},  // edits last the line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.bytes));
    const Edited got = edit(editor, c.bytes, false);
    EXPECT_EQ(got.line, c.line);
    EXPECT_EQ(got.cursor, c.line.size());
  }
  // The edits above did not change the history itself.
  EXPECT_EQ(edit(editor, std::string(up) + std::string(up), false).line, "2");
  EXPECT_EQ(edit(editor, std::string(up), false).line, "3");
}

// Plays the editor's drawings on a model screen, after whatever the screen showed before.
struct Session {
  // With learnt, the editor has first seen a narrowing of such a terminal, and knows its kind.
  Session(std::size_t width, bool utf8, std::size_t height = 1000, std::string_view before = {},
          std::optional<support::ScreenModel::Resize> learnt = std::nullopt)
      : editor(utf8, c_utf8_columns), decoder(utf8), screen(width, height, utf8) {
    if (learnt) {
      learn(*learnt);
    }
    screen.show(before);
    editor.start_line(prompt);
    screen.show(editor.render(width));
  }

  // A long line narrowed from 80 to 40 columns, with the cursor in column 76: the terminal's
  // answer (column 36 after a re-wrap, 39 after a cut) tells the editor which kind it is.
  void learn(support::ScreenModel::Resize how) {
    support::ScreenModel lesson(80, 10, false);
    editor.start_line(prompt);
    editor.apply(Key{KeyKind::insert, Bytes(std::string(61, 'a'))});
    lesson.show(editor.render(80));
    lesson.resize(40, how);
    editor.screen_resized();
    ASSERT_TRUE(editor.needs_cursor_column(40));
    editor.cursor_column_reported(lesson.cursor_column());
    static_cast<void>(editor.render(40));
    ASSERT_FALSE(editor.needs_cursor_column(40)) << "learnt, it asks no more";
  }

  // Types bytes, drawing after every one of them as the terminal reader does; returns what was
  // drawn.
  std::string type(std::string_view bytes) {
    std::string drawn;
    for (const char b : bytes) {
      for (const Key& key : feed(decoder, b)) {
        editor.apply(key);
      }
      drawn += editor.render(screen.width());
    }
    screen.show(drawn);
    return drawn;
  }

  // As the terminal reader does: when the editor asks, the terminal reports the cursor's column.
  std::string resize(std::size_t width, support::ScreenModel::Resize how, bool answers = true) {
    screen.resize(width, how);
    editor.screen_resized();
    if (answers && editor.needs_cursor_column(width)) {
      editor.cursor_column_reported(screen.cursor_column());
    }
    std::string drawn(editor.render(width).view());
    screen.show(drawn);
    return drawn;
  }

  // Enter: the finished line written out, then the line end the dialogue writes.
  void finish() { screen.show(std::string(editor.render_finished().view()) + "\r\n"); }

  LineEditor editor;
  KeyDecoder decoder;
  support::ScreenModel screen;
};

// A character as the row should show it, worked out apart from the editor: the tests type only
// the characters named above, ASCII and bytes of their own.
struct Drawn {
  std::string bytes;
  std::size_t columns = 0;
};

std::vector<Drawn> expected_cells(std::string_view line, bool utf8) {
  std::vector<Drawn> cells;
  const auto add = [&](std::string_view bytes, std::size_t columns) {
    cells.emplace_back();
    cells[cells.size() - 1].bytes.assign(bytes);
    cells[cells.size() - 1].columns = columns;
  };
  for (std::size_t i = 0; i < prompt.size(); ++i) {
    add(prompt.substr(i, 1), 1);
  }
  for (std::size_t p = 0; p < line.size();) {
    const std::string_view rest = line.substr(p);
    if (utf8 && (rest.starts_with(wide) || rest.starts_with(wide2))) {
      add(rest.substr(0, 3), 2);
      p += 3;
    } else if (utf8 && rest.starts_with(acute)) {
      if (cells.size() == prompt.size()) {
        add(" ", 1);  // a mark at the start of the line is drawn on a blank of its own
      }
      cells[cells.size() - 1].bytes.append(acute);
      p += acute.size();
    } else if (utf8 && rest.starts_with(e_acute)) {
      add(e_acute, 1);
      p += e_acute.size();
    } else {
      add(rest.substr(0, 1), 1);
      ++p;
    }
  }
  return cells;
}

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// What the cursor's row shows: its bytes untrimmed, their columns, the column of prompt and line
// where it starts, and the cursor's column on it.
struct RowShown {
  std::string bytes;
  std::size_t columns = 0;
  std::size_t view = 0;
  std::size_t cursor = 0;
};

// Checks the cursor's row: from a character boundary it shows the characters of prompt and line
// that fit in the width, none cut, and the cursor where the editor's is, never in the last
// column; while scrolled no room is wasted right of the text.
void check_row(const Session& s, bool utf8, RowShown& shown) {
  const std::size_t width = s.screen.width();
  const std::vector<Drawn> cells = expected_cells(s.editor.line(), utf8);
  const std::size_t cursor_cells =
      expected_cells(std::string_view(s.editor.line()).substr(0, s.editor.cursor()), utf8).size();
  std::vector<std::size_t> starts{0};
  for (const Drawn& cell : cells) {
    starts.push_back(starts.back() + cell.columns);
  }
  const std::size_t total = starts.back();
  const std::size_t cursor_column = starts.at(cursor_cells);
  const std::size_t on_screen = s.screen.cursor_column();
  ASSERT_LE(on_screen, width >= 2 ? width - 2 : 0) << "the cursor is in the last column";
  ASSERT_LE(on_screen, cursor_column);
  const std::size_t view = cursor_column - on_screen;
  const auto first = std::find(starts.begin(), starts.end(), view);
  ASSERT_NE(first, starts.end()) << "the row starts inside a character";
  ASSERT_TRUE(view == 0 || total - view + 3 >= width) << "blank room while scrolled";
  std::string row;
  auto i = static_cast<std::size_t>(first - starts.begin());
  for (; i < cells.size() && starts[i + 1] - view <= width; ++i) {
    row += cells[i].bytes;
  }
  ASSERT_EQ(visible(s.screen.row(s.screen.cursor_row())), visible(trimmed(row)));
  shown = {row, starts[i] - view, view, on_screen};
}

// Whether bytes only move the cursor along the row: BS, CR, ESC [ n C and ESC [ n D.
bool only_cursor_moves(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\b' || bytes[i] == '\r') {
      continue;
    }
    if (!bytes.substr(i).starts_with("\x1b[")) {
      return false;
    }
    i += 2;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
      ++i;
    }
    if (i == bytes.size() || (bytes[i] != 'C' && bytes[i] != 'D')) {
      return false;
    }
  }
  return true;
}

TEST(LineEditorRender, TypingAtTheEndIsPlainEcho) {
  LineEditor editor(false);
  editor.start_line(prompt);
  EXPECT_EQ(editor.render(80), prompt);
  std::string echo;
  for (const Key& key : keys_of("4.7k", false)) {
    editor.apply(key);
    echo += editor.render(80);
  }
  EXPECT_EQ(echo, "4.7k");
  EXPECT_EQ(editor.render(80), "");  // nothing changed, nothing drawn
  EXPECT_EQ(editor.render_finished(), "");
}

TEST(LineEditorRender, EditsRedrawTheRow) {
  struct Case {
    std::string bytes;
    std::string row;
    std::size_t column;
  };
  const Case cases[] = {
      {"4.7k\x7f", "Desired value: 4.7", 18},
      {"4.7k\x02\x02", "Desired value: 4.7k", 17},
      {"4.7k\x01x", "Desired value: x4.7k", 16},
      {"4.7k\x01\x0b", "Desired value:", 15},  // the row's trailing blank is not shown
      {"4.7k\x15", "Desired value:", 15},
      {"abc\x0c", "Desired value: abc", 18},
      {"\t|", "Desired value:         |", 24},
      {"abc\x02\x02\x7f", "Desired value: bc", 15},
      {"abcdef\x02\x02\x02\x0b", "Desired value: abc", 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.bytes));
    Session session(80, false);
    session.type(c.bytes);
    EXPECT_EQ(session.screen.text(), c.row);
    EXPECT_EQ(session.screen.cursor_row(), 0U);
    EXPECT_EQ(session.screen.cursor_column(), c.column);
    EXPECT_EQ(session.screen.unexpected(), std::vector<std::string>{});
  }
}

// Each kind of change writes only what changed: a cursor step is a cursor move, Backspace at the
// end goes back and erases, an edit in the middle rewrites the row from the cursor.
TEST(LineEditorRender, ExactBytesForEachKindOfChange) {
  struct Step {
    std::string keys;  // "!" for invalidate_screen
    std::string drawn;
  };
  const Step bytes_steps[] = {
      {"", "Desired value: "},
      {"12", "12"},
      {"\x02", "\\x08"},  // Left: BS
      {"\x02", "\\x08"},
      {"\x06", "\\e[1C"},  // Right
      {"\x05", "\\e[1C"},  // End
      {"\x05", ""},        // nothing moves, nothing drawn
      {"\x7f", "\\x08\\e[K"},
      {"abc", "abc"},
      {"\x01", "\\e[4D"},       // Home: four columns back
      {"x", "x1abc\\e[4D"},     // typed in the middle: the row from there, then back
      {"\x0b", "\\e[K"},        // Ctrl-K
      {"\x7f", "\\x08\\e[K"},   // Backspace at the end
      {"5\x02\x7f", "5\\x08"},  // Left to the prompt's end, nothing before it to delete
      {"\x01\x7f", ""},
      {"\x05", "\\e[1C"},
      {"!", "\\rDesired value: 5\\e[K"},  // as after the process was stopped and continued
      {"\x0c", "\\e[H\\e[2JDesired value: 5"},
      {"\x06", ""},
  };
  LineEditor editor(false);
  editor.start_line(prompt);
  for (const Step& step : bytes_steps) {
    SCOPED_TRACE(visible(step.keys));
    std::string drawn;
    if (step.keys == "!") {
      editor.invalidate_screen();
    }
    for (const Key& key : keys_of(step.keys == "!" ? "" : step.keys, false)) {
      editor.apply(key);
      drawn += editor.render(80);
    }
    drawn += editor.render(80);
    EXPECT_EQ(visible(drawn), step.drawn);
  }

  // Wide characters are two columns to step over and to erase; a mark goes with its base.
  const std::string e_with_acute = cat({"e", acute});
  const Step utf8_steps[] = {
      {"", "Desired value: "},
      {cat({wide, wide2}), cat({wide, wide2})},
      {std::string(left), "\\e[2D"},
      {std::string(right), "\\e[2C"},
      {"\x7f", "\\e[2D\\e[K"},
      {e_with_acute, e_with_acute},  // the mark is echoed: it joins the e on the screen too
      {std::string(left), "\\x08"},
      {std::string(left), "\\e[2D"},
      {"\x04", cat({e_with_acute, "\\e[K\\x08"})},  // Delete: the row from the cursor, then back
      {"\x05\x7f", "\\e[1C\\x08\\e[K"},
  };
  LineEditor wide_editor(true, c_utf8_columns);
  wide_editor.start_line(prompt);
  for (const Step& step : utf8_steps) {
    SCOPED_TRACE(visible(step.keys));
    std::string drawn;
    for (const Key& key : keys_of(step.keys, true)) {
      wide_editor.apply(key);
      drawn += wide_editor.render(80);
    }
    drawn += wide_editor.render(80);
    EXPECT_EQ(visible(drawn), step.drawn);
  }
}

// On a line of 57 characters at 80 columns, a cursor step is a byte or four, not the row again.
TEST(LineEditorRender, StepsAlongALongLineWriteOnlyCursorMoves) {
  Session session(80, false);
  session.type(std::string(57, '7'));
  for (int step = 0; step < 20; ++step) {
    EXPECT_EQ(visible(session.type("\x1b[D")), "\\x08") << step;
  }
  for (int step = 0; step < 20; ++step) {
    EXPECT_EQ(visible(session.type("\x1b[C")), "\\e[1C") << step;
  }
  for (int step = 0; step < 20; ++step) {
    EXPECT_EQ(visible(session.type("\x7f")), "\\x08\\e[K") << step;
  }
  EXPECT_EQ(session.screen.text(), std::string(prompt) + std::string(37, '7'));
  EXPECT_EQ(session.screen.cursor_column(), prompt.size() + 37);
}

TEST(LineEditorRender, CtrlLDrawsAtTheTopOfAClearedScreen) {
  support::ScreenModel screen(40, 5);
  screen.show("old output\r\nmore\r\n");
  LineEditor editor(false);
  editor.start_line(prompt);
  screen.show(editor.render(40));
  for (const Key& key : keys_of("12\x0c", false)) {
    editor.apply(key);
  }
  screen.show(editor.render(40));
  EXPECT_EQ(screen.text(), "Desired value: 12");
  EXPECT_EQ(screen.cursor_row(), 0U);
  EXPECT_EQ(screen.cursor_column(), 17U);
}

// At every width, walking a line longer than the row to its end and back: the cursor never
// stands in the last column, though a character fills it when the cursor is elsewhere.
TEST(LineEditorRender, TheCursorNeverStandsInTheLastColumn) {
  for (const bool utf8 : {false, true}) {
    for (std::size_t width = 2; width <= 90; ++width) {
      SCOPED_TRACE("width " + std::to_string(width) + (utf8 ? " utf8" : ""));
      Session session(width, utf8);
      RowShown shown;
      const std::string letter = utf8 && width % 2 == 0 ? std::string(wide) : std::string("a");
      bool filled = false;
      const auto check = [&](std::string_view key, std::size_t times) {
        for (std::size_t k = 0; k < times; ++k) {
          session.type(key);
          ASSERT_EQ(session.screen.cursor_row(), 0U);
          ASSERT_NO_FATAL_FAILURE(check_row(session, utf8, shown)) << visible(key) << " " << k;
          filled = filled || shown.columns == width;
        }
      };
      ASSERT_NO_FATAL_FAILURE(check(letter, width + 5));
      ASSERT_NO_FATAL_FAILURE(check("\x01", 1));
      ASSERT_NO_FATAL_FAILURE(check(right, width + 6));
      ASSERT_NO_FATAL_FAILURE(check(left, width + 6));
      EXPECT_TRUE(filled || width < 3) << "no row filled the width";
      EXPECT_TRUE(session.screen.unexpected().empty()) << session.screen.unexpected().front();
    }
  }
}

// Where prompt and line do not fit, the row shows a window of them, as wide as the screen, that
// holds the cursor left of the last column; after Enter the whole line is written out. Only what
// changed is drawn: a row that stays as it was gets cursor moves alone, and a character typed
// at the end is echoed alone.
TEST(LineEditorRender, LongLinesScrollSideways) {
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed gives the same keys every run
  std::mt19937 random(20261222);
  const std::string typing[] = {"a", std::string(wide), std::string(acute), "b",
                                std::string(wide2)};
  const std::string keys[] = {"a",
                              "b",
                              "7",
                              " ",
                              std::string(e_acute),
                              "\x7f",
                              "\x7f",
                              "\x01",
                              "\x05",
                              std::string(left),
                              "\x1b[D",
                              "\x04",
                              "\x17",
                              "\t",
                              std::string(right),
                              "\x0b",
                              "\x15",
                              "x",
                              std::string(acute)};
  for (const bool utf8 : {false, true}) {
    for (const std::size_t width : {std::size_t{2}, std::size_t{3}, std::size_t{10},
                                    std::size_t{16}, std::size_t{17}, std::size_t{40}}) {
      SCOPED_TRACE("width " + std::to_string(width) + (utf8 ? " utf8" : ""));
      Session session(width, utf8);
      RowShown before;
      ASSERT_NO_FATAL_FAILURE(check_row(session, utf8, before));
      for (int step = 0; step < 400; ++step) {
        // Mostly typing, so that the line grows well past the width.
        const std::string& key = random() % 3 == 0 ? keys[random() % std::size(keys)]
                                                   : typing[random() % std::size(typing)];
        for (const char byte : key) {  // drawn after each byte, as the terminal reader does
          const std::string drawn = session.type(std::string_view(&byte, 1));
          ASSERT_EQ(session.screen.cursor_row(), 0U) << "step " << step;
          ASSERT_EQ(session.screen.scrolled(), 0U) << "step " << step;
          ASSERT_TRUE(session.screen.unexpected().empty()) << session.screen.unexpected().front();
          RowShown after;
          ASSERT_NO_FATAL_FAILURE(check_row(session, utf8, after)) << "step " << step;
          if (after.view == before.view && after.bytes == before.bytes) {
            ASSERT_TRUE(only_cursor_moves(drawn)) << "step " << step << ": " << visible(drawn);
          } else if (after.view == before.view && after.bytes.starts_with(before.bytes) &&
                     before.cursor == before.columns && after.cursor == after.columns) {
            ASSERT_EQ(visible(drawn), visible(after.bytes.substr(before.bytes.size())))
                << "step " << step;
          }
          before = after;
        }
      }
      session.finish();
      // The rows from the first on hold the whole entry, wrapped from one to the next.
      std::string text;
      for (const Drawn& cell : expected_cells(session.editor.line(), utf8)) {
        text += cell.bytes;
      }
      EXPECT_EQ(visible(session.screen.wrapped_line(0)), visible(trimmed(text)));
    }
  }
}

using Resize = support::ScreenModel::Resize;

// Checks the whole screen after a resize: the rows above the cursor's row hold only what was
// there before the line (rows of '-', or rows it left blank), the cursor's row is right, and
// the rows below are blank: no piece of an old row is left anywhere.
void check_screen(const Session& s, bool utf8) {
  RowShown shown;
  ASSERT_NO_FATAL_FAILURE(check_row(s, utf8, shown));
  for (std::size_t r = 0; r < s.screen.cursor_row(); ++r) {
    ASSERT_EQ(s.screen.row(r).find_first_not_of('-'), std::string::npos)
        << "row " << r << ": " << visible(s.screen.row(r));
  }
  for (std::size_t r = s.screen.cursor_row() + 1; r < s.screen.height(); ++r) {
    ASSERT_EQ(s.screen.row(r), "") << "row " << r;
  }
  ASSERT_EQ(s.screen.unexpected(), std::vector<std::string>{});
}

std::string earlier_rows(std::size_t count) {
  std::string rows;
  for (std::size_t r = 0; r < count; ++r) {
    rows += "--------\r\n";
  }
  return rows;
}

// Narrowing a terminal that re-wraps (tmux) spreads the old row over several rows; they are all
// cleared, and the row is drawn once at the first of them. The cases cut the old row at every
// kind of place: the cursor at its end or start, on a wide character, behind erased cells.
TEST(LineEditorRender, NarrowingARewrappingTerminalLeavesNoStaleRows) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghi";
  std::string wides;
  for (int k = 0; k < 15; ++k) {
    wides += cat({wide, wide2});
  }
  struct Case {
    std::size_t from;
    std::size_t to;
    std::string keys;
    bool utf8;
  };
  const Case cases[] = {
      {80, 40, letters, false},           // the cursor at the end
      {80, 40, letters + "\x01", false},  // within the first 40 columns
      {80, 25, letters + "\x01" + std::string(30, '\x06'), false},
      {80, 40, letters + std::string(20, '\x7f'), false},  // erased cells still count
      {80, 40, letters + std::string(36, '\x7f'), false},  // 40 columns left, 36 erased
      {80, 40, letters + "\x15", false},
      {80, 13, wides, true},
      {80, 9, wides + "\x01" + cat({right, right, right}), true},
      {80, 37, cat({"x", wides}), true},
      {40, 39, letters + "\x01", false},  // a full row, one column narrower
      {40, 2, letters, false},
      {17, 3, cat({acute, "abc", acute}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.keys) + " from " + std::to_string(c.from) + " to " +
                 std::to_string(c.to));
    constexpr std::size_t height = 60;  // room for the whole entry at two columns
    Session session(c.from, c.utf8, height, earlier_rows(height - 1), Resize::rewrap);
    session.type(c.keys);
    ASSERT_EQ(session.screen.cursor_row(), height - 1);
    session.resize(c.to, Resize::rewrap);
    ASSERT_NO_FATAL_FAILURE(check_screen(session, c.utf8));
    session.type("\x05");
    ASSERT_NO_FATAL_FAILURE(check_screen(session, c.utf8));
    // After Enter the entry is there once, whole, and nothing of it above.
    session.finish();
    std::size_t first = session.screen.cursor_row() - 1;
    while (first > 0 && session.screen.wrapped(first - 1)) {
      --first;
    }
    std::string text;
    for (const Drawn& cell : expected_cells(session.editor.line(), c.utf8)) {
      text += cell.bytes;
    }
    EXPECT_EQ(visible(session.screen.wrapped_line(first)), visible(trimmed(text)));
    for (std::size_t r = 0; r < first; ++r) {
      EXPECT_EQ(session.screen.row(r).find_first_not_of('-'), std::string::npos) << "row " << r;
    }
  }
}

// A terminal that cuts its rows instead (xterm) keeps the cursor on the cut row, at its column or
// the last one: the cursor's reported column tells it from a re-wrap, so the row is drawn where
// it was, once, and the rows of earlier output above it stay. A terminal that does not answer
// is treated alike.
TEST(LineEditorRender, NarrowingACuttingTerminalDrawsTheRowOnce) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghi";
  struct Case {
    std::string keys;
    std::size_t to;
  };
  const Case cases[] = {
      {letters, 40},           // the cursor in column 76: a re-wrap would make it row 2 of 40
      {letters, 25},           // the fourth of 25
      {letters, 39},           // column 38 either way: taken as a cut
      {letters + "\x01", 40},  // in column 15
      {"4.7k", 10},            // a short row is cut too
      {"4.7k", 19},            // but not when it fits
  };
  for (const bool answers : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(visible(c.keys) + " to " + std::to_string(c.to) +
                   (answers ? "" : ", no answer"));
      Session session(80, false, 6, "1\r\n2\r\n3\r\n4\r\n5\r\n");
      session.type(c.keys);
      session.resize(c.to, Resize::cut, answers);
      RowShown shown;
      ASSERT_NO_FATAL_FAILURE(check_row(session, false, shown));
      EXPECT_EQ(session.screen.cursor_row(), 5U);
      EXPECT_EQ(session.screen.text(), "1\n2\n3\n4\n5\n" + trimmed(shown.bytes));
    }
  }
}

// An editor that has not yet seen its terminal narrow learns from the first answer that tells a
// re-wrap from a cut; until then, where the answer cannot tell, it erases nothing above the row.
TEST(LineEditorRender, TheCursorsColumnTellsARewrapFromACut) {
  const std::string letters(61, 'a');  // the cursor in column 76
  {
    Session session(80, false, 8, earlier_rows(7));
    session.type(letters);
    session.resize(40, Resize::rewrap);  // answered: column 36, not 39
    ASSERT_NO_FATAL_FAILURE(check_screen(session, false));
    session.editor.screen_resized();
    EXPECT_FALSE(session.editor.needs_cursor_column(20)) << "learnt, it asks no more";
  }
  {
    // 74 columns at 37: column 0 after a re-wrap, 36 after a cut; the cursor after the last
    // cell at a row's end reads 36 either way.
    Session session(80, false, 8, earlier_rows(7));
    session.type(std::string(59, 'a'));
    session.resize(37, Resize::rewrap);
    RowShown shown;
    ASSERT_NO_FATAL_FAILURE(check_row(session, false, shown));
    for (std::size_t r = 0; r + 2 < 8; ++r) {
      EXPECT_EQ(session.screen.row(r), "--------") << "row " << r;  // nothing lost
    }
  }
  {
    Session session(80, false, 8, earlier_rows(7));
    session.type(letters);
    session.resize(40, Resize::rewrap, false);  // no answer: as if cut
    RowShown shown;
    ASSERT_NO_FATAL_FAILURE(check_row(session, false, shown));
    session.editor.screen_resized();
    EXPECT_TRUE(session.editor.needs_cursor_column(20)) << "nothing learnt yet";
  }
}

// Keys and resizes at random, on both kinds of terminal: the screen holds the row once, right,
// and nothing stale, after every one of them.
TEST(LineEditorRender, RandomResizesKeepTheScreenClean) {
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed gives the same keys every run
  std::mt19937 random(20260105);
  const std::string keys[] = {"a",
                              "b",
                              std::string(wide),
                              std::string(acute),
                              "7",
                              "\x7f",
                              "\x01",
                              "\x05",
                              "\t",
                              "\x0b",
                              "\x15",
                              std::string(left),
                              "z",
                              "\x7f",
                              std::string(right),
                              std::string(wide2)};
  const std::size_t widths[] = {1, 2, 3, 5, 9, 10, 16, 17, 40, 80};
  for (const Resize how : {Resize::rewrap, Resize::cut}) {
    for (const bool utf8 : {false, true}) {
      SCOPED_TRACE(std::string(how == Resize::rewrap ? "re-wrapping" : "cutting") +
                   (utf8 ? " utf8" : ""));
      Session session(40, utf8, 6, earlier_rows(5), how);
      for (int step = 0; step < 400; ++step) {
        if (random() % 8 == 0) {
          session.resize(widths[random() % std::size(widths)], how);
        } else {
          // Mostly letters, so that the line grows well past the width.
          session.type(random() % 3 == 0 ? keys[random() % std::size(keys)] : keys[0]);
        }
        ASSERT_NO_FATAL_FAILURE(check_screen(session, utf8))
            << "step " << step << " at width " << session.screen.width();
      }
    }
  }
}

}  // namespace
}  // namespace console
