// Keyboard bytes run through a fresh KeyDecoder, for tests that type whole strings of keys, and
// keys printed by name in failure messages.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"
#include "support/visible.h"

namespace console {

// Gives tests readable names for keys and a short way from raw bytes to the keys they produce.
// Both PrintTo overloads print through name_of, so a kind reads the same alone or inside a Key. On
// the decoding side, keys_of sends its bytes one at a time through feed, which hands back what
// each byte completed. The decoder belongs to the caller of feed and carries its state from one
// call to the next.
inline std::string_view name_of(KeyKind kind) {
  switch (kind) {
    case KeyKind::insert:
      return "insert";
    case KeyKind::tab:
      return "tab";
    case KeyKind::enter:
      return "enter";
    case KeyKind::backspace:
      return "backspace";
    case KeyKind::delete_under:
      return "delete_under";
    case KeyKind::ctrl_d:
      return "ctrl_d";
    case KeyKind::left:
      return "left";
    case KeyKind::right:
      return "right";
    case KeyKind::home:
      return "home";
    case KeyKind::end:
      return "end";
    case KeyKind::word_left:
      return "word_left";
    case KeyKind::word_right:
      return "word_right";
    case KeyKind::kill_to_start:
      return "kill_to_start";
    case KeyKind::kill_to_end:
      return "kill_to_end";
    case KeyKind::delete_word:
      return "delete_word";
    case KeyKind::kill_word_before:
      return "kill_word_before";
    case KeyKind::kill_word_after:
      return "kill_word_after";
    case KeyKind::yank:
      return "yank";
    case KeyKind::transpose_chars:
      return "transpose_chars";
    case KeyKind::undo:
      return "undo";
    case KeyKind::yank_pop:
      return "yank_pop";
    case KeyKind::transpose_words:
      return "transpose_words";
    case KeyKind::oldest:
      return "oldest";
    case KeyKind::newest:
      return "newest";
    case KeyKind::search_older:
      return "search_older";
    case KeyKind::search_newer:
      return "search_newer";
    case KeyKind::abort:
      return "abort";
    case KeyKind::escape:
      return "escape";
    case KeyKind::older:
      return "older";
    case KeyKind::newer:
      return "newer";
    case KeyKind::clear_screen:
      return "clear_screen";
    case KeyKind::interrupt:
      return "interrupt";
    case KeyKind::suspend:
      return "suspend";
    case KeyKind::cursor_report:
      return "cursor_report";
    case KeyKind::paste_start:
      return "paste_start";
    case KeyKind::paste_end:
      return "paste_end";
    case KeyKind::upcase_word:
      return "upcase_word";
    case KeyKind::downcase_word:
      return "downcase_word";
    case KeyKind::capitalize_word:
      return "capitalize_word";
    case KeyKind::ignored:
      return "ignored";
  }
  // Reached only by a value that no case names. The switch has no default, so a compiler that
  // warns about unhandled enumerators can point out a kind added without a name.
  return "?";
}

// GoogleTest finds these by the argument's namespace.
inline void PrintTo(KeyKind kind, std::ostream* out) {
  *out << name_of(kind);
}

// An insert key holding the letter a prints as insert "a", while a key with empty text prints its
// name alone, without quotes.
inline void PrintTo(const Key& key, std::ostream* out) {
  *out << name_of(key.kind);
  if (!key.text.empty()) {
    *out << " \"" << support::visible(key.text) << '"';
  }
}

}  // namespace console

namespace console::testing {

// The keys that one byte completes.
inline std::vector<Key> feed(KeyDecoder& decoder, char byte) {
  // Fresh for each byte, so the result can't hold keys from an earlier call.
  Sequence<Key> keys;
  decoder.feed(byte, keys);
  return {keys.begin(), keys.end()};
}

// The keys that bytes make, in order, in UTF-8 mode or not.
inline std::vector<Key> keys_of(std::string_view bytes, bool utf8) {
  // One decoder serves the whole string, because a key such as ESC [ D spans three bytes and so
  // three feed calls.
  KeyDecoder decoder(utf8);
  std::vector<Key> keys;
  for (const char b : bytes) {
    const std::vector<Key> completed = feed(decoder, b);
    keys.insert(keys.end(), completed.begin(), completed.end());
  }
  // Nothing is flushed after the last byte: a sequence still unfinished there is discarded with
  // the decoder.
  return keys;
}

}  // namespace console::testing
