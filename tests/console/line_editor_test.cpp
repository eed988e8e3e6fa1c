#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <span>
#include <string>

#include "console/key_decoder.h"
#include "console/keys_of.h"
#include "console/typed_characters.h"
#include "console/utf8.h"
#include "support/visible.h"

namespace console {
namespace {

using console::testing::acute;
using console::testing::cat;
using console::testing::e_acute;
using console::testing::keys_of;
using console::testing::left;
using console::testing::right;
using console::testing::wide;
using console::testing::wide2;
using support::visible;

struct Edited {
  std::string line;
  std::size_t cursor = 0;
  EditOutcome outcome = EditOutcome::editing;
};

// Types bytes into a fresh line; stops at the first key that ends the line.
Edited edit(LineEditor& editor, std::string_view bytes, bool utf8) {
  editor.start_line();
  EditOutcome outcome = EditOutcome::editing;
  for (const Key& key : keys_of(bytes, utf8)) {
    outcome = editor.apply(key);
    if (outcome != EditOutcome::editing && outcome != EditOutcome::clear_screen) {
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

// Bytes typed into a fresh line, and the line and cursor they leave; the line goes on.
struct Typed {
  std::string bytes;
  std::string line;
  std::size_t cursor;
};

void expect_typed(std::span<const Typed> cases, bool utf8) {
  for (const Typed& c : cases) {
    SCOPED_TRACE(visible(c.bytes) + (utf8 ? ", UTF-8" : ""));
    const Edited got = edit(c.bytes, utf8);
    EXPECT_EQ(got.line, c.line);
    EXPECT_EQ(got.cursor, c.cursor);
    EXPECT_EQ(got.outcome, EditOutcome::editing);
  }
}

TEST(LineEditor, EditingKeys) {
  const Typed cases[] = {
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
      {"ab\x02\t", "a       b", 8},                      // counted at the cursor
      {"a\x07\x16\x1c\x1b[1;5C\x1b[2~\x1bxb", "ab", 2},  // ignored keys change nothing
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
  expect_typed(cases, false);
}

TEST(LineEditor, Utf8CharacterIsOneStep) {
  const Typed cases[] = {
      {"\xc3\xa9\x7f", "", 0},
      {"a\xc3\xa9\x02", "a\xc3\xa9", 1},
      {"\xe2\x82\xacx\x01\x06", "\xe2\x82\xacx", 3},
      {"\xf0\x9f\x99\x82\x01\x04", "", 0},
      {"\xc3\xa9\t", "\xc3\xa9       ", 9},  // the Tab counts é as one column
      {"a\xc3\xa9 b\x02\x02\x17", " b", 0},  // Ctrl-W takes a multi-byte word
      {"\xff\xa9\x7f", "\xff", 1},           // malformed bytes stay one step each
      {"\xe0\x80\x80\x7f", "\xe0\x80", 2},   // an overlong form is malformed bytes
  };
  expect_typed(cases, true);
}

// A line with the cursor at a byte offset, reached by Home and Right.
void place(LineEditor& editor, std::string_view line, std::size_t cursor) {
  editor.start_line();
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
      // Alt-t: the word before the cursor dragged past the one after it
      {"abc def", 5, K::transpose_words, "def abc", 7},
      {"abc def", 4, K::transpose_words, "def abc", 7},
      {"abc def", 3, K::transpose_words, "def abc", 7},
      {"abc def", 7, K::transpose_words, "def abc", 7},  // at the end: the last two
      {"abc def  ", 9, K::transpose_words, "def abc  ", 7},
      {"4.7k 1k", 7, K::transpose_words, "4.1k 7k", 7},  // the point and blank stay
      {"a, b c", 2, K::transpose_words, "b, a c", 4},
      {"abc def", 1, K::transpose_words, "abc def", 1},  // no word before this one
      {"abc def", 0, K::transpose_words, "abc def", 0},
      {"  abc", 5, K::transpose_words, "  abc", 5},
      {"abc", 3, K::transpose_words, "abc", 3},
      {"", 0, K::transpose_words, "", 0},
      {"x " + ete, 7, K::transpose_words, ete + " x", 7},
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
  const Typed cases[] = {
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
      // A kill that removes nothing neither joins the kills around it nor breaks their run.
      {"ab \x17"
       "cd\x0b\x17\x19",
       "cd", 2},
      {"A\x0b\x15x\x15\x19\x1by", "A", 1},  // the kill before the empty one is still there
      {"abc def\x17\x0b\x17\x19", "abc def", 7},
      {"abc def\x17\x0b\x0b\x15\x19", "abc def", 7},
  };
  expect_typed(cases, false);
  const Typed utf8_cases[] = {
      // Multi-byte letters come back whole.
      {"\xc3\xa9t\xc3\xa9\x1b\x7f\x19\x19", "\xc3\xa9t\xc3\xa9\xc3\xa9t\xc3\xa9", 10},
  };
  expect_typed(utf8_cases, true);
}

TEST(LineEditor, CtrlTSwapsTheCharactersAroundTheCursor) {
  const Typed cases[] = {
      {"4.k7\x02\x14", "4.7k", 4},          // the one before the cursor goes past the one under it
      {"47.k\x01\x06\x06\x14", "4.7k", 3},  // the cursor follows it
      {"4.k7\x14", "4.7k", 4},              // at the end: the last two
      {"4.k7\x14\x14", "4.k7", 4},          // and again swaps them back
      {"4k\x01\x14", "4k", 0},              // at the start: nothing
      {"k\x14", "k", 1},                    // one character: nothing
      {"\x14", "", 0},
      {"abc\x02\x02\x14\x14", "bca", 3},  // a character dragged along
  };
  expect_typed(cases, false);
  const std::string e_with_acute = cat({"e", acute});
  const Typed utf8_cases[] = {
      // Whole screen characters: a wide one, a multi-byte one, a base with its mark.
      {cat({"1", wide, "\x14"}), cat({wide, "1"}), 4},
      {cat({e_acute, "k\x02\x14"}), cat({"k", e_acute}), 3},
      {cat({"k", e_with_acute, "\x14"}), cat({e_with_acute, "k"}), 4},
  };
  expect_typed(utf8_cases, true);
}

TEST(LineEditor, UndoStepsBackToTheLineAsBegun) {
  const Typed cases[] = {
      {"4.7k\x1f", "", 0},             // characters typed in a run are one step
      {"4.7k\x7f\x1f", "4.7k", 4},     // Backspace
      {"4.7k\x7f\x7f\x1f", "4.7", 3},  // one step for each key
      {"4.7k\x7f\x7f\x1f\x1f", "4.7k", 4},
      {"4.7k\x7f\x7f\x1f\x1f\x1f", "", 0},      // and then the run
      {"4.7k\x7f\x7f\x1f\x1f\x1f\x1f", "", 0},  // nothing more to undo
      {"\x1f", "", 0},
      {"4.7k\x02\x02\x15\x1f", "4.7k", 2},  // the cursor goes back to where it was
      {"4.7k\x01\x0b\x1f", "4.7k", 0},
      {"47k\x02\x02.\x1f", "47k", 1},  // a run begins afresh after a move
      {"4\x02.\x05k\x1f", ".4", 2},
      {"4\t5\x1f", "", 0},                      // a Tab is typing too
      {"4.k7\x14\x1f", "4.k7", 4},              // Ctrl-T
      {"ab\x17\x19\x19\x1f", "ab", 2},          // Ctrl-W, Ctrl-Y, Ctrl-Y
      {"ab\x17\x19\x19\x1f\x1f\x1f", "ab", 2},  // back past the yanks and the kill
      {"4.7k\x7f\x18\x15", "4.7k", 4},          // Ctrl-X Ctrl-U is undo, not Ctrl-U
      {"4.7k\x18\x15\x18\x15", "", 0},
      {"4.7\x18k", "4.7k", 4},  // Ctrl-X before another key: the key alone
      {"4.7k\x18\x7f", "4.7", 3},
      {"4.7\x18\x1b[Dk", "4.k7", 3},
      // A yank is a step of its own, apart from the typing before and after it.
      {"ab\x1b\x7fx\x19\x1f", "x", 1},
      {"ab\x1b\x7fx\x19y\x1f", "xab", 3},
      {"ab\x1b\x7fx\x19y\x1f\x1f\x1f", "", 0},
  };
  expect_typed(cases, false);
  const Typed utf8_cases[] = {
      {cat({"a", e_acute, "\x7f\x1f"}), cat({"a", e_acute}), 3},
  };
  expect_typed(utf8_cases, true);
}

TEST(LineEditor, AltYTurnsTheKillRingRightAfterAYank) {
  const Typed cases[] = {
      {"one\x15two\x15\x19", "two", 3},
      {"one\x15two\x15\x19\x1by", "one", 3},       // the kill before in place of the one yanked
      {"one\x15two\x15\x19\x1by\x1bY", "two", 3},  // and round again from the oldest
      {"one\x15two\x15"
       "ab\x02\x19\x1by",
       "aoneb", 4},
      {"one\x15two\x15\x19\x1by x\x19", "one xone", 8},    // Ctrl-Y then yanks what it showed
      {"one\x15two\x15\x19\x1by\x15\x19\x1by", "two", 3},  // a kill starts from the newest
      {"one\x15two\x15x\x1by", "x", 1},                    // not after a yank: nothing
      {"one\x15two\x15\x19\x15x\x1by\x1by", "x", 1},       // nor after an Alt-y that did nothing
      {"ab\x15"
       "c\x19\x1by\x1by\x1by",
       "cab", 3},  // one kill: each Alt-y puts it back
      {"one\x15two\x15\x19\x02\x1by", "two", 2},
      {"\x19\x1by", "", 0},                       // nothing killed yet
      {"one\x15two\x15\x19\x1by\x1f", "two", 3},  // one step of undo
      {"one\x15two\x15\x19\x1by\x1f\x1f", "", 0},
  };
  expect_typed(cases, false);
  // In UTF-8 the text put in goes before a mark it finds there, and the cursor past the mark.
  const Typed utf8_cases[] = {
      {cat({"ab\x15", acute, "\x01\x19\x1by"}), cat({"ab", acute}), 4},
  };
  expect_typed(utf8_cases, true);
  // A yank that ended the line before is not one of the next line's.
  LineEditor editor(false, c_utf8_columns);
  static_cast<void>(edit(editor, "abcdef\x15\x19", false));
  const Edited next = edit(editor, "\x1by", false);
  EXPECT_EQ(next.line, "");
  EXPECT_EQ(next.cursor, 0U);
}

// Alt-u, Alt-l and Alt-c change the case from the cursor to the end of the word (or of the next
// one, from between words), and leave the cursor there; only ASCII letters change.
TEST(LineEditor, AltULAndCChangeTheCaseOfAWord) {
  const Typed cases[] = {
      {"abc def\x01\x1bu", "ABC def", 3},
      {"abc def\x01\x1bu\x1bu", "ABC DEF", 7},
      {"abc def\x02\x02\x1bu", "abc dEF", 7},  // from the cursor only
      {"ABC DEF\x01\x1bl", "abc DEF", 3},
      {"hELLO wORLD\x01\x1b"
       "c\x1b"
       "c",
       "Hello World", 11},
      {"abc  \x01\x1bU\x1bL\x1b"
       "C",
       "ABC  ", 5},  // upper case as lower; at the end nothing is left to change
      {"4.7k\x01\x1bu\x1bu", "4.7K", 4},  // words of letters and digits, as Alt-f's
      {"1abc\x01\x1b"
       "c",
       "1abc", 4},  // a digit is the word's first character
      {"x\x1bu", "x", 1},
      {"abc\x01\x1bu\x1f", "abc", 0},  // one step of undo
      {"ABC\x01\x1bu\x1f", "", 0},     // and none when nothing changed
  };
  expect_typed(cases, false);
  const Typed utf8_cases[] = {
      {"\xc3\xa9t\xc3\xa9\x01\x1bu", "\xc3\xa9T\xc3\xa9", 5},  // é is left as typed
      {"\xc3\xa9TE\x01\x1b"
       "c",
       "\xc3\xa9te", 4},
  };
  expect_typed(utf8_cases, true);
}

TEST(LineEditor, KillRingKeepsTheNewestTen) {
  std::string typed;
  for (int kill = 0; kill <= 10; ++kill) {
    typed += std::to_string(kill) + "\x15";
  }
  typed += "\x19";
  const std::string turn = "\x1by";
  struct Case {
    int turns;
    std::string line;
  };
  const Case cases[] = {{0, "10"}, {1, "9"}, {9, "1"}, {10, "10"}};  // 0 went with the 11th
  for (const Case& c : cases) {
    std::string bytes = typed;
    for (int i = 0; i < c.turns; ++i) {
      bytes += turn;
    }
    SCOPED_TRACE(c.turns);
    EXPECT_EQ(edit(bytes).line, c.line);
  }
}

TEST(LineEditor, KilledTextOutlastsTheLine) {
  LineEditor editor(false);
  edit(editor, "4.7k\x15\r", false);
  EXPECT_EQ(edit(editor, "\x19\r", false).line, "4.7k");
  EXPECT_EQ(edit(editor, "x\x19\r", false).line, "x4.7k");
}

TEST(LineEditor, WideCharactersAndMarksAreWholeSteps) {
  const std::string e_with_acute = cat({"e", acute});
  const Typed cases[] = {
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
  expect_typed(cases, true);
  const Typed byte_cases[] = {
      // Without UTF-8 the same bytes are characters of their own, one column each.
      {cat({wide, "\t\x7f\x7f\x7f\x7f\x7f\x7f"}), "\xe6\xbc", 2},
  };
  expect_typed(byte_cases, false);
}

// A Tab counts the columns on from the last Tab's blanks rather than from the line's start.
// Whatever edits come between, each Tab must still insert from one to eight blanks and leave
// the cursor on a multiple of eight columns as the whole line before it counts them.
TEST(LineEditor, TabsAfterAnyEditsEndOnATabStop) {
  const std::string_view pieces[] = {
      "\t",   "\t",   "\t",       "a",    " ",    "4.7k",  wide,    acute,  e_acute,
      "\xc2", "\x80", "\xc2\x85", left,   right,  "\x01",  "\x05",  "\x7f", "\x1b[3~",
      "\x1f", "\x14", "\x0b",     "\x19", "\x17", "\x1bt", "\x1by",
  };
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed gives the same edits every run
  std::mt19937 random(2026);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  for (const bool utf8 : {true, false}) {
    LineEditor editor(utf8, c_utf8_columns);
    for (int trial = 0; trial < 300; ++trial) {
      editor.start_line();
      std::string typed;
      for (int step = 0; step < 80; ++step) {
        const std::string_view piece = pieces[pick(random)];
        typed += piece;
        for (const Key& key : keys_of(piece, utf8)) {
          const std::size_t before = editor.line().size();
          ASSERT_EQ(editor.apply(key), EditOutcome::editing) << visible(typed);
          ASSERT_LE(editor.cursor(), editor.line().size()) << visible(typed);
          if (key.kind != KeyKind::tab) {
            continue;
          }
          const std::size_t blanks = editor.line().size() - before;
          const std::size_t columns =
              screen_columns(editor.line().view().substr(0, editor.cursor()), utf8, c_utf8_columns);
          ASSERT_TRUE(blanks >= 1 && blanks <= 8 && columns % 8 == 0)
              << visible(typed) << (utf8 ? ", UTF-8: " : ": ") << blanks << " blanks, " << columns
              << " columns";
        }
      }
    }
  }
}

TEST(LineEditor, KeysThatEndTheLine) {
  struct Case {
    std::string bytes;
    EditOutcome outcome;
    std::string line;
  };
  const Case cases[] = {
      {"4.7\r", EditOutcome::line_ended, "4.7"},
      {"4.7\n", EditOutcome::line_ended, "4.7"},
      {"\r", EditOutcome::line_ended, ""},
      {"\x04", EditOutcome::end_of_input, ""},
      {"4\x7f\x04", EditOutcome::end_of_input, ""},  // empty again, so Ctrl-D ends the input
      {"4.7\x04", EditOutcome::editing, "4.7"},      // not empty: Ctrl-D deletes (nothing here)
      {" \x04", EditOutcome::editing, " "},
      {"4.7\x03", EditOutcome::interrupted, "4.7"},
      {"4.7\x1a", EditOutcome::suspend, "4.7"},
      {"4.7\x0c", EditOutcome::clear_screen, "4.7"},  // the line goes on, on a cleared screen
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
  // Alt-< and Alt->: the oldest line, and the line being typed.
  const Case first_and_last[] = {
      {"\x1b<", "1"},
      {"\x1b<\x1b<", "1"},
      {"4.7\x1b<\x1b>", "4.7"},
      {std::string(up) + "\x1b>", ""},
      {"\x1b>", ""},
      {"\x1b<" + std::string(down), "2"},
  };
  for (const Case& c : first_and_last) {
    SCOPED_TRACE(visible(c.bytes));
    const Edited got = edit(editor, c.bytes, false);
    EXPECT_EQ(got.line, c.line);
    EXPECT_EQ(got.cursor, c.line.size());
  }
  // Each line keeps its own steps while the line is typed, back to the line as recalled.
  const Case undo_cases[] = {
      {std::string(up) + "\x7f\x1f", "3"},
      {std::string(up) + "\x7f\x7f\x1f\x1f\x1f", "3"},
      {"45" + std::string(up) + "x" + std::string(down) + "\x1f", ""},
      {"45" + std::string(up) + "x" + std::string(down) + std::string(up) + "\x1f", "3"},
      {"45" + std::string(up) + "\x1f" + std::string(down), "45"},
  };
  for (const Case& c : undo_cases) {
    SCOPED_TRACE(visible(c.bytes));
    EXPECT_EQ(edit(editor, c.bytes, false).line, c.line);
  }
  // The edits above did not change the history itself.
  EXPECT_EQ(edit(editor, std::string(up) + std::string(up), false).line, "2");
  EXPECT_EQ(edit(editor, std::string(up), false).line, "3");
}

TEST(LineEditor, CtrlRAndCtrlSSearchTheHistory) {
  LineEditor editor(false);
  for (const std::string_view typed : {"4.7k\r", "220\r", "4.7M\r", "1k\r"}) {
    edit(editor, typed, false);
    editor.remember_line();
  }
  const std::string back = "(reverse-i-search)`";
  const std::string forward = "(i-search)`";
  const std::string failed = "(failed reverse-i-search)`";
  struct Case {
    std::string bytes;
    std::string line;
    std::size_t cursor;
    std::string prompt;  // empty once the search is over
    EditOutcome outcome = EditOutcome::editing;
  };
  const Case cases[] = {
      {"\x12", "", 0, back + "': "},
      {"\x12"
       "4",
       "4.7M", 0, back + "4': "},  // the newest line that holds it
      {"\x12"
       "7",
       "4.7M", 2, back + "7': "},  // the cursor on the match
      {"\x12"
       "4.7k",
       "4.7k", 0, back + "4.7k': "},
      {"\x12"
       "4\x12",
       "4.7k", 0, back + "4': "},  // Ctrl-R again: the next match back
      {"\x12"
       "2\x12",
       "220", 0, back + "2': "},  // which may be in the same line
      {"\x12"
       "4\x12\x12",
       "4.7k", 0, failed + "4': "},  // none older: the last stays
      {"\x12"
       "4\x12\x13",
       "4.7M", 0, forward + "4': "},  // Ctrl-S: the next match forward
      {"\x12"
       "x",
       "", 0, failed + "x': "},
      {"\x12"
       "x\x7f",
       "", 0, back + "': "},  // Backspace takes back the last step
      {"\x12"
       "4\x12\x7f",
       "4.7M", 0, back + "4': "},
      {"\x12"
       "4\x12\x7f\x7f\x7f",
       "", 0, back + "': "},
      {"4.7\x12"
       "4",
       "4.7", 0, back + "4': "},  // the line being typed is searched first
      {"\x1b[A\x12"
       "4",
       "4.7M", 0, back + "4': "},  // from a recalled line, back from it
      {"\x13"
       "22",
       "", 0, "(failed i-search)`22': "},  // nothing newer than the line typed
      {"\x1b<\x13"
       "22",
       "220", 0, forward + "22': "},
      {"\x12"
       "22\x0c",
       "220", 0, back + "22': ", EditOutcome::clear_screen},
      // Enter ends the line with the line found; Ctrl-G goes back to the line as it was.
      {"\x12"
       "22\r",
       "220", 0, "", EditOutcome::line_ended},
      {"\x12"
       "x\r",
       "", 0, "", EditOutcome::line_ended},
      {"9\x12"
       "22\x07",
       "9", 1, ""},
      {"\x1b[A\x1b[D\x12"
       "22\x07",
       "1k", 1, ""},
      // Any other key ends the search on the line found, then makes its own edit.
      {"\x12"
       "22\x05",
       "220", 3, ""},
      {"\x12"
       "22\x05"
       "0",
       "2200", 4, ""},
      {"\x12"
       "20\x1b[C",
       "220", 2, ""},
      {"\x12"
       "7\x01\x0b",
       "", 0, ""},
      {"\x12"
       "7\x1b[A",
       "220", 3, ""},  // Up from the line found
      // Ctrl-W adds the rest of the word after the match, or its next character; Ctrl-Y the
      // rest of the line. Backspace takes either back.
      {"\x12"
       "4\x17",
       "4.7M", 0, back + "4.': "},
      {"\x12"
       "4\x17\x17",
       "4.7M", 0, back + "4.7M': "},
      {"\x12"
       "4\x17\x17\x7f",
       "4.7M", 0, back + "4.': "},
      {"\x12"
       "2\x19",
       "220", 1, back + "20': "},
      {"\x12"
       "4\x19\x19",
       "4.7M", 0, back + "4.7M': "},  // nothing more after the match
      {"\x12\x17", "", 0, back + "': "},
      {"\x12"
       "x\x17\x19",
       "", 0, failed + "x': "},
      {"\x12"
       "4\x17\x17\r",
       "4.7M", 0, "", EditOutcome::line_ended},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.bytes));
    const Edited got = edit(editor, c.bytes, false);
    EXPECT_EQ(got.line, c.line);
    EXPECT_EQ(got.cursor, c.cursor);
    EXPECT_EQ(got.outcome, c.outcome);
    EXPECT_EQ(editor.searching(), !c.prompt.empty());
    if (editor.searching()) {
      EXPECT_EQ(editor.search_prompt(), c.prompt);
    }
  }
  // Escape alone, as the reader makes it, goes back as Ctrl-G does; outside a search it does
  // nothing.
  edit(editor,
       "9\x12"
       "22",
       false);
  EXPECT_EQ(editor.apply(Key{KeyKind::escape, {}}), EditOutcome::editing);
  EXPECT_FALSE(editor.searching());
  EXPECT_EQ(editor.line(), "9");
  EXPECT_EQ(editor.apply(Key{KeyKind::escape, {}}), EditOutcome::editing);
  EXPECT_EQ(editor.line(), "9");
  // Right at the start of a search, Ctrl-R searches again for what the last search looked for.
  edit(editor,
       "\x12"
       "4.\r",
       false);
  EXPECT_EQ(edit(editor, "\x12\x12", false).line, "4.7M");
  EXPECT_EQ(editor.search_prompt(), back + "4.': ");
  // The search changed no line of the history.
  EXPECT_EQ(edit(editor, "\x1b<", false).line, "4.7k");
  EXPECT_EQ(edit(editor, std::string("\x1b[A") + "\x1b[A", false).line, "4.7M");
}

// The drawing lays out again only what take_unchanged_prefix leaves out, so every edit must
// lower it to where the line first changed, and nothing else may.
TEST(LineEditor, UnchangedPrefixEndsWhereTheLineFirstChanged) {
  struct Case {
    std::string before;  // typed, then the prefix taken
    std::string keys;    // typed after that
    std::size_t unchanged;
  };
  const Case cases[] = {
      {"4.7", "k", 3},                         // typing at the end
      {"4.7", cat({left, left}), 3},           // cursor moves change nothing
      {"4.7", "\x7f", 2},                      // Backspace
      {"4.7k", "\x01x", 0},                    // insert at the start
      {"4.7k", cat({left, "\x0b"}), 3},        // Ctrl-K
      {"4.7k", cat({left, left, "\x15"}), 0},  // Ctrl-U
      {"ab cd", "\x17\x19", 3},                // Ctrl-W, then Ctrl-Y puts it back: changed from 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.before) + " then " + visible(c.keys));
    LineEditor editor(false, c_utf8_columns);
    edit(editor, c.before, false);
    EXPECT_EQ(editor.take_unchanged_prefix(), 0U) << "a fresh line is all new";
    for (const Key& key : keys_of(c.keys, false)) {
      editor.apply(key);
    }
    EXPECT_EQ(editor.take_unchanged_prefix(), c.unchanged);
    EXPECT_EQ(editor.take_unchanged_prefix(), editor.line().size()) << "nothing since";
  }
  // A recalled line replaces the whole line.
  LineEditor editor(false, c_utf8_columns);
  edit(editor, "4.7", false);
  editor.remember_line();
  edit(editor, "4.", false);
  static_cast<void>(editor.take_unchanged_prefix());
  for (const Key& key : keys_of("\x10", false)) {
    editor.apply(key);
  }
  EXPECT_EQ(editor.line(), "4.7");
  EXPECT_EQ(editor.take_unchanged_prefix(), 0U);
}

}  // namespace
}  // namespace console
