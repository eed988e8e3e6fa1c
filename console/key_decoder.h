// Keyboard bytes to keys, kept free of I/O so that every sequence can be tested on plain values.
// A key may take several bytes (escape sequences, multi-byte characters), so a byte may
// complete no key yet, or two.
//
// Escape sequences are read by the ECMA-48 grammar, so that one the decoder has no key for is
// dropped whole instead of leaking its tail into the line:
//   CSI  ESC [, then parameter bytes 0x30-0x3F, then intermediate bytes 0x20-0x2F, then one
//        final byte 0x40-0x7E
//   SS3  ESC O, then parameter bytes 0x30-0x3F (some terminals put modifiers there), then one
//        final byte 0x40-0x7E
// with the exceptions terminals make to it:
//   ESC [ n $   rxvt: key n with Shift; `$` ends the sequence although it is an intermediate
//   ESC [ n ^   rxvt: key n with Ctrl
//   ESC [ n @   rxvt: key n with Shift and Ctrl
//   ESC [ [ x   the Linux console's F1-F5: exactly one byte 0x40-0x7E after ESC [ [
// Every byte that the grammar lets belong to the sequence is taken into it, however many there
// are; one with more than 32 parameter and intermediate bytes is no key of ours and is dropped
// whole, as is one of a final byte we have no key for. A parameter byte after an intermediate
// breaks the grammar: as terminals do, the sequence is then ignored up to its final byte, so that
// ESC [ - 1 ; 5 R types nothing. The first byte that cannot belong at all (a control byte, DEL,
// a byte from 128) ends the sequence, which is dropped as one ignored key, and is then read as a
// key of its own: ESC [ then Enter is still Enter.
//
// Control strings, which a terminal may answer a query with or a paste may carry, are dropped
// whole too: DCS ESC P, SOS ESC X, OSC ESC ], PM ESC ^ and APC ESC _, each up to its ST
// (ESC \), or BEL, which xterm ends an OSC with. A string holds any bytes but the controls and
// DEL. One that has no end is cut off at the first byte that cannot belong (a control key,
// which then counts, or an ESC that does not start ST, which starts what comes next), or after
// 4096 bytes, after which the bytes are read as keys again.
//
// Only the 7-bit forms are read. A terminal's keyboard sends no 8-bit control, and without UTF-8
// the bytes 0x80-0x9F are as much typed text as the Latin-1 letters from 0xA0, as are U+0080 to
// U+009F with it: stored as typed, and drawn on the screen as stand-ins (utf8.h).
//
// Sequences with a key, as xterm, rxvt/urxvt, the Linux console, screen, tmux and the VT220 send
// them in either cursor-key mode:
//   ESC [ A  ESC O A    Up      (B Down, C Right, D Left, H Home, F End)
//   ESC [ 1 ~  ESC [ 7 ~  Home;  ESC [ 4 ~  ESC [ 8 ~  End;  ESC [ 3 ~  Delete
//   ESC [ a  ESC [ b  ESC [ c  ESC [ d   rxvt's Shift-Up, -Down, -Right, -Left
//   ESC O a  ESC O b  ESC O c  ESC O d   rxvt's Ctrl-Up, -Down, -Right, -Left
// Modifiers come as xterm's second parameter (ESC [ 1 ; 5 C is Ctrl-Right: the number is one
// plus Shift 1, Alt 2, Ctrl 4, Meta 8), as the lone parameter of old rxvt and PuTTY (ESC [ 5 C,
// ESC O 5 C), by rxvt's finals above, or as an ESC before the whole sequence (Alt, as rxvt sends
// ESC ESC [ D). Ctrl, Alt or Meta with Left or Right is a word move; any other modifier leaves a
// key as it is (Shift-Left is Left, Ctrl-Home is Home, Ctrl-Up is Up, Ctrl-Delete is Delete).
// Every other sequence (Insert, Page Up and Down, function keys, keypad, pastes' markers) is an
// ignored key.
//
// ESC before a key that is no sequence is Alt with that key: Alt with a printable ASCII byte,
// Alt-Backspace (ESC DEL, ESC BS), or, before no sequence, ESC ESC (Alt with Escape). Alt with
// P X ] ^ or _ starts a control string, and Alt with another control key or a byte from 128 is
// that key alone (ESC Enter is Enter). Nothing here waits on time, so Alt-[ and Alt-O start a
// sequence.
//
// So far the keys are only named (KeyNamer, a NamedKey each). What each one does is the key
// table's, key_table.cpp, which KeyDecoder reads them by: the keys that start a pair there
// (Ctrl-X) wait for the next key, and a pair the table does not have is dropped as an ignored
// key, the second key then read on its own, so that nothing typed is lost.
#pragma once

