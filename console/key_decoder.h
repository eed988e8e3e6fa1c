// Keyboard bytes to keys, kept free of I/O so that every sequence can be tested on plain values.
// A key may take several bytes (escape sequences, multi-byte characters), so a byte may
// complete no key yet, or two.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace console {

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
  kill_to_start,  // Ctrl-U
  kill_to_end,    // Ctrl-K
  delete_word,    // Ctrl-W
  older,          // Up, Ctrl-P
  newer,          // Down, Ctrl-N
  clear_screen,   // Ctrl-L
  interrupt,      // Ctrl-C
  suspend,        // Ctrl-Z
  ignored,        // any other control key or escape sequence
};

struct Key {
  KeyKind kind = KeyKind::ignored;
  std::string text;

  bool operator==(const Key&) const = default;
};

// Turns keyboard bytes into keys, one byte at a time.
class KeyDecoder {
 public:
  explicit KeyDecoder(bool utf8) : utf8_(utf8) {}

  // Appends the keys that byte completes to keys.
  void feed(char byte, std::vector<Key>& keys);

 private:
  enum class State { ground, escape, csi, ss3 };
  void feed_ground(unsigned char c, std::vector<Key>& keys);
  void finish_csi(unsigned char final_byte, std::vector<Key>& keys);
  void flush_partial_character(std::vector<Key>& keys);

  bool utf8_;
  State state_ = State::ground;
  std::string sequence_;           // parameter bytes of a control sequence so far
  std::string partial_character_;  // leading bytes of a multi-byte character so far
  std::size_t character_length_ = 0;
  bool after_carriage_return_ = false;  // an LF right after the CR that ended a line is skipped
};

}  // namespace console
