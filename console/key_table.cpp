#include "console/key_table.h"

#include <optional>

namespace console {
namespace {

// A key as the table names it: a named key's name, letter and modifiers, not its text.
struct KeyPattern {
  KeyName name = KeyName::other;
  char letter = 0;
  Modifiers modifiers;

  constexpr bool operator==(const KeyPattern&) const = default;
};

struct Binding {
  KeyPattern key;
  std::optional<KeyPattern> then;  // the second key of a pair
  KeyKind edit = KeyKind::ignored;
};

constexpr KeyPattern key(KeyName name, Modifiers modifiers = {}) {
  return {name, 0, modifiers};
}

constexpr KeyPattern ctrl(char letter) {
  return {KeyName::ascii, letter, {.ctrl = true}};
}

constexpr KeyPattern alt(char letter) {
  return {KeyName::ascii, letter, {.alt = true}};
}

constexpr Modifiers with_ctrl{.ctrl = true};
constexpr Modifiers with_alt{.alt = true};
constexpr Modifiers with_ctrl_alt{.alt = true, .ctrl = true};

using K = KeyKind;
using N = KeyName;

// Every key's edit, as readline binds them. Alt with a letter is written in lower case: upper
// case does the same (pattern_of). A cursor key with modifiers it has no line of its own for
// does what it does alone (Ctrl-Home is Home, Shift-Left is Left). A key's first line decides
// whether it starts a pair: the lines of its other pairs follow that one.
constexpr Binding key_table[] = {
    {key(N::character), {}, K::insert},  // first: the key read most
    {key(N::tab), {}, K::tab},
    {key(N::enter), {}, K::enter},
    {key(N::backspace), {}, K::backspace},
    {key(N::delete_key), {}, K::delete_under},
    {ctrl('D'), {}, K::ctrl_d},
    {key(N::left), {}, K::left},
    {ctrl('B'), {}, K::left},
    {key(N::right), {}, K::right},
    {ctrl('F'), {}, K::right},
    {key(N::home), {}, K::home},
    {ctrl('A'), {}, K::home},
    {key(N::end), {}, K::end},
    {ctrl('E'), {}, K::end},
    {alt('b'), {}, K::word_left},
    {key(N::left, with_ctrl), {}, K::word_left},
    {key(N::left, with_alt), {}, K::word_left},
    {key(N::left, with_ctrl_alt), {}, K::word_left},
    {alt('f'), {}, K::word_right},
    {key(N::right, with_ctrl), {}, K::word_right},
    {key(N::right, with_alt), {}, K::word_right},
    {key(N::right, with_ctrl_alt), {}, K::word_right},
    {ctrl('U'), {}, K::kill_to_start},
    {ctrl('K'), {}, K::kill_to_end},
    {ctrl('W'), {}, K::delete_word},
    {key(N::backspace, with_alt), {}, K::kill_word_before},
    {alt('d'), {}, K::kill_word_after},
    {ctrl('Y'), {}, K::yank},
    {ctrl('T'), {}, K::transpose_chars},
    {ctrl('_'), {}, K::undo},  // 0x1F, which most terminals also send for Ctrl-/
    {ctrl('X'), ctrl('U'), K::undo},
    {alt('y'), {}, K::yank_pop},
    {alt('t'), {}, K::transpose_words},
    {alt('u'), {}, K::upcase_word},
    {alt('l'), {}, K::downcase_word},
    {alt('c'), {}, K::capitalize_word},
    {alt('<'), {}, K::oldest},
    {alt('>'), {}, K::newest},
    {ctrl('R'), {}, K::search_older},
    // Ctrl-S reaches the tool: raw mode turns the terminal's flow control (IXON) off.
    {ctrl('S'), {}, K::search_newer},
    {ctrl('G'), {}, K::abort},
    {key(N::up), {}, K::older},
    {ctrl('P'), {}, K::older},
    {key(N::down), {}, K::newer},
    {ctrl('N'), {}, K::newer},
    {ctrl('L'), {}, K::clear_screen},
    {ctrl('C'), {}, K::interrupt},
    {ctrl('Z'), {}, K::suspend},
    {key(N::cursor_report), {}, K::cursor_report},
    {key(N::paste_start), {}, K::paste_start},
    {key(N::paste_end), {}, K::paste_end},
};

// The keys that terminals send as sequences, with modifiers or without.
constexpr bool is_cursor_key(KeyName name) {
  switch (name) {
    case KeyName::up:
    case KeyName::down:
    case KeyName::left:
    case KeyName::right:
    case KeyName::home:
    case KeyName::end:
    case KeyName::delete_key:
    case KeyName::paste_start:
    case KeyName::paste_end:
      return true;
    default:
      return false;
  }
}

constexpr char lower_case(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Shift changes no edit, and Alt with a letter is the same in either case.
KeyPattern pattern_of(const NamedKey& named) {
  KeyPattern pattern{named.name, named.letter, named.modifiers};
  pattern.modifiers.shift = false;
  if (pattern.modifiers.alt && !pattern.modifiers.ctrl) {
    pattern.letter = lower_case(pattern.letter);
  }
  return pattern;
}

// The first line of the table that names the key: whether it is the key of its own or the first
// of a pair, that line decides. The character key, read most, is found at once.
const Binding* binding_of(const KeyPattern& pattern) {
  for (const Binding& binding : key_table) {
    if (binding.key == pattern) {
      return &binding;
    }
  }
  return nullptr;
}

}  // namespace

KeyBinding binding_of(const NamedKey& key) {
  KeyPattern pattern = pattern_of(key);
  const Binding* binding = binding_of(pattern);
  if (binding == nullptr && is_cursor_key(pattern.name) && pattern.modifiers != Modifiers{}) {
    pattern.modifiers = {};
    binding = binding_of(pattern);
  }
  if (binding == nullptr) {
    return {KeyKind::ignored, false};
  }
  return {binding->edit, binding->then.has_value()};
}

std::optional<KeyKind> edit_of_pair(const NamedKey& first, const NamedKey& second) {
  const KeyPattern first_pattern = pattern_of(first);
  const KeyPattern second_pattern = pattern_of(second);
  for (const Binding& binding : key_table) {
    if (binding.key == first_pattern && binding.then == second_pattern) {
      return binding.edit;
    }
  }
  return std::nullopt;
}

}  // namespace console