#include <cstddef>
#include <optional>

#include "console/bytes.h"
#include "console/sequence.h"

namespace console {

// A key as the keyboard names it, with no meaning yet.
enum class KeyName {
  character,  // a typed character: text holds its bytes
  ascii,      // an ASCII byte with Ctrl or Alt: Ctrl-A is 'A' with ctrl, Alt-b 'b' with alt
  enter,      // CR or LF
  tab,
  backspace,  // DEL or BS
  escape,     // only with alt: ESC ESC before no sequence
  up,
  down,
  left,
  right,
  home,
  end,
  delete_key,
  paste_start,    // ESC [ 200 ~: the terminal marks the start of pasted text
  paste_end,      // ESC [ 201 ~: and its end
  cursor_report,  // ESC [ row ; column R, the answer to ESC [ 6 n: text holds "row;column"
  other,          // any other control byte or escape sequence
};

struct Modifiers {
  bool shift = false;
  bool alt = false;  // Meta counts as Alt
  bool ctrl = false;

  bool operator==(const Modifiers&) const = default;
};

struct NamedKey {
  KeyName name = KeyName::other;
  char letter = 0;  // a control key's ASCII byte
  Modifiers modifiers;
  Bytes text;

  bool operator==(const NamedKey&) const = default;
};

// The edits that keys are bound to (key_table.cpp), named for the key that does them by default.
enum class KeyKind {
  insert,        // text holds the bytes of one character
  tab,           // blanks up to the next multiple of eight
  enter,         // CR or LF
  backspace,     // DEL or BS: delete before the cursor
  delete_under,  // the Delete key
  ctrl_d,        // delete under the cursor, or the end of input on an empty line
  left,
  right,
  home,
  end,
  word_left,         // Alt-b, Ctrl-Left, Alt-Left: to the start of this or the previous word
  word_right,        // Alt-f, Ctrl-Right, Alt-Right: to the end of this or the next word
  kill_to_start,     // Ctrl-U
  kill_to_end,       // Ctrl-K
  delete_word,       // Ctrl-W: the blank-delimited word before the cursor
  kill_word_before,  // Alt-Backspace: the alphanumeric word before the cursor
  kill_word_after,   // Alt-d: from the cursor to the end of the alphanumeric word
  yank,              // Ctrl-Y: the text the last kill removed, back at the cursor
  transpose_chars,   // Ctrl-T: the character before the cursor dragged past the next
  undo,              // Ctrl-_, Ctrl-X Ctrl-U: back one edit
  yank_pop,          // Alt-y, right after Ctrl-Y: the kill before in place of the text yanked
  transpose_words,   // Alt-t: the word before the cursor dragged past the next
  oldest,            // Alt-<: the first line of the history
  newest,            // Alt->: the line being typed, after the history
  search_older,      // Ctrl-R: incremental search back through the history
  search_newer,      // Ctrl-S: incremental search forward
  abort,             // Ctrl-G: ends a search where it began
  escape,            // Escape alone, told by no byte after it for a while (take_lone_escape)
  older,             // Up, Ctrl-P
  newer,             // Down, Ctrl-N
  clear_screen,      // Ctrl-L
  interrupt,         // Ctrl-C
  suspend,           // Ctrl-Z
  cursor_report,     // ESC [ row ; column R, the terminal's answer to ESC [ 6 n: text holds
                     // "row;column" (Shift-F3 in xterm's form looks the same: it is no key of ours)
  paste_start,       // ESC [ 200 ~: the terminal marks the start of pasted text
  paste_end,         // ESC [ 201 ~: and its end
  upcase_word,       // Alt-u: from the cursor to the end of the word, in upper case
  downcase_word,     // Alt-l: the same, in lower case
  capitalize_word,   // Alt-c: the same, its first letter upper case and the rest lower
  ignored,           // any other control key or escape sequence
};

struct Key {
  KeyKind kind = KeyKind::ignored;
  Bytes text;

