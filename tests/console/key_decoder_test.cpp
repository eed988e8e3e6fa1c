// Keyboard bytes to keys: control keys, escape sequences of both cursor-key modes, broken
// sequences, and characters grouped by UTF-8 or not.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/keys_of.h"
#include "support/visible.h"

namespace console {
namespace {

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
      {"\x1b[1;5C\x1b[3;5~\x1b[2~\x1b[15~", {K::ignored, K::ignored, K::ignored, K::ignored}},
      {"\x1b[200~", {K::ignored}},
      {"\x1bx", {K::ignored}},         // Alt-x
      {"\x1b\r", {K::enter}},          // Escape, then Enter on its own
      {"\x1b\x1b[A", {K::older}},      // a lone Escape before a sequence
      {"\x1b[1\x03", {K::interrupt}},  // a broken sequence does not eat Ctrl-C
      {"\x1bO\r", {K::enter}},         // nor Enter
      {std::string("\0\x07\x12\x16\x1c", 5),
       {K::ignored, K::ignored, K::ignored, K::ignored, K::ignored}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.bytes));
    EXPECT_EQ(kinds_of(c.bytes), c.kinds);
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
