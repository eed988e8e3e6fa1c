// Keyboard bytes to keys: control keys, escape sequences of both cursor-key modes, broken
// sequences, and characters grouped by UTF-8 or not.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys_of.h"
#include "support/visible.h"

namespace console {
namespace {

using console::testing::feed;
using console::testing::keys_of;
using support::visible;

std::vector<KeyKind> kinds_of(std::string_view bytes, bool utf8 = false) {
  std::vector<KeyKind> kinds;
  for (const Key& key : keys_of(bytes, utf8)) {
    kinds.push_back(key.kind);
  }
  return kinds;
}

using K = KeyKind;

TEST(KeyDecoder, NamesTheKeys) {
  struct Case {
    std::string bytes;
    std::vector<KeyKind> kinds;
  };
  const Case cases[] = {
      {"\r", {K::enter}},
      {"\n", {K::enter}},
      {"\r\n", {K::enter}},  // CR LF from a paste is one line end
      {"\n\n", {K::enter, K::enter}},
      {"\r\r", {K::enter, K::enter}},
      {"\t", {K::tab}},
      {"\x7f\b", {K::backspace, K::backspace}},
      {"\x01\x02\x03\x04\x05\x06", {K::home, K::left, K::interrupt, K::ctrl_d, K::end, K::right}},
      {"\x0b\x0c\x0e\x10\x15\x17\x1a",
       {K::kill_to_end, K::clear_screen, K::newer, K::older, K::kill_to_start, K::delete_word,
        K::suspend}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {K::older, K::newer, K::right, K::left}},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", {K::older, K::newer, K::right, K::left}},
      {"\x1b[H\x1b[F\x1bOH\x1bOF", {K::home, K::end, K::home, K::end}},
      {"\x1b[1~\x1b[7~\x1b[4~\x1b[8~", {K::home, K::home, K::end, K::end}},
      {"\x1b[3~", {K::delete_under}},
      {"\x1b[1;5C\x1b[3;5~\x1b[2~\x1b[15~",
       {K::word_right, K::delete_under, K::ignored, K::ignored}},
      {"\x1b[200~\x1b[201~\x1b[202~", {K::paste_start, K::paste_end, K::ignored}},
      {"\x1bx", {K::ignored}},                     // Alt-x
      {"\x1b\r", {K::enter}},                      // Escape, then Enter on its own
      {"\x1b\x1b[A", {K::older}},                  // a lone Escape before a sequence
      {"\x1b[1\x03", {K::ignored, K::interrupt}},  // a broken sequence does not eat Ctrl-C
      {"\x1bO\r", {K::ignored, K::enter}},         // nor Enter
      {"\x19", {K::yank}},
      {"\x14", {K::transpose_chars}},
      {"\x1f\x18\x15", {K::undo, K::undo}},
      {"\x18\x18\x15", {K::ignored, K::undo}},  // Ctrl-X before Ctrl-X starts the pair again
      {"\x18"
       "a\x18\r",
       {K::ignored, K::insert, K::ignored, K::enter}},
      {"\x18\x1b[A", {K::ignored, K::older}},
      {"\x12\x13\x07", {K::search_older, K::search_newer, K::abort}},
      {std::string("\0\x16\x1c", 3), {K::ignored, K::ignored, K::ignored}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.bytes));
    EXPECT_EQ(kinds_of(c.bytes), c.kinds);
  }
}

// The namer names keys with their modifiers and chooses no edit: that is the key table's.
TEST(KeyNamer, NamesKeysWithTheirModifiers) {
  using N = KeyName;
  const NamedKey plain{};
  const auto named = [](KeyName name, Modifiers modifiers = {}) {
    return NamedKey{name, 0, modifiers, {}};
  };
  const auto ascii = [](char letter, Modifiers modifiers) {
    return NamedKey{N::ascii, letter, modifiers, {}};
  };
  struct Case {
    std::string bytes;
    std::vector<NamedKey> keys;
  };
  const Case cases[] = {
      {"a\r\t\x7f",
       {NamedKey{N::character, 0, {}, "a"}, named(N::enter), named(N::tab), named(N::backspace)}},
      {"\x15\x1f\x18",
       {ascii('U', {.ctrl = true}), ascii('_', {.ctrl = true}), ascii('X', {.ctrl = true})}},
      {"\x1b"
       "b\x1b"
       "B\x1b\x7f",
       {ascii('b', {.alt = true}), ascii('B', {.alt = true}), named(N::backspace, {.alt = true})}},
      {"\x1b[1;5C\x1b[1;2D\x1bOc\x1b\x1b[A",
       {named(N::right, {.ctrl = true}), named(N::left, {.shift = true}),
        named(N::right, {.ctrl = true}), named(N::up, {.alt = true})}},
      {"\x1b[3;5~\x1b[7$\x1b[200~",
       {named(N::delete_key, {.ctrl = true}), named(N::home, {.shift = true}),
        named(N::paste_start)}},
      {"\x1b[12;40R", {NamedKey{N::cursor_report, 0, {}, "12;40"}}},
      {"\x1b[2~\x1b[-1;5R\x1b\x1bx",
       {plain, plain, named(N::escape, {.alt = true}), NamedKey{N::character, 0, {}, "x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.bytes));
    KeyNamer namer(false);
    Sequence<NamedKey> keys;
    for (const char b : c.bytes) {
      namer.feed(b, keys);
    }
    EXPECT_EQ(std::vector<NamedKey>(keys.begin(), keys.end()), c.keys);
  }
}

TEST(KeyDecoder, LoneEscapeIsTakenOnlyWhenAsked) {
  KeyDecoder decoder(false);
  Sequence<Key> keys;
  decoder.feed('\x1b', keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_TRUE(decoder.holds_lone_escape());
  EXPECT_TRUE(decoder.take_lone_escape());
  EXPECT_FALSE(decoder.take_lone_escape());  // forgotten: what follows is read afresh
  decoder.feed('[', keys);
  ASSERT_EQ(keys.size(), 1U);
  EXPECT_EQ(keys[0], (Key{K::insert, "["}));
  // Within a sequence, after ESC ESC, or in the middle of nothing, there is no lone ESC.
  for (const std::string_view bytes : {"\x1b[", "\x1bO", "\x1b\x1b", "a"}) {
    SCOPED_TRACE(visible(bytes));
    KeyDecoder fresh(false);
    for (const char b : bytes) {
      fresh.feed(b, keys);
    }
    EXPECT_FALSE(fresh.holds_lone_escape());
    EXPECT_FALSE(fresh.take_lone_escape());
  }
}

// What the terminals send, from their terminfo entries (infocmp -1 -x) and, where terminfo has
// no name for a key, from what the terminal is known to send. Cursor keys come in both modes:
// ESC [ A in normal mode, ESC O A in application mode.
struct Sent {
  const char* terminal;
  const char* key;
  std::string bytes;
  KeyKind kind;
};

const Sent sent_by_terminals[] = {
    // xterm, and tmux, which passes on xterm's modified keys
    {"xterm", "Up", "\x1b[A", K::older},
    {"xterm", "Down", "\x1b[B", K::newer},
    {"xterm", "Right", "\x1b[C", K::right},
    {"xterm", "Left", "\x1b[D", K::left},
    {"xterm", "Up (application)", "\x1bOA", K::older},
    {"xterm", "Down (application)", "\x1bOB", K::newer},
    {"xterm", "Right (application)", "\x1bOC", K::right},
    {"xterm", "Left (application)", "\x1bOD", K::left},
    {"xterm", "Home", "\x1b[H", K::home},
    {"xterm", "End", "\x1b[F", K::end},
    {"xterm", "Home (application)", "\x1bOH", K::home},
    {"xterm", "End (application)", "\x1bOF", K::end},
    {"xterm", "Insert", "\x1b[2~", K::ignored},
    {"xterm", "Delete", "\x1b[3~", K::delete_under},
    {"xterm", "Page Up", "\x1b[5~", K::ignored},
    {"xterm", "Page Down", "\x1b[6~", K::ignored},
    {"xterm", "F1", "\x1bOP", K::ignored},
    {"xterm", "F2", "\x1bOQ", K::ignored},
    {"xterm", "F3", "\x1bOR", K::ignored},
    {"xterm", "F4", "\x1bOS", K::ignored},
    {"xterm", "F5", "\x1b[15~", K::ignored},
    {"xterm", "F6", "\x1b[17~", K::ignored},
    {"xterm", "F7", "\x1b[18~", K::ignored},
    {"xterm", "F8", "\x1b[19~", K::ignored},
    {"xterm", "F9", "\x1b[20~", K::ignored},
    {"xterm", "F10", "\x1b[21~", K::ignored},
    {"xterm", "F11", "\x1b[23~", K::ignored},
    {"xterm", "F12", "\x1b[24~", K::ignored},
    {"xterm", "Shift-Up", "\x1b[1;2A", K::older},
    {"xterm", "Shift-Down", "\x1b[1;2B", K::newer},
    {"xterm", "Shift-Right", "\x1b[1;2C", K::right},
    {"xterm", "Shift-Left", "\x1b[1;2D", K::left},
    {"xterm", "Shift-Home", "\x1b[1;2H", K::home},
    {"xterm", "Shift-End", "\x1b[1;2F", K::end},
    {"xterm", "Shift-Insert", "\x1b[2;2~", K::ignored},
    {"xterm", "Shift-Delete", "\x1b[3;2~", K::delete_under},
    {"xterm", "Shift-Page Up", "\x1b[5;2~", K::ignored},
    {"xterm", "Shift-Page Down", "\x1b[6;2~", K::ignored},
    {"xterm", "Shift-F1", "\x1b[1;2P", K::ignored},
    {"xterm", "Shift-F5", "\x1b[15;2~", K::ignored},
    {"xterm", "Alt-Up", "\x1b[1;3A", K::older},
    {"xterm", "Alt-Right", "\x1b[1;3C", K::word_right},
    {"xterm", "Alt-Left", "\x1b[1;3D", K::word_left},
    {"xterm", "Alt-Home", "\x1b[1;3H", K::home},
    {"xterm", "Alt-End", "\x1b[1;3F", K::end},
    {"xterm", "Alt-Delete", "\x1b[3;3~", K::delete_under},
    {"xterm", "Alt-F4", "\x1b[1;3S", K::ignored},
    {"xterm", "Shift-Alt-Right", "\x1b[1;4C", K::word_right},
    {"xterm", "Shift-Alt-Left", "\x1b[1;4D", K::word_left},
    {"xterm", "Ctrl-Up", "\x1b[1;5A", K::older},
    {"xterm", "Ctrl-Down", "\x1b[1;5B", K::newer},
    {"xterm", "Ctrl-Right", "\x1b[1;5C", K::word_right},
    {"xterm", "Ctrl-Left", "\x1b[1;5D", K::word_left},
    {"xterm", "Ctrl-Home", "\x1b[1;5H", K::home},
    {"xterm", "Ctrl-End", "\x1b[1;5F", K::end},
    {"xterm", "Ctrl-Delete", "\x1b[3;5~", K::delete_under},
    {"xterm", "Ctrl-Page Up", "\x1b[5;5~", K::ignored},
    {"xterm", "Ctrl-F1", "\x1b[1;5P", K::ignored},
    {"xterm", "Ctrl-F12", "\x1b[24;5~", K::ignored},
    {"xterm", "Shift-Ctrl-Right", "\x1b[1;6C", K::word_right},
    {"xterm", "Shift-Ctrl-Left", "\x1b[1;6D", K::word_left},
    {"xterm", "Alt-Ctrl-Left", "\x1b[1;7D", K::word_left},
    {"xterm", "Shift-Alt-Ctrl-Home", "\x1b[1;8H", K::home},
    {"xterm", "Meta-Left", "\x1b[1;9D", K::word_left},
    {"xterm", "Shift-Tab", "\x1b[Z", K::ignored},
    {"xterm", "keypad Enter (application)", "\x1bOM", K::ignored},
    {"xterm", "keypad 5 (application)", "\x1bOE", K::ignored},
    {"xterm", "keypad 5", "\x1b[E", K::ignored},
    {"xterm", "paste start", "\x1b[200~", K::paste_start},
    {"xterm", "paste end", "\x1b[201~", K::paste_end},
    {"xterm", "focus in", "\x1b[I", K::ignored},
    {"xterm", "Alt-b",
     "\x1b"
     "b",
     K::word_left},
    {"xterm", "Alt-f",
     "\x1b"
     "f",
     K::word_right},
    {"xterm", "Alt-d",
     "\x1b"
     "d",
     K::kill_word_after},
    {"xterm", "Alt-Backspace", "\x1b\x7f", K::kill_word_before},
    {"xterm", "Alt-x", "\x1bx", K::ignored},
    {"tmux", "Home", "\x1b[1~", K::home},
    {"tmux", "End", "\x1b[4~", K::end},
    {"tmux", "Ctrl-Right", "\x1b[1;5C", K::word_right},
    {"tmux", "Shift-End", "\x1b[1;2F", K::end},
    // rxvt and urxvt
    {"rxvt", "Home", "\x1b[7~", K::home},
    {"rxvt", "End", "\x1b[8~", K::end},
    {"rxvt", "Find", "\x1b[1~", K::home},
    {"rxvt", "Insert", "\x1b[2~", K::ignored},
    {"rxvt", "Delete", "\x1b[3~", K::delete_under},
    {"rxvt", "Page Up", "\x1b[5~", K::ignored},
    {"rxvt", "Page Down", "\x1b[6~", K::ignored},
    {"rxvt", "F1", "\x1b[11~", K::ignored},
    {"rxvt", "F2", "\x1b[12~", K::ignored},
    {"rxvt", "F3", "\x1b[13~", K::ignored},
    {"rxvt", "F4", "\x1b[14~", K::ignored},
    {"rxvt", "F5", "\x1b[15~", K::ignored},
    {"rxvt", "F11", "\x1b[23~", K::ignored},
    {"rxvt", "F12", "\x1b[24~", K::ignored},
    {"rxvt", "Shift-F3", "\x1b[25~", K::ignored},
    {"rxvt", "Shift-F11", "\x1b[23$", K::ignored},
    {"rxvt", "Ctrl-F1", "\x1b[11^", K::ignored},
    {"rxvt", "Shift-Ctrl-F1", "\x1b[11@", K::ignored},
    {"rxvt", "Shift-Up", "\x1b[a", K::older},
    {"rxvt", "Shift-Down", "\x1b[b", K::newer},
    {"rxvt", "Shift-Right", "\x1b[c", K::right},
    {"rxvt", "Shift-Left", "\x1b[d", K::left},
    {"rxvt", "Ctrl-Up", "\x1bOa", K::older},
    {"rxvt", "Ctrl-Down", "\x1bOb", K::newer},
    {"rxvt", "Ctrl-Right", "\x1bOc", K::word_right},
    {"rxvt", "Ctrl-Left", "\x1bOd", K::word_left},
    {"rxvt", "Alt-Right", "\x1b\x1b[C", K::word_right},
    {"rxvt", "Alt-Left", "\x1b\x1b[D", K::word_left},
    {"rxvt", "Alt-Up", "\x1b\x1b[A", K::older},
    {"rxvt", "Alt-Shift-Left", "\x1b\x1b[d", K::word_left},
    {"rxvt", "Alt-Ctrl-Right", "\x1b\x1bOc", K::word_right},
    {"rxvt", "Alt-Home", "\x1b\x1b[7~", K::home},
    {"rxvt", "Alt-Left (application)", "\x1b\x1bOD", K::word_left},
    {"rxvt", "Shift-Home", "\x1b[7$", K::home},
    {"rxvt", "Shift-End", "\x1b[8$", K::end},
    {"rxvt", "Shift-Delete", "\x1b[3$", K::delete_under},
    {"rxvt", "Shift-Insert", "\x1b[2$", K::ignored},
    {"rxvt", "Shift-Page Up", "\x1b[5$", K::ignored},
    {"rxvt", "Shift-Find", "\x1b[1$", K::home},
    {"rxvt", "Ctrl-Home", "\x1b[7^", K::home},
    {"rxvt", "Ctrl-End", "\x1b[8^", K::end},
    {"rxvt", "Ctrl-Delete", "\x1b[3^", K::delete_under},
    {"rxvt", "Ctrl-Page Down", "\x1b[6^", K::ignored},
    {"rxvt", "Shift-Ctrl-Home", "\x1b[7@", K::home},
    {"rxvt", "Shift-Ctrl-End", "\x1b[8@", K::end},
    {"rxvt", "Shift-Ctrl-Delete", "\x1b[3@", K::delete_under},
    {"rxvt", "Shift-Ctrl-Insert", "\x1b[2@", K::ignored},
    {"rxvt", "Shift-Tab", "\x1b[Z", K::ignored},
    // old rxvt and PuTTY put the modifier in place of the first parameter
    {"putty", "Ctrl-Right", "\x1b[5C", K::word_right},
    {"putty", "Ctrl-Left", "\x1b[5D", K::word_left},
    {"putty", "Ctrl-Up", "\x1b[5A", K::older},
    {"putty", "Shift-Left", "\x1b[2D", K::left},
    {"putty", "Ctrl-Right (application)", "\x1bO5C", K::word_right},
    {"putty", "Ctrl-Left (application)", "\x1bO5D", K::word_left},
    {"xterm", "Ctrl-Right (old application form)", "\x1bO1;5C", K::word_right},
    {"xterm", "Shift-Home (old application form)", "\x1bO2H", K::home},
    // the Linux console
    {"linux", "Up", "\x1b[A", K::older},
    {"linux", "Down", "\x1b[B", K::newer},
    {"linux", "Right", "\x1b[C", K::right},
    {"linux", "Left", "\x1b[D", K::left},
    {"linux", "Home", "\x1b[1~", K::home},
    {"linux", "End", "\x1b[4~", K::end},
    {"linux", "Insert", "\x1b[2~", K::ignored},
    {"linux", "Delete", "\x1b[3~", K::delete_under},
    {"linux", "Page Up", "\x1b[5~", K::ignored},
    {"linux", "Page Down", "\x1b[6~", K::ignored},
    {"linux", "F1", "\x1b[[A", K::ignored},
    {"linux", "F2", "\x1b[[B", K::ignored},
    {"linux", "F3", "\x1b[[C", K::ignored},
    {"linux", "F4", "\x1b[[D", K::ignored},
    {"linux", "F5", "\x1b[[E", K::ignored},
    {"linux", "F6", "\x1b[17~", K::ignored},
    {"linux", "F10", "\x1b[21~", K::ignored},
    {"linux", "F12", "\x1b[24~", K::ignored},
    {"linux", "Shift-F1", "\x1b[25~", K::ignored},
    {"linux", "Shift-F8", "\x1b[34~", K::ignored},
    {"linux", "keypad 5", "\x1b[G", K::ignored},
    {"linux", "Shift-Tab", "\x1b\t", K::tab},  // Alt with Tab: the Tab alone
    // screen, which passes on the keys of the terminal it runs in
    {"screen", "Up (application)", "\x1bOA", K::older},
    {"screen", "Left (application)", "\x1bOD", K::left},
    {"screen", "Home", "\x1b[1~", K::home},
    {"screen", "End", "\x1b[4~", K::end},
    {"screen", "Delete", "\x1b[3~", K::delete_under},
    {"screen", "F1", "\x1bOP", K::ignored},
    {"screen", "F5", "\x1b[15~", K::ignored},
    // the VT220: Find and Select where other keyboards have Home and End
    {"vt220", "Up", "\x1b[A", K::older},
    {"vt220", "Left (application)", "\x1bOD", K::left},
    {"vt220", "Find", "\x1b[1~", K::home},
    {"vt220", "Insert Here", "\x1b[2~", K::ignored},
    {"vt220", "Remove", "\x1b[3~", K::delete_under},
    {"vt220", "Select", "\x1b[4~", K::end},
    {"vt220", "Prev Screen", "\x1b[5~", K::ignored},
    {"vt220", "Next Screen", "\x1b[6~", K::ignored},
    {"vt220", "PF1", "\x1bOP", K::ignored},
    {"vt220", "F6", "\x1b[17~", K::ignored},
    {"vt220", "F14", "\x1b[26~", K::ignored},
    {"vt220", "F20", "\x1b[34~", K::ignored},
    {"vt220", "Backspace", "\b", K::backspace},
    {"vt220", "Alt-Backspace", "\x1b\b", K::kill_word_before},
};

std::string name_of(const Sent& sent) {
  return std::string(sent.terminal) + " " + sent.key + ": " + visible(sent.bytes);
}

// Each sequence is one key, and the text typed after it all arrives.
TEST(KeyDecoder, KnowsWhatTheTerminalsSend) {
  const std::vector<Key> typed_after = {
      {K::insert, "4"}, {K::insert, "."}, {K::insert, "7"}, {K::insert, "k"}, {K::enter, ""}};
  for (const bool utf8 : {false, true}) {
    for (const Sent& sent : sent_by_terminals) {
      SCOPED_TRACE(name_of(sent) + (utf8 ? " (UTF-8)" : ""));
      std::vector<Key> expected = {Key{sent.kind, {}}};
      expected.insert(expected.end(), typed_after.begin(), typed_after.end());
      EXPECT_EQ(keys_of(sent.bytes + "4.7k\r", utf8), expected);
    }
  }
}

// The bytes of a sequence arrive one read at a time when the terminal is slow or far away: no
// byte before the last makes a key, and the last makes the sequence's key alone.
TEST(KeyDecoder, SequencesSplitByteByByteGiveTheSameKeys) {
  for (const Sent& sent : sent_by_terminals) {
    SCOPED_TRACE(name_of(sent));
    KeyDecoder decoder(true);
    for (std::size_t i = 0; i + 1 < sent.bytes.size(); ++i) {
      EXPECT_EQ(feed(decoder, sent.bytes[i]), std::vector<Key>{}) << "after byte " << i;
    }
    EXPECT_EQ(feed(decoder, sent.bytes.back()), (std::vector<Key>{Key{sent.kind, {}}}));
    // and the decoder is back to plain text
    EXPECT_EQ(feed(decoder, '4'), (std::vector<Key>{Key{K::insert, "4"}}));
  }
}

// A byte that cannot belong to the sequence ends it: the sequence is dropped as one ignored key,
// and the byte is a key of its own.
TEST(KeyDecoder, BrokenSequencesDoNotTakeTheKeysAfterThem) {
  const Key ignored{K::ignored, ""};
  const Key enter{K::enter, ""};
  const auto text = [](std::string_view bytes) {
    std::vector<Key> keys;
    for (const char b : bytes) {
      keys.push_back(Key{K::insert, Bytes(std::string_view(&b, 1))});
    }
    return keys;
  };
  const auto join = [](std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::string longest(32, ';');  // as many parameter bytes as a sequence may have
  struct Case {
    std::string bytes;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"\x1b[\r", {ignored, enter}},
      {"\x1b[1\x03", {ignored, Key{K::interrupt, ""}}},
      {"\x1b[1;5\x1b[A", {ignored, Key{K::older, ""}}},  // an ESC starts the next sequence
      {"\x1b[1\x7f", {ignored, Key{K::backspace, ""}}},
      {"\x1b[1\xc3\xa9", {ignored, Key{K::insert, "\xc3\xa9"}}},
      {"\x1b[1 \x80", {ignored, Key{K::insert, "\x80"}}},
      // `$` with no number is an intermediate; a parameter byte after one breaks the grammar,
      // and the sequence is ignored up to its final byte (k here)
      {"\x1b[$4.7k4", {ignored, Key{K::insert, "4"}}},
      {"\x1b[1;2$4.7k4", {ignored, Key{K::insert, "4"}}},
      {"\x1b[ 4.7k4", {ignored, Key{K::insert, "4"}}},
      {"\x1b[-1;5R4", {ignored, Key{K::insert, "4"}}},
      {"\x1b[!1;5R4", {ignored, Key{K::insert, "4"}}},
      {"\x1b[1 ;5R4", {ignored, Key{K::insert, "4"}}},
      {"\x1b[1; 5R4", {ignored, Key{K::insert, "4"}}},
      {"\x1b[1;5 R4", {ignored, Key{K::insert, "4"}}},  // an intermediate, then the final
      {"\x1b[- 1\r", {ignored, enter}},                 // a control byte still ends it, and counts
      {"\x1b[-1\x1b[A", {ignored, Key{K::older, ""}}},
      {"\x1b[[4.7k", join({ignored}, text("4.7k"))},  // the Linux console's F-keys take a letter
      {"\x1b[[\r", {ignored, enter}},
      {"\x1bO 4.7k", join({ignored}, text(" 4.7k"))},  // SS3 takes no intermediate bytes
      {"\x1bO1;\r", {ignored, enter}},
      {"\x1b\x1b"
       "b",
       {ignored, Key{K::insert, "b"}}},  // Alt with Escape, then b
      {"\x1b\x1b\x1b[A", {ignored, Key{K::older, ""}}},
      {"\x1b\x1b\r", {ignored, enter}},
      {"\x1b[" + longest + "~4", {ignored, Key{K::insert, "4"}}},
      {"\x1b[" + longest + ";C4", {ignored, Key{K::insert, "4"}}},  // one byte too many: no key
      {"\x1bO" + longest + ";C4", {ignored, Key{K::insert, "4"}}},
      {"\x1b[" + std::string(31, '0') + "7~", {Key{K::home, ""}}},  // a long way to say 7
      {"\x1b[" + std::string(40, '1') + "C", {ignored}},
      {"\x1b[1;5;3C\x1b[?1C\x1b[1:5C\x1b[>7~", {ignored, ignored, ignored, ignored}},
      {"\x1b[2;5C\x1b[1;5a\x1bO1c\x1b[1;2^\x1b[^", {ignored, ignored, ignored, ignored, ignored}},
      {"\x1b[1;99999999999999999999999C", {Key{K::word_right, ""}}},  // large stays large
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.bytes));
    EXPECT_EQ(keys_of(c.bytes, true), c.keys);
  }
}

// However long a control sequence is, it is taken whole and never leaks into the line; so are
// the control strings (DCS, SOS, OSC, PM, APC) up to their end. One with no end is cut off at
// the first byte that cannot belong, which then counts, or after 4096 bytes.
TEST(KeyDecoder, SequencesAndStringsAreDroppedWhole) {
  const Key ignored{K::ignored, ""};
  const Key four{K::insert, "4"};
  const std::string st = "\x1b\\";
  struct Case {
    std::string bytes;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"\x1b[" + std::string(63, '1') + "~4", {ignored, four}},
      {"\x1b[" + std::string(100000, '1') + "C4", {ignored, four}},
      {"\x1b[1" + std::string(100, ' ') + "q4", {ignored, four}},  // intermediates too
      {"\x1bO" + std::string(100, '5') + "A4", {ignored, four}},
      {"\x1b[" + std::string(40, '1') + "R4", {ignored, four}},  // no cursor report either
      {"\x1b[5z4\x1b[?2004h4\x1b[202~4", {ignored, four, ignored, four, ignored, four}},
      {"\x1b]0;title\x07"
       "4",
       {ignored, four}},                              // OSC ended by BEL, as xterm ends it
      {"\x1b]2;title" + st + "4", {ignored, four}},   // and by ST
      {"\x1bP1$r0m" + st + "4", {ignored, four}},     // DCS
      {"\x1b_Gi=1;OK" + st + "4", {ignored, four}},   // APC
      {"\x1b^private" + st + "4", {ignored, four}},   // PM
      {"\x1bXanything" + st + "4", {ignored, four}},  // SOS
      {"\x1b]0;\xc3\xa9t\xc3\xa9\x07"
       "4",
       {ignored, four}},  // bytes from 128, as in a title
      {"\x1b]0;a\x9c"
       "b\x07"
       "4",
       {ignored, four}},  // 0x9C is no ST here: only the 7-bit forms are read
      {"\x1b\x1b]0;t\x07"
       "4",
       {ignored, four}},                                // Alt before the string
      {"\x1b]0;t\x1b[D", {ignored, Key{K::left, ""}}},  // an ESC that starts no ST cuts it off
      {"\x1b]0;t\x1b\x1b[D", {ignored, Key{K::word_left, ""}}},  // Alt-Left
      {"\x1bPq\x1b"
       "b",
       {ignored, Key{K::word_left, ""}}},
      {"\x1b]0;t\r", {ignored, Key{K::enter, ""}}},  // and so does a control key, which counts
      {"\x1bPq\x03", {ignored, Key{K::interrupt, ""}}},
      {"\x1b_x\x7f", {ignored, Key{K::backspace, ""}}},
      {"\x1bX\t", {ignored, Key{K::tab, ""}}},
      {"\x1b]" + std::string(4096, 'a') + "\x07" + "4", {ignored, four}},
      {"\x1b]" + std::string(4097, 'a') + "4", {ignored, Key{K::insert, "a"}, four}},
  };
  for (const bool utf8 : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(visible(c.bytes.substr(0, 40)) + (utf8 ? " (UTF-8)" : ""));
      EXPECT_EQ(keys_of(c.bytes, utf8), c.keys);
    }
  }
}

// No terminal's keyboard sends the 8-bit controls: their bytes are typed text like the Latin-1
// letters, and so are the C1 code points in UTF-8. The drawing shows them as stand-ins.
TEST(KeyDecoder, EightBitControlsAreText) {
  const std::vector<Key> latin1 = keys_of(
      "\x9b"
      "7m\x9d\x90\xe9",
      false);
  const std::vector<Key> bytes = {{K::insert, "\x9b"}, {K::insert, "7"},    {K::insert, "m"},
                                  {K::insert, "\x9d"}, {K::insert, "\x90"}, {K::insert, "\xe9"}};
  EXPECT_EQ(latin1, bytes);
  const std::vector<Key> utf8 = keys_of(
      "\xc2\x9b"
      "A\x80",
      true);
  const std::vector<Key> characters = {
      {K::insert, "\xc2\x9b"}, {K::insert, "A"}, {K::insert, "\x80"}};
  EXPECT_EQ(utf8, characters);
}

TEST(KeyDecoder, AltWithAKey) {
  struct Case {
    std::string bytes;
    std::vector<KeyKind> kinds;
  };
  const Case cases[] = {
      {"\x1b"
       "b\x1b"
       "B",
       {K::word_left, K::word_left}},  // upper case too, as with Caps Lock
      {"\x1b"
       "f\x1b"
       "F",
       {K::word_right, K::word_right}},
      {"\x1b"
       "d\x1b"
       "D",
       {K::kill_word_after, K::kill_word_after}},
      {"\x1b\x7f\x1b\b", {K::kill_word_before, K::kill_word_before}},
      {"\x1by\x1bY", {K::yank_pop, K::yank_pop}},
      {"\x1bt\x1bT", {K::transpose_words, K::transpose_words}},
      {"\x1b<\x1b>", {K::oldest, K::newest}},
      {"\x1bu\x1bU\x1bl\x1bL\x1b"
       "c\x1b"
       "C",
       {K::upcase_word, K::upcase_word, K::downcase_word, K::downcase_word, K::capitalize_word,
        K::capitalize_word}},
      {"\x1b"
       "a\x1b"
       "1\x1b.\x1b ",
       {K::ignored, K::ignored, K::ignored, K::ignored}},
      {"\x1b\r\x1b\x03\x1b\x17\x1b\x19", {K::enter, K::interrupt, K::delete_word, K::yank}},
      {"\x1b\xc3\xa9", {K::insert}},  // Alt with a letter from 128 gives the letter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.bytes));
    EXPECT_EQ(kinds_of(c.bytes, true), c.kinds);
  }
}

// The terminal's answer to ESC [ 6 n comes among the keys: ESC [ row ; column R, with the two
// numbers kept for the reader. Other sequences ending in R are no answer.
TEST(KeyDecoder, CursorPositionReports) {
  const std::vector<Key> report = keys_of("\x1b[12;40R4", false);
  ASSERT_EQ(report.size(), 2U);
  EXPECT_EQ(report[0], (Key{K::cursor_report, "12;40"}));
  EXPECT_EQ(report[1], (Key{K::insert, "4"}));
  for (const std::string bytes : {"\x1b[R", "\x1b[12R", "\x1b[;5R", "\x1b[1;R", "\x1b[?1;2R",
                                  "\x1b\x1b[1;2R", "\x1b[1;2$R"}) {
    SCOPED_TRACE(visible(bytes));
    for (const Key& key : keys_of(bytes, false)) {
      EXPECT_NE(key.kind, K::cursor_report);
    }
  }
}

// Whatever came before, in whatever state it left the decoder, a control key still counts and
// the text typed after it all arrives; and no control byte ever goes into the line.
TEST(KeyDecoder, NoInputSwallowsTheKeysAfterIt) {
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed gives the same bytes every run
  std::mt19937 random(20260111);
  const std::string pieces[] = {"\x1b", "\x1b[", "\x1bO", "\x1b[[", "\x1b\x1b", "1",    ";",
                                "5",    "$",     "^",     "@",      " ",        "~",    "A",
                                "c",    "[",     "?",     "\xc3",   "\xa9",     "\xe2", "\x7f",
                                "\r",   "\n",    "\b",    "\x19",   "4.7k"};
  const std::vector<Key> after = {{K::interrupt, ""}, {K::insert, "4"}, {K::insert, "."},
                                  {K::insert, "7"},   {K::insert, "k"}, {K::enter, ""}};
  for (const bool utf8 : {false, true}) {
    for (int round = 0; round < 2000; ++round) {
      std::string junk;
      const auto count = random() % 12;
      for (std::size_t i = 0; i < count; ++i) {
        if (random() % 4 == 0) {
          junk += static_cast<char>(random() % 256);
        } else {
          junk += pieces[random() % std::size(pieces)];
        }
      }
      SCOPED_TRACE(visible(junk) + (utf8 ? " (UTF-8)" : ""));
      const std::vector<Key> keys = keys_of(junk + "\x03" + "4.7k\r", utf8);
      ASSERT_GE(keys.size(), after.size());
      ASSERT_EQ(
          std::vector<Key>(keys.end() - static_cast<std::ptrdiff_t>(after.size()), keys.end()),
          after);
      for (const Key& key : keys) {
        for (const char b : key.text) {
          const auto c = static_cast<unsigned char>(b);
          ASSERT_TRUE(c >= 32 && c != 127) << "a control byte in a key's text";
        }
        ASSERT_EQ(key.kind == K::insert, !key.text.empty());
      }
    }
  }
}

TEST(KeyDecoder, GroupsUtf8CharactersOnlyInUtf8Mode) {
  const std::vector<Key> utf8_keys = keys_of("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x99\x82", true);
  const std::vector<Key> expected = {{K::insert, "a"},
                                     {K::insert, "\xc3\xa9"},
                                     {K::insert, "\xe2\x82\xac"},
                                     {K::insert, "\xf0\x9f\x99\x82"}};
  EXPECT_EQ(utf8_keys, expected);

  const std::vector<Key> byte_keys = keys_of("\xc3\xa9\xff", false);
  const std::vector<Key> bytes = {{K::insert, "\xc3"}, {K::insert, "\xa9"}, {K::insert, "\xff"}};
  EXPECT_EQ(byte_keys, bytes);

  // A character cut short gives its bytes one by one, and the key that cut it still counts.
  const std::vector<Key> cut = keys_of("\xe2\x82\r", true);
  const std::vector<Key> cut_expected = {{K::insert, "\xe2"}, {K::insert, "\x82"}, {K::enter, ""}};
  EXPECT_EQ(cut, cut_expected);
}

}  // namespace
}  // namespace console
