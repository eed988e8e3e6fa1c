#include "console/line_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

TEST(LineBuffer, KeepsEveryByteInOrderWhileItGrows) {
  LineBuffer buffer;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string piece = std::to_string(i) + (i % 7 == 0 ? std::string(500, 'x') : "");
    buffer.append(piece);
    buffer.append(static_cast<std::size_t>(i % 3), ' ');
    expected += piece;
    expected.append(static_cast<std::size_t>(i % 3), ' ');
  }
  ASSERT_GT(expected.size(), std::size_t{1} << 20);  // past the size that is given back
  EXPECT_EQ(buffer.size(), expected.size());
  EXPECT_EQ(buffer.view(), expected);
}

// The memory of a short line is kept for the next one; that of a line of megabytes goes back.
TEST(LineBuffer, ClearEmptiesTheLineAndGivesBackOnlyALongLinesMemory) {
  LineBuffer buffer;
  for (const std::size_t length : {std::size_t{10}, std::size_t{3} << 20, std::size_t{5}}) {
    const std::size_t held = buffer.capacity();
    buffer.clear();
    EXPECT_EQ(buffer.view(), "");
    if (held > std::size_t{1} << 20) {
      EXPECT_EQ(buffer.capacity(), 0U) << "after a line of " << held << " bytes";
    } else {
      EXPECT_EQ(buffer.capacity(), held);
    }
    buffer.append(length, 'a');
    buffer.append("b");
    EXPECT_EQ(buffer.view(), std::string(length, 'a') + "b");
  }
  const std::size_t held = buffer.capacity();
  ASSERT_GT(held, 0U);  // the last line was short: a kept buffer, not a fresh one, is cleared
  buffer.clear();
  EXPECT_EQ(buffer.capacity(), held);
}

TEST(LineBuffer, BytesMayBeChangedInPlace) {
  LineBuffer buffer;
  buffer.append("4.7k");
  buffer.bytes()[3] = 'K';
  EXPECT_EQ(buffer.view(), "4.7K");
  EXPECT_EQ(LineBuffer().view(), "");
  buffer.append("");
  EXPECT_EQ(buffer.size(), 4U);
}

}  // namespace
}  // namespace console
