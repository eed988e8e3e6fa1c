#include "series/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace series {
namespace {

TEST(FixedText, AppendsUpToItsCapacityAndKeepsTheFirstBytes) {
  FixedText<8> text;
  text.append("abc");
  text.push_back('d');
  text.append(2, '-');
  EXPECT_EQ(text.view(), "abcd--");
  text.append("wxyz");
  EXPECT_EQ(text.view(), "abcd--wx");
  text.push_back('!');
  text.append(3, '?');
  EXPECT_EQ(text.view(), "abcd--wx");
  text.truncate(3);
  EXPECT_EQ(text.view(), "abc");
  text.truncate(5);
  EXPECT_EQ(text.view(), "abc");
}

TEST(FixedText, AppendsAnotherWholeWhetherOrNotItsStorageFits) {
  ShortText piece;
  piece.append("4.75K");
  for (const std::size_t before :
       {std::size_t{0}, std::size_t{10}, std::size_t{17}, std::size_t{20}}) {
    FixedText<24> line;
    line.append(before, '.');
    line.append(piece);
    const std::string expected = (std::string(before, '.') + "4.75K").substr(0, 24);
    EXPECT_EQ(line.view(), expected) << before;
  }
}

TEST(FixedText, FromWordsTakesTheLowByteFirst) {
  // "0.0001059751": two little-endian words.
  const ShortText text = ShortText::from_words(0x3530'3130'3030'2E30U, 0x3135'3739U, 12);
  EXPECT_EQ(text.view(), "0.0001059751");
  EXPECT_EQ(ShortText::from_words(0x37'2E34U, 0, 3).view(), "4.7");
  EXPECT_EQ(ShortText::from_words(0, 0, 40).size(), ShortText::capacity);
}

}  // namespace
}  // namespace series
