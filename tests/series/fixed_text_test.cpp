/*
 * Checks a text buffer of fixed capacity that keeps the bytes that fit and drops the rest without
 * reporting it. It also covers building a short text from integer words and writing such a word to
 * memory in a fixed byte order.
 */
#include "series/fixed_text.h"

#include <gtest/gtest.h>

#include <array>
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
  // The piece has five characters: after 17 dots 7 of the 24 places are free and it fits, after 20
  // only 4 are, leaving "4.75".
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
  // "0.0001059751": character k in byte k of the words, the lowest byte first.
  const ShortText text = ShortText::from_words(0x3530'3130'3030'2E30U, 0x3135'3739U, 12);
  EXPECT_EQ(text.view(), "0.0001059751");
  EXPECT_EQ(ShortText::from_words(0x37'2E34U, 0, 3).view(), "4.7");
  // A requested length of 40 is cut to the capacity.
  EXPECT_EQ(ShortText::from_words(0, 0, 40).size(), ShortText::capacity);
}

TEST(FixedText, StoresAWordLowestByteFirstOnEitherByteOrder) {
  static_assert(byte_swapped(0x0102'0304'0506'0708U) == 0x0807'0605'0403'0201U);
  static_assert(byte_swapped(0x00FF'0000'0000'0080U) == 0x8000'0000'0000'FF00U);
  std::array<char, 10> out{};
  out.fill('-');
  // The dashes on both sides show that exactly eight bytes are written, out[1] to out[8].
  store_lowest_first(0x6867'6665'6463'6261U, out.data() + 1);
  EXPECT_EQ(std::string(out.data(), out.size()), "-abcdefgh-");
}

}  // namespace
}  // namespace series
