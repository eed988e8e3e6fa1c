#include "console/key_decoder.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "console/byte_codes.h"
#include "console/key_table.h"
#include "console/utf8.h"

namespace console {
namespace {

// No terminal sends a key with more parameter and intermediate bytes; a longer sequence is
// still taken whole, but is no key.
constexpr std::size_t longest_sequence = 32;

// A control string with no end is cut off after this many bytes, so that a lost terminator
// costs at most this much of what is typed after it.
constexpr std::size_t longest_string = 4096;

// The string terminator ST is ESC and this.
constexpr unsigned char string_terminator_final = '\\';

// A byte in ECMA-48's column/row notation: 03/00 is column 3, row 0 of the code table.
constexpr unsigned char code_table(unsigned column, unsigned row) {
  return static_cast<unsigned char>(column * 16 + row);
}

// The byte classes of a control sequence, by ECMA-48: parameters 03/00 to 03/15, intermediates
// 02/00 to 02/15, the final byte 04/00 to 07/14.
constexpr bool is_parameter_byte(unsigned char c) {
  return c >= code_table(3, 0) && c <= code_table(3, 15);
}

constexpr bool is_intermediate_byte(unsigned char c) {
  return c >= code_table(2, 0) && c <= code_table(2, 15);
}

constexpr bool is_final_byte(unsigned char c) {
  return c >= code_table(4, 0) && c <= code_table(7, 14);
}

// The second bytes of the 7-bit control string openers: DCS ESC P, SOS ESC X, OSC ESC ],
// PM ESC ^ and APC ESC _.
constexpr bool opens_string(unsigned char c) {
  return c == 'P' || c == 'X' || c == ']' || c == '^' || c == '_';
}

// What a control string may hold: every byte but the controls and DEL (bytes from 128 too, for
// the UTF-8 or Latin-1 of a title).
constexpr bool is_string_byte(unsigned char c) {
  return c >= byte_codes::first_printable && c != byte_codes::delete_code;
}

NamedKey named(KeyName name, Modifiers modifiers = {}) {
  return NamedKey{name, 0, modifiers, {}};
}

NamedKey character_of(std::string_view text) {
  return NamedKey{KeyName::character, 0, {}, Bytes(text)};
}

// xterm's modifier parameter: one plus the sum of Shift 1, Alt 2, Ctrl 4 and Meta 8.
Modifiers modifiers_of_code(unsigned code) {
  if (code <= 1) {
    return {};
  }
  const unsigned bits = code - 1;
  return {(bits & 1U) != 0, (bits & 10U) != 0, (bits & 4U) != 0};
}

Modifiers with_alt(Modifiers modifiers, bool alt) {
  modifiers.alt = modifiers.alt || alt;
  return modifiers;
}

// The numbers of a parameter string "n" or "n;m", an empty one as 0.
struct Numbers {
  std::size_t count = 0;
  std::array<unsigned, 2> values{};
};

// Numbers past this only need to stay large, not exact.
constexpr unsigned number_cap = 9999;

// Empty for private parameters (< = > ?), sub-parameters (:) or more than two numbers: no key
// of ours has them.
std::optional<Numbers> numbers_of(std::string_view parameters) {
  Numbers numbers;
  if (parameters.empty()) {
    return numbers;
  }
  numbers.count = 1;
  for (const char c : parameters) {
    if (c == ';') {
      if (numbers.count == numbers.values.size()) {
        return std::nullopt;
      }
      ++numbers.count;
    } else if (c >= '0' && c <= '9') {
      unsigned& value = numbers.values[numbers.count - 1];
      if (value <= number_cap) {
        value = value * 10 + static_cast<unsigned>(c - '0');
      }
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

// The modifiers of a key named by its final letter: none for ESC [ C or ESC [ 1 C, xterm's
// ESC [ 1 ; m C, or the lone ESC [ m C of old rxvt and PuTTY. Empty for other parameters.
std::optional<Modifiers> letter_modifiers(std::string_view parameters) {
  const std::optional<Numbers> numbers = numbers_of(parameters);
  if (!numbers) {
    return std::nullopt;
  }
  switch (numbers->count) {
    case 0:
      return Modifiers{};
    case 1:
      return modifiers_of_code(numbers->values[0]);
    default:
      if (numbers->values[0] > 1) {
        return std::nullopt;
      }
      return modifiers_of_code(numbers->values[1]);
  }
}

// Keys of control sequences whose final byte names the key: ESC [ A, ESC [ 1 ; 5 A, ESC O A ...
KeyName key_of_final_letter(unsigned char final_byte) {
  switch (final_byte) {
    case 'A':
      return KeyName::up;
    case 'B':
      return KeyName::down;
    case 'C':
      return KeyName::right;
    case 'D':
      return KeyName::left;
    case 'H':
      return KeyName::home;
    case 'F':
      return KeyName::end;
    default:
      return KeyName::other;
  }
}

// Keys of the ESC [ n ~ kind, as the common terminals number them; rxvt's $ ^ @ finals use the
// same numbers.
KeyName key_of_number(unsigned number) {
  switch (number) {
    case 1:  // Home, or the VT220's Find in its place
    case 7:
      return KeyName::home;
    case 4:  // End, or the VT220's Select in its place
    case 8:
      return KeyName::end;
    case 3:
      return KeyName::delete_key;
    case 200:  // xterm's bracketed paste, which the reader turns on while a line is edited
      return KeyName::paste_start;
    case 201:
      return KeyName::paste_end;
    default:
      return KeyName::other;
  }
}

// The number of an rxvt key, ESC [ n followed by $ ^ or @; empty for other parameters.
std::optional<unsigned> rxvt_number(std::string_view parameters) {
  const std::optional<Numbers> numbers = numbers_of(parameters);
  if (!numbers || numbers->count != 1) {
    return std::nullopt;
  }
  return numbers->values[0];
}

// "row;column": two numbers of digits only, as a cursor position report carries.
bool is_cursor_report(std::string_view parameters) {
  const std::size_t separator = parameters.find(';');
  const auto digits = [](std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return separator != std::string_view::npos && digits(slice(parameters, 0, separator)) &&
         digits(slice(parameters, separator + 1));
}

// A key named by its final letter, after ESC [ or ESC O and the parameters. rxvt's lower-case
// a to d are its arrows with the modifiers its form gives them (lower_case); for the rest the
// parameters give them. An Alt before the sequence (lower_case.alt) adds Alt either way.
NamedKey key_of_letter(std::string_view parameters, unsigned char final_byte,
                       Modifiers lower_case) {
  if (final_byte >= 'a' && final_byte <= 'd') {
    if (!parameters.empty()) {
      return named(KeyName::other);
    }
    return named(key_of_final_letter(static_cast<unsigned char>(final_byte - 'a' + 'A')),
                 lower_case);
  }
  const std::optional<Modifiers> modifiers = letter_modifiers(parameters);
  if (!modifiers) {
    return named(KeyName::other);
  }
  return named(key_of_final_letter(final_byte), with_alt(*modifiers, lower_case.alt));
}

// rxvt's finals after ESC [ n: $ Shift, ^ Ctrl, @ both.
Modifiers rxvt_modifiers(unsigned char final_byte) {
  return {.shift = final_byte != '^', .alt = false, .ctrl = final_byte != '$'};
}

NamedKey key_of_csi(std::string_view parameters, std::string_view intermediates,
                    unsigned char final_byte, bool alt) {
  if (!intermediates.empty()) {
    return named(KeyName::other);
  }
  if (final_byte == '~') {
    const std::optional<Numbers> numbers = numbers_of(parameters);
    if (!numbers || numbers->count == 0) {
      return named(KeyName::other);
    }
    const Modifiers modifiers =
        numbers->count == 2 ? modifiers_of_code(numbers->values[1]) : Modifiers{};
    return named(key_of_number(numbers->values[0]), with_alt(modifiers, alt));
  }
  if (final_byte == '^' || final_byte == '@') {
    const std::optional<unsigned> number = rxvt_number(parameters);
    return number ? named(key_of_number(*number), with_alt(rxvt_modifiers(final_byte), alt))
                  : named(KeyName::other);
  }
  // ESC [ a to d: rxvt's Shift with an arrow
  return key_of_letter(parameters, final_byte, {.shift = true, .alt = alt, .ctrl = false});
}

NamedKey key_of_ss3(std::string_view parameters, unsigned char final_byte, bool alt) {
  // ESC O a to d: rxvt's Ctrl with an arrow
  return key_of_letter(parameters, final_byte, {.shift = false, .alt = alt, .ctrl = true});
}

// A control byte is Ctrl with the byte 64 above it: 0x01 is Ctrl-A, 0x1F Ctrl-_.
constexpr unsigned char ctrl_offset = 0x40;

NamedKey key_of_control(unsigned char c) {
  return NamedKey{KeyName::ascii, static_cast<char>(c + ctrl_offset), {.ctrl = true}, {}};
}

}  // namespace

void KeyNamer::feed(char byte, Sequence<NamedKey>& keys) {
  struct Appender final : KeySink {
    explicit Appender(Sequence<NamedKey>& to) : keys(to) {}
    void take(NamedKey&& key) override { keys.push_back(std::move(key)); }
    Sequence<NamedKey>& keys;
  };
  Appender appender(keys);
  feed(byte, appender);
}

void KeyNamer::feed(char byte, KeySink& keys) {
  const auto c = static_cast<unsigned char>(byte);
  const bool skip = after_carriage_return_ && c == byte_codes::line_feed;
  after_carriage_return_ = false;
  if (skip) {
    return;
  }
  switch (state_) {
    case State::ground:
      feed_ground(c, keys);
      return;
    case State::escape:
      feed_escape(c, keys);
      return;
    case State::csi:
      feed_csi(c, keys);
      return;
    case State::csi_ignore:
      feed_csi_ignore(c, keys);
      return;
    case State::linux_function:
      if (is_final_byte(c)) {
        finish_sequence(named(KeyName::other), keys);
      } else {
        drop_sequence_before(c, keys);
      }
      return;
    case State::ss3:
      feed_ss3(c, keys);
      return;
    case State::control_string:
      feed_string(c, keys);
      return;
    case State::string_escape:
      feed_string_escape(c, keys);
      return;
  }
}

bool KeyNamer::take_lone_escape() {
  if (!holds_lone_escape()) {
    return false;
  }
  state_ = State::ground;
  return true;
}

void KeyNamer::finish_sequence(NamedKey key, KeySink& keys) {
  keys.take(std::move(key));
  state_ = State::ground;
  alt_ = false;
}

void KeyNamer::drop_sequence_before(unsigned char c, KeySink& keys) {
  finish_sequence(named(KeyName::other), keys);
  feed_ground(c, keys);
}

void KeyNamer::feed_escape(unsigned char c, KeySink& keys) {
  if (c == '[' || c == 'O') {
    state_ = c == '[' ? State::csi : State::ss3;
    parameters_.clear();
    intermediates_.clear();
    overlong_ = false;
    return;
  }
  if (opens_string(c)) {
    state_ = State::control_string;
    string_length_ = 0;
    return;
  }
  if (alt_) {
    // ESC ESC and no sequence: Alt with the Escape key.
    finish_sequence(named(KeyName::escape, {.alt = true}), keys);
    feed_ground(c, keys);
    return;
  }
  if (c == byte_codes::escape) {
    alt_ = true;  // Alt with a key that sends a sequence, or Escape pressed twice
    return;
  }
  if (c == byte_codes::delete_code || c == byte_codes::backspace) {
    finish_sequence(named(KeyName::backspace, {.alt = true}), keys);
  } else if (c < byte_codes::first_printable || c > byte_codes::delete_code) {
    // Alt with a control key or a byte from 128: the key counts on its own.
    state_ = State::ground;
    feed_ground(c, keys);
  } else {
    finish_sequence(NamedKey{KeyName::ascii, static_cast<char>(c), {.alt = true}, {}}, keys);
  }
}

void KeyNamer::keep(Bytes& bytes, unsigned char c) {
  if (parameters_.size() + intermediates_.size() < longest_sequence) {
    bytes += static_cast<char>(c);
  } else {
    overlong_ = true;
  }
}

void KeyNamer::feed_csi(unsigned char c, KeySink& keys) {
  const bool keyed = intermediates_.empty() && !overlong_;  // the form of every key of ours
  if (is_parameter_byte(c) && intermediates_.empty()) {
    keep(parameters_, c);
  } else if (const std::optional<unsigned> number =
                 c == '$' && keyed ? rxvt_number(parameters_) : std::nullopt) {
    finish_sequence(named(key_of_number(*number), with_alt(rxvt_modifiers(c), alt_)), keys);
  } else if (is_intermediate_byte(c)) {
    keep(intermediates_, c);
  } else if (is_parameter_byte(c)) {
    state_ = State::csi_ignore;  // a parameter after an intermediate: no sequence's form
  } else if (c == '[' && parameters_.empty() && intermediates_.empty()) {
    state_ = State::linux_function;
  } else if (c == 'R' && keyed && !alt_ && is_cursor_report(parameters_)) {
    keys.take(NamedKey{KeyName::cursor_report, 0, {}, parameters_});
    state_ = State::ground;
  } else if (is_final_byte(c)) {
    finish_sequence(
        overlong_ ? named(KeyName::other) : key_of_csi(parameters_, intermediates_, c, alt_), keys);
  } else {
    drop_sequence_before(c, keys);
  }
}

void KeyNamer::feed_csi_ignore(unsigned char c, KeySink& keys) {
  if (is_final_byte(c)) {
    finish_sequence(named(KeyName::other), keys);
  } else if (!is_parameter_byte(c) && !is_intermediate_byte(c)) {
    drop_sequence_before(c, keys);
  }
}

void KeyNamer::feed_ss3(unsigned char c, KeySink& keys) {
  if (is_parameter_byte(c)) {
    keep(parameters_, c);
  } else if (is_final_byte(c)) {
    finish_sequence(overlong_ ? named(KeyName::other) : key_of_ss3(parameters_, c, alt_), keys);
  } else {
    drop_sequence_before(c, keys);
  }
}

void KeyNamer::feed_string(unsigned char c, KeySink& keys) {
  if (c == byte_codes::escape) {
    state_ = State::string_escape;
  } else if (c == byte_codes::bell) {
    finish_sequence(named(KeyName::other), keys);  // xterm's end of an OSC string
  } else if (is_string_byte(c) && string_length_ < longest_string) {
    ++string_length_;
  } else {
    drop_sequence_before(c, keys);
  }
}

void KeyNamer::feed_string_escape(unsigned char c, KeySink& keys) {
  finish_sequence(named(KeyName::other), keys);
  if (c != string_terminator_final) {
    // No ST: the string is cut off there, and the ESC starts what comes next.
    state_ = State::escape;
    feed_escape(c, keys);
  }
}

void KeyNamer::flush_partial_character(KeySink& keys) {
  for (const char b : partial_character_) {
    keys.take(character_of(std::string_view(&b, 1)));
  }
  partial_character_.clear();
}

void KeyNamer::feed_ground(unsigned char c, KeySink& keys) {
  if (!partial_character_.empty()) {
    if (is_continuation(c)) {
      partial_character_ += static_cast<char>(c);
      if (partial_character_.size() == character_length_) {
        keys.take(character_of(partial_character_));
        partial_character_.clear();
      }
      return;
    }
    flush_partial_character(keys);  // a malformed character: each byte on its own
  }
  if (c >= byte_codes::first_printable && c != byte_codes::delete_code) {
    const std::size_t length = utf8_ ? announced_length(c) : 1;
    const char b = static_cast<char>(c);
    if (length == 1) {
      keys.take(character_of(std::string_view(&b, 1)));
    } else {
      partial_character_ = std::string_view(&b, 1);
      character_length_ = length;
    }
    return;
  }
  switch (c) {
    case byte_codes::carriage_return:
      after_carriage_return_ = true;
      keys.take(named(KeyName::enter));
      return;
    case byte_codes::line_feed:
      keys.take(named(KeyName::enter));
      return;
    case byte_codes::tab:
      keys.take(named(KeyName::tab));
      return;
    case byte_codes::backspace:
    case byte_codes::delete_code:
      keys.take(named(KeyName::backspace));
      return;
    case byte_codes::escape:
      state_ = State::escape;
      alt_ = false;
      return;
    default:
      keys.take(key_of_control(c));
      return;
  }
}

void KeyDecoder::feed(char byte, Sequence<Key>& keys) {
  struct Binder final : KeySink {
    Binder(KeyDecoder& by, Sequence<Key>& to) : decoder(by), keys(to) {}
    void take(NamedKey&& key) override { decoder.bind(std::move(key), keys); }
    KeyDecoder& decoder;
    Sequence<Key>& keys;
  };
  Binder binder(*this, keys);
  namer_.feed(byte, binder);
}

// A pair's first key waits for the second; a pair the table does not have is an ignored key,
// and its second key is read on its own.
void KeyDecoder::bind(NamedKey&& key, Sequence<Key>& keys) {
  if (first_) {
    const std::optional<KeyKind> pair = edit_of_pair(*first_, key);
    first_.reset();
    if (pair) {
      keys.push_back(Key{*pair, {}});
      return;
    }
    keys.push_back(Key{KeyKind::ignored, {}});
  }
  const KeyBinding binding = binding_of(key);
  if (binding.starts_pair) {
    first_ = std::move(key);
    return;
  }
  keys.push_back(Key{binding.edit, std::move(key.text)});
}

bool KeyDecoder::take_lone_escape() {
  if (!namer_.take_lone_escape()) {
    return false;
  }
  first_.reset();
  return true;
}

}  // namespace console
