#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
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
  return {editor.line(), editor.cursor(), outcome};
}

Edited edit(std::string_view bytes, bool utf8 = false) {
  LineEditor editor(utf8);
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
  editor.apply(Key{KeyKind::insert, std::string(line)});
  editor.apply(Key{KeyKind::home, {}});
  while (editor.cursor() < cursor) {
    editor.apply(Key{KeyKind::right, {}});
  }
  ASSERT_EQ(editor.cursor(), cursor) << "no character starts there";
}

TEST(LineEditor, WordKeys) {
  using K = KeyKind;
  const std::string e_acute = "\xc3\xa9";  // one letter, two bytes
  const std::string ohm = "\xce\xa9";
  const std::string ete = e_acute + "t" + e_acute;  // 5 bytes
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
      {"x " + e_acute + e_acute, 6, K::kill_word_before, "x ", 2},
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

// Plays the editor's drawings on a model screen after every byte typed.
struct Session {
  Session(std::size_t width, bool utf8) : editor(utf8), decoder(utf8), screen(width, 1000, utf8) {
    editor.start_line(prompt);
    screen.show(editor.render(width));
  }

  void type(std::string_view bytes) {
    for (const char b : bytes) {
      std::vector<Key> keys;
      decoder.feed(b, keys);
      for (const Key& key : keys) {
        editor.apply(key);
      }
      screen.show(editor.render(screen.width()));
    }
  }

  LineEditor editor;
  KeyDecoder decoder;
  support::ScreenModel screen;
};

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

TEST(LineEditorRender, ExactBytesForEachKindOfChange) {
  LineEditor editor(false);
  editor.start_line(prompt);
  const auto after = [&](std::string_view bytes) {
    for (const Key& key : keys_of(bytes, false)) {
      editor.apply(key);
    }
    return visible(editor.render(80));
  };
  EXPECT_EQ(after(""), "Desired value: ");
  EXPECT_EQ(after("12"), "12");
  EXPECT_EQ(after("\x02"), "\\rDesired value: 12\\e[K\\r\\e[16C");
  EXPECT_EQ(after("\x05\x7f"), "\\rDesired value: 1\\e[K");
  editor.invalidate_screen();  // as after a resize or a stop
  EXPECT_EQ(after(""), "\\rDesired value: 1\\e[K");
  EXPECT_EQ(after("\x0c"), "\\e[H\\e[2JDesired value: 1");
  EXPECT_EQ(after("\x06"), "");  // Right at the end moves nothing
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

// Where prompt and line do not fit, the row shows a window of them, as wide as the screen, that
// holds the cursor left of the last column; after Enter the whole line is written out.
TEST(LineEditorRender, LongLinesScrollSideways) {
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed gives the same keys every run
  std::mt19937 random(20261222);
  const std::string keys[] = {"a",      "b",      "7",    " ",    "\xc3\xa9", "\x7f",
                              "\x1b[D", "\x1b[C", "\x01", "\x05", "\x04",     "\x17",
                              "\t",     "\x0b",   "\x15", "x"};
  for (const bool utf8 : {false, true}) {
    for (const std::size_t width : {std::size_t{2}, std::size_t{3}, std::size_t{10},
                                    std::size_t{16}, std::size_t{17}, std::size_t{40}}) {
      SCOPED_TRACE("width " + std::to_string(width) + (utf8 ? " utf8" : ""));
      Session session(width, utf8);
      for (int step = 0; step < 400; ++step) {
        // Mostly letters, so that the line grows well past the width.
        const std::string& key = keys[random() % 3 == 0 ? random() % std::size(keys) : 0];
        session.type(key);
        ASSERT_EQ(session.screen.cursor_row(), 0U) << "step " << step;
        ASSERT_EQ(session.screen.scrolled(), 0U) << "step " << step;
        ASSERT_LT(session.screen.cursor_column(), std::max<std::size_t>(width, 2))
            << "step " << step;
        ASSERT_TRUE(session.screen.unexpected().empty()) << session.screen.unexpected().front();
        // The row shows the characters of prompt and line from where the window starts, as
        // many as fit before the last column; the cursor's column puts it before the
        // editor's cursor.
        const std::string text = std::string(prompt) + session.editor.line();
        std::vector<std::size_t> starts;
        for (std::size_t p = 0; p < prompt.size(); ++p) {
          starts.push_back(p);
        }
        const std::string& line = session.editor.line();
        for (std::size_t p = 0; p < line.size(); p += character_length(line, p, utf8)) {
          starts.push_back(prompt.size() + p);
        }
        const std::size_t total = starts.size();
        starts.push_back(text.size());
        const auto cursor_at = static_cast<std::size_t>(
            std::find(starts.begin(), starts.end(), prompt.size() + session.editor.cursor()) -
            starts.begin());
        ASSERT_LE(session.screen.cursor_column(), cursor_at) << "step " << step;
        const std::size_t first = cursor_at - session.screen.cursor_column();
        const std::size_t last = std::min(total, first + width);
        ASSERT_GE(last, cursor_at) << "step " << step;
        std::string expected = text.substr(starts[first], starts[last] - starts[first]);
        expected.erase(expected.find_last_not_of(' ') + 1);
        ASSERT_EQ(session.screen.row(0), expected) << "step " << step;
      }
      session.screen.show(session.editor.render_finished() + "\r\n");
      // Rows filled to the width hold the text that wrapped from one to the next.
      std::string shown;
      for (std::size_t r = 0; r < session.screen.cursor_row(); ++r) {
        const std::string row = session.screen.row(r);
        shown += row + std::string(width - character_count(row, utf8), ' ');
      }
      shown.erase(shown.find_last_not_of(' ') + 1);
      std::string text = std::string(prompt) + session.editor.line();
      text.erase(text.find_last_not_of(' ') + 1);
      EXPECT_EQ(shown, text);
    }
  }
}

}  // namespace
}  // namespace console
