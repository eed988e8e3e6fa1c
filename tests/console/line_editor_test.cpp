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
       "4", 1},                             // Ctrl-L keeps the line
      {"\xe9\xff\x80", "\xe9\xff\x80", 3},  // bytes from 128 are stored as typed
      {"\xc3\xa9\x7f", "\xc3", 1},          // without UTF-8 every byte is a character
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
