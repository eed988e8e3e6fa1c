#include "console/key_decoder.h"

#include <string_view>

#include "console/utf8.h"

namespace console {
namespace {

constexpr std::size_t longest_sequence = 16;  // longer parameter lists are no key of ours

constexpr unsigned char escape_code = 27;
constexpr unsigned char delete_code = 127;
constexpr unsigned char first_printable = 32;

constexpr unsigned char ctrl(char letter) {
  return static_cast<unsigned char>(letter - 'A' + 1);
}

Key key_of(KeyKind kind) {
  return Key{kind, {}};
}

Key insert_of(std::string_view text) {
  return Key{KeyKind::insert, std::string(text)};
}

// Keys of control sequences whose final byte names the key: ESC [ A, ESC [ 1 A, ESC O A ...
KeyKind key_of_final_letter(unsigned char final_byte) {
  switch (final_byte) {
    case 'A':
      return KeyKind::older;
    case 'B':
      return KeyKind::newer;
    case 'C':
      return KeyKind::right;
    case 'D':
      return KeyKind::left;
    case 'H':
      return KeyKind::home;
    case 'F':
      return KeyKind::end;
    default:
      return KeyKind::ignored;
  }
}

// Keys of the ESC [ n ~ kind, as the common terminals number them.
KeyKind key_of_tilde_number(std::string_view number) {
  if (number == "1" || number == "7") {
    return KeyKind::home;
  }
  if (number == "4" || number == "8") {
    return KeyKind::end;
  }
  if (number == "3") {
    return KeyKind::delete_under;
  }
  return KeyKind::ignored;
}

}  // namespace

void KeyDecoder::feed(char byte, std::vector<Key>& keys) {
  const auto c = static_cast<unsigned char>(byte);
  const bool skip = after_carriage_return_ && c == '\n';
  after_carriage_return_ = false;
  if (skip) {
    return;
  }
  switch (state_) {
    case State::ground:
      feed_ground(c, keys);
      return;
    case State::escape:
      if (c == '[') {
        state_ = State::csi;
        sequence_.clear();
      } else if (c == 'O') {
        state_ = State::ss3;
      } else if (c == escape_code) {
        // A lone Escape key: ignored; the second ESC may start a sequence.
      } else if (c < first_printable || c >= delete_code) {
        // Escape followed by a control key or a non-ASCII byte: the key counts on its own.
        state_ = State::ground;
        feed_ground(c, keys);
      } else {
        state_ = State::ground;  // Alt with a letter or digit
        keys.push_back(key_of(KeyKind::ignored));
      }
      return;
    case State::csi:
      if (c >= 0x20 && c <= 0x3F) {  // parameter and intermediate bytes
        if (sequence_.size() < longest_sequence) {
          sequence_ += static_cast<char>(c);
        }
      } else if (c >= 0x40 && c <= 0x7E) {  // the final byte
        state_ = State::ground;
        finish_csi(c, keys);
      } else {
        state_ = State::ground;  // a broken sequence: drop it and take the byte as a key
        feed_ground(c, keys);
      }
      return;
    case State::ss3:
      state_ = State::ground;
      if (c < first_printable) {
        feed_ground(c, keys);
      } else {
        keys.push_back(key_of(key_of_final_letter(c)));
      }
      return;
  }
}

void KeyDecoder::finish_csi(unsigned char final_byte, std::vector<Key>& keys) {
  KeyKind kind = KeyKind::ignored;
  if (final_byte == '~') {
    kind = key_of_tilde_number(sequence_);
  } else if (sequence_.empty() || sequence_ == "1") {
    kind = key_of_final_letter(final_byte);
  }
  keys.push_back(key_of(kind));
}

void KeyDecoder::flush_partial_character(std::vector<Key>& keys) {
  for (const char b : partial_character_) {
    keys.push_back(insert_of(std::string_view(&b, 1)));
  }
  partial_character_.clear();
}

void KeyDecoder::feed_ground(unsigned char c, std::vector<Key>& keys) {
  if (!partial_character_.empty()) {
    if (is_continuation(c)) {
      partial_character_ += static_cast<char>(c);
      if (partial_character_.size() == character_length_) {
        keys.push_back(insert_of(partial_character_));
        partial_character_.clear();
      }
      return;
    }
    flush_partial_character(keys);  // a malformed character: each byte on its own
  }
  if (c >= first_printable && c != delete_code) {
    const std::size_t length = utf8_ ? announced_length(c) : 1;
    const char b = static_cast<char>(c);
    if (length == 1) {
      keys.push_back(insert_of(std::string_view(&b, 1)));
    } else {
      partial_character_ = std::string(1, b);
      character_length_ = length;
    }
    return;
  }
  KeyKind kind = KeyKind::ignored;
  switch (c) {
    case '\r':
      after_carriage_return_ = true;
      kind = KeyKind::enter;
      break;
    case '\n':
      kind = KeyKind::enter;
      break;
    case '\t':
      kind = KeyKind::tab;
      break;
    case '\b':
    case delete_code:
      kind = KeyKind::backspace;
      break;
    case escape_code:
      state_ = State::escape;
      return;
    case ctrl('A'):
      kind = KeyKind::home;
      break;
    case ctrl('B'):
      kind = KeyKind::left;
      break;
    case ctrl('C'):
      kind = KeyKind::interrupt;
      break;
    case ctrl('D'):
      kind = KeyKind::ctrl_d;
      break;
    case ctrl('E'):
      kind = KeyKind::end;
      break;
    case ctrl('F'):
      kind = KeyKind::right;
      break;
    case ctrl('K'):
      kind = KeyKind::kill_to_end;
      break;
    case ctrl('L'):
      kind = KeyKind::clear_screen;
      break;
    case ctrl('N'):
      kind = KeyKind::newer;
      break;
    case ctrl('P'):
      kind = KeyKind::older;
      break;
    case ctrl('U'):
      kind = KeyKind::kill_to_start;
      break;
    case ctrl('W'):
      kind = KeyKind::delete_word;
      break;
    case ctrl('Z'):
      kind = KeyKind::suspend;
      break;
    default:
      break;
  }
  keys.push_back(key_of(kind));
}

}  // namespace console
