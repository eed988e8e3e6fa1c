/*
 * Tests the seven-digit number text against written-out examples and the C library's printf, then
 * two shorter notations with K and M suffixes against tables of expected strings. The printf
 * comparison walks the float bit patterns in steps, while the tables concentrate on the edges
 * where the layout changes.
 */
#include "series/reference/notation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "series/number_text.h"

namespace series {
using reference::format_e24;
using reference::format_e96;
namespace {

std::string printf_text(float x) {
  char buffer[64];
  // The space flag puts a blank where a minus sign would stand, and g drops trailing zeros, so
  // 4.75F gives " 4.75".
  static_cast<void>(std::snprintf(buffer, sizeof buffer, "% .7g", static_cast<double>(x)));
  return buffer;
}

TEST(NumberText, ExamplesOfTheSevenDigitText) {
  struct Case {
    float x;
    const char* text;
  };
  const Case cases[] = {
      {0, " 0"},
      {-0.0F, " 0"},  // zero has no sign
      {1, " 1"},
      {4.75F, " 4.75"},
      {976, " 976"},
      {-2.5F, "-2.5"},
      {4.7F, " 4.7"},
      {4.7000098F, " 4.70001"},
      {0.0001F, " 0.0001"},
      {0.0001059751F, " 0.0001059751"},
      {1.0417666F, " 1.041767"},
      {9999999, " 9999999"},
      {99999999.0F, " 1e+08"},
      {0.00001F, " 1e-05"},
      {123456789.0F, " 1.234568e+08"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(number_text(c.x).view(), c.text) << std::hexfloat << c.x;
  }
}

TEST(NumberText, AgreesWithPrintfAcrossAllExponents) {
  // A prime stride through every bit pattern samples every binade, subnormals included.
  constexpr std::uint64_t stride = 1'000'003;
  // The counter has 64 bits because a 32-bit one would wrap to zero before it could exceed
  // 0xFFFFFFFF, and the loop would not end.
  for (std::uint64_t bits = 0; bits <= 0xFFFF'FFFFULL; bits += stride) {
    const auto x = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    if (x == 0 || x != x) {
      continue;  // zero's sign and NaN's payload are not part of the contract
    }
    ASSERT_EQ(number_text(x).view(), printf_text(x)) << std::hexfloat << x;
  }
}

TEST(NumberText, AgreesWithPrintfOnSevenDigitTies) {
  // Floats that are exactly halfway between two 7-digit decimals round to the even digit.
  const float ties[] = {4194304.5F, 4194305.5F, 2097152.5F, 1048576.5F, 1048577.5F, 16777215};
  for (const float x : ties) {
    EXPECT_EQ(number_text(x).view(), printf_text(x)) << std::hexfloat << x;
  }
  // These texts are fixed by hand as well, so the tie rule does not rest on printf alone. 16777215
  // has eight digits: cut after seven it is 1.677721 with a 5 left over, and the odd last 1 goes
  // up to 2.
  EXPECT_EQ(number_text(4194304.5F).view(), " 4194304");
  EXPECT_EQ(number_text(4194305.5F).view(), " 4194306");
  EXPECT_EQ(number_text(16777215).view(), " 1.677722e+07");
}

// One value with its text in both notations: e96 shows three digits and e24 two, except from 100
// to 999 of a unit, where both show three.
struct NotationCase {
  float r;
  const char* e96;
  const char* e24;
};

TEST(Notation, DecadeEdges) {
  const NotationCase cases[] = {
      {0.1F, "0.100", "0.10"},     {0.91F, "0.910", "0.91"},
      {0.976F, "0.976", "0.97"},   {0.97600007F, "0.976", "0.97"},
      {1, "1.00", "1.0"},          {9.1F, "9.10", "9.1"},
      {9.76F, "9.76", "9.7"},      {10, "10.0", "10"},
      {91, "91.0", "91"},          {97.6F, "97.6", "97"},
      {100, "100", "100"},         {910, "910", "910"},
      {976, "976", "976"},         {1000, "1.00K", "1.0K"},
      {9100, "9.10K", "9.1K"},     {9760, "9.76K", "9.7K"},
      {10000, "10.0K", "10K"},     {91000, "91.0K", "91K"},
      {97600, "97.6K", "97K"},     {100000, "100K", "100K"},
      {910000, "910K", "910K"},    {976000, "976K", "976K"},
      {1000000, "1.00M", "1.0M"},  {9100000, "9.10M", "9.1M"},
      {9760000, "9.76M", "9.7M"},  {10000000, "10.0M", "10M"},
      {91000000, "91.0M", "91M"},  {97600000, "97.6M", "97M"},
      {100000000, "100M", "100M"},
  };
  for (const NotationCase& c : cases) {
    EXPECT_EQ(format_e96(c.r).view(), c.e96) << c.r;
    EXPECT_EQ(format_e24(c.r).view(), c.e24) << c.r;
  }
}

TEST(Notation, DigitsAreCutNotRounded) {
  const NotationCase cases[] = {
      {4.799F, "4.79", "4.7"},    {4799, "4.79K", "4.7K"},  {0.9999F, "0.999", "0.99"},
      {4.75F, "4.75", "4.7"},     {4.7F, "4.70", "4.7"},    {0.22F, "0.220", "0.22"},
      {4700, "4.70K", "4.7K"},    {150000, "150K", "150K"}, {47000, "47.0K", "47K"},
      {2200000, "2.20M", "2.2M"}, {12.4F, "12.4", "12"},
  };
  for (const NotationCase& c : cases) {
    EXPECT_EQ(format_e96(c.r).view(), c.e96) << c.r;
    EXPECT_EQ(format_e24(c.r).view(), c.e24) << c.r;
  }
}

TEST(Notation, ValuesBeyondTheLastBandGiveError) {
  // 1e9 is past the M band, and there is no further suffix; 999000000 still falls inside it.
  EXPECT_EQ(format_e96(1e9F).view(), "error");
  EXPECT_EQ(format_e24(1e9F).view(), "error");
  EXPECT_EQ(format_e96(999000000).view(), "999M");
}

}  // namespace
}  // namespace series