  bool operator==(const Key&) const = default;
};

// Where KeyNamer hands the keys it names, one by one.
class KeySink {
 public:
  virtual void take(NamedKey&& key) = 0;

 protected:
  KeySink() = default;
  KeySink(const KeySink&) = default;
  KeySink& operator=(const KeySink&) = default;
  ~KeySink() = default;
};

// Turns keyboard bytes into named keys, one byte at a time.
class KeyNamer {
 public:
  explicit KeyNamer(bool utf8) : utf8_(utf8) {}

  // Hands the keys that byte completes to keys, or appends them.
  void feed(char byte, KeySink& keys);
  void feed(char byte, Sequence<NamedKey>& keys);

  [[nodiscard]] bool holds_lone_escape() const { return state_ == State::escape && !alt_; }
  bool take_lone_escape();

 private:
  enum class State {
    ground,
    escape,          // ESC; after ESC ESC with alt_ set
    csi,             // ESC [ and its parameter and intermediate bytes so far
    csi_ignore,      // a CSI that broke the grammar, ignored up to its final byte
    linux_function,  // ESC [ [
    ss3,             // ESC O and its parameter bytes so far
    control_string,  // ESC P, ESC X, ESC ], ESC ^ or ESC _ and the string's bytes so far
    string_escape,   // an ESC within a control string: ST, or the string cut off
  };
  void feed_ground(unsigned char c, KeySink& keys);
  void feed_escape(unsigned char c, KeySink& keys);
  void feed_csi(unsigned char c, KeySink& keys);
  void feed_csi_ignore(unsigned char c, KeySink& keys);
  void feed_ss3(unsigned char c, KeySink& keys);
  void feed_string(unsigned char c, KeySink& keys);
  void feed_string_escape(unsigned char c, KeySink& keys);
  void keep(Bytes& bytes, unsigned char c);  // a parameter or intermediate byte, while there's room
  void finish_sequence(NamedKey key, KeySink& keys);
  void drop_sequence_before(unsigned char c, KeySink& keys);
  void flush_partial_character(KeySink& keys);

  bool utf8_;
  State state_ = State::ground;
  bool alt_ = false;               // an ESC came before the sequence's own
  Bytes parameters_;               // parameter bytes of the sequence so far
  Bytes intermediates_;            // intermediate bytes of the sequence so far
  bool overlong_ = false;          // the sequence has more of them than any key: it is none
  std::size_t string_length_ = 0;  // bytes of the control string so far
  Bytes partial_character_;        // leading bytes of a multi-byte character so far
  std::size_t character_length_ = 0;
  bool after_carriage_return_ = false;  // an LF right after the CR that ended a line is skipped
};

// Turns keyboard bytes into keys with their edits: KeyNamer's keys, read by the key table.
class KeyDecoder {
 public:
  explicit KeyDecoder(bool utf8) : namer_(utf8) {}

  // Appends the keys that byte completes to keys.
  void feed(char byte, Sequence<Key>& keys);

  // Whether the last byte was an ESC that nothing has followed yet.
  [[nodiscard]] bool holds_lone_escape() const { return namer_.holds_lone_escape(); }
  // The same, and if so, forgets that ESC (and a pair it would have ended): the caller has
  // waited long enough to take it as the Escape key alone. Only a search waits so.
  bool take_lone_escape();

 private:
  void bind(NamedKey&& key, Sequence<Key>& keys);

  KeyNamer namer_;
  std::optional<NamedKey> first_;  // the first key of a pair, waiting for the second
};

}  // namespace console
