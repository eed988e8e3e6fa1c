// read_decimal takes a short way for texts of few digits; it must agree to the last bit with
// from_chars, the general correctly rounding reader, on every shape of text. Where the standard
// library has no floating-point from_chars, fast_float stands in for it, here as in decimal.cpp;
// decimal_fast_float_tests builds decimal.cpp's fast_float form where from_chars does exist, and
// holds it to from_chars.
#include "dialogue/decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#if TAVRIMEL_REFERENCE_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

namespace dialogue {
namespace {

double from_chars_value(const std::string& text) {
  double value = 0;
  const char* const first = text.data();
  const char* const last = first + text.size();
#if TAVRIMEL_REFERENCE_FAST_FLOAT
  const auto result = fast_float::from_chars(first, last, value, fast_float::chars_format::fixed);
#else
  const auto result = std::from_chars(first, last, value, std::chars_format::fixed);
#endif
  EXPECT_NE(result.ec, std::errc::invalid_argument) << text;
  EXPECT_EQ(result.ptr, last) << text;
  return value;
}

// The exact decimal digits of value, which must be at least 1 and below 2^53, with 60 digits
// after the point: enough for every such double, whose last bit is at least 2^-52.
std::string exact_text(double value) {
  char text[128];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 60);
  EXPECT_EQ(result.ec, std::errc{});
  return std::string(text, result.ptr);
}

// The decimal text of (a + b) / 2, for texts of digits with the point at the same place: the
// digits added, then halved with one digit more after the point.
std::string halfway_text(const std::string& a, const std::string& b) {
  std::string sum(a.size() + 1, '0');
  int carry = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] == '.') {
      sum[i + 1] = '.';
      continue;
    }
    const int digit = (a[i] - '0') + (b[i] - '0') + carry;
    sum[i + 1] = static_cast<char>('0' + digit % 10);
    carry = digit / 10;
  }
  sum[0] = static_cast<char>('0' + carry);
  sum += '0';
  std::string half;
  int rest = 0;
  for (const char c : sum) {
    if (c == '.') {
      half += '.';
      continue;
    }
    const int value = rest * 10 + (c - '0');
    half += static_cast<char>('0' + value / 2);
    rest = value % 2;
  }
  EXPECT_EQ(rest, 0);
  half.erase(half.find_last_not_of('0') + 1);  // it ends in the 5 of the half
  return half;
}

::testing::AssertionResult same_as_from_chars(const std::string& text) {
  const double expected = from_chars_value(text);
  const double got = read_decimal(text);
  if (std::bit_cast<std::uint64_t>(expected) == std::bit_cast<std::uint64_t>(got)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << text << " gives " << std::hexfloat << got << ", from_chars " << expected;
}

TEST(ReadDecimal, Examples) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"4.7", 4.7},
      {"1.", 1},
      {".5", 0.5},
      {"0005", 5},
      {"0", 0},
      {"000.000", 0},
      {"88226.1", 88226.1},
      {"9007199254740993", 9007199254740992.0},
      {"0.1", 0.1},
      {"100.000004", 100.000004},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_decimal(c.text), c.value) << c.text;
  }
  EXPECT_EQ(read_decimal("1" + std::string(400, '0')), HUGE_VAL);
  EXPECT_EQ(read_decimal("0." + std::string(400, '0') + "1"), 0.0);
}

// Around the limits of the short way: 19 significant digits, 2^53, 22 digits after the point.
TEST(ReadDecimal, AgreesWithFromCharsAtTheEdgesOfTheShortWay) {
  const std::string texts[] = {
      "9007199254740992",
      "9007199254740993",
      "9007199254740994",
      "9007199254740995",
      "900719925474099.3",
      "1234567890123456789",
      "12345678901234567890",
      "0.0000000000000000000001",
      "0.00000000000000000000001",
      "1.0000000000000000000000",
      "123456789012345678.9",
      "00000000000000000000000001.5",
      "4.7000000000000000000000000001",
      "0.1000000000000000055511151231257827",
  };
  for (const std::string& text : texts) {
    EXPECT_TRUE(same_as_from_chars(text));
  }
}

// Random texts: 1 to 26 digits, a point anywhere or nowhere, runs of leading and trailing zeros.
TEST(ReadDecimal, AgreesWithFromCharsOnRandomTexts) {
  std::uint64_t state = 20261222;
  // Each draw is below 2^31, so it fits a 32-bit size_t.
  const auto next = [&state](std::uint64_t below) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>((state >> 33) % below);
  };
  for (int i = 0; i < 300000; ++i) {
    std::string text(next(4) == 0 ? next(6) : 0, '0');
    const auto digits = 1 + next(26);
    for (std::size_t d = 0; d < digits; ++d) {
      text += static_cast<char>('0' + next(10));
    }
    text.append(next(3) == 0 ? next(8) : 0, '0');
    if (next(5) != 0) {
      text.insert(next(text.size() + 1), 1, '.');
    }
    ASSERT_TRUE(same_as_from_chars(text));
  }
}

// Long texts take the long way: up to 400 digits, the point anywhere in the first 300, and up to
// 290 zeros after the point first, so every value lies among the normal doubles.
TEST(ReadDecimal, AgreesWithFromCharsOnLongTexts) {
  std::uint64_t state = 7411;
  const auto next = [&state](std::uint64_t below) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (state >> 33) % below;
  };
  for (int i = 0; i < 20000; ++i) {
    const auto digits = 20 + next(381);
    std::string text(1, static_cast<char>('1' + next(9)));
    for (std::uint64_t d = 1; d < digits; ++d) {
      text += static_cast<char>('0' + next(10));
    }
    if (next(3) == 0) {
      text.insert(0, "0." + std::string(static_cast<std::size_t>(next(291)), '0'));
    } else {
      text.insert(static_cast<std::size_t>(next(std::min<std::uint64_t>(digits, 300) + 1)), 1, '.');
    }
    ASSERT_TRUE(same_as_from_chars(text));
  }
}

// Exactly halfway between two neighbouring doubles a tie goes to the even one; any digit further
// on decides it upwards, one less below. Texts of 50 to 70 digits, all on the long way.
TEST(ReadDecimal, RoundsHalfwayTextsToEven) {
  std::uint64_t state = 99;
  const auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state;
  };
  for (int i = 0; i < 3000; ++i) {
    // 1 to 2^53 - 1 with a random significand: every one has a neighbour above within range.
    const auto exponent = static_cast<int>(next() % 52);
    const double low =
        std::ldexp(1.0 + std::ldexp(static_cast<double>(next() >> 12), -52), exponent);
    const double high = std::nextafter(low, std::numeric_limits<double>::infinity());
    const std::string halfway = halfway_text(exact_text(low), exact_text(high));
    const double even = (std::bit_cast<std::uint64_t>(low) & 1) == 0 ? low : high;
    EXPECT_EQ(read_decimal(halfway), even) << halfway;
    EXPECT_EQ(read_decimal(halfway + "000000000000000000001"), high) << halfway;
    ASSERT_EQ(halfway.back(), '5');
    std::string below = halfway;
    below.back() = '4';  // one less at that place, then 9s
    below += "999999999999999999999";
    EXPECT_EQ(read_decimal(below), low) << below;
    ASSERT_TRUE(same_as_from_chars(halfway));
    ASSERT_TRUE(same_as_from_chars(below));
  }
}

// Past the largest double the value is infinity, below the smallest subnormal half zero; just
// within both it is what the reference reader gives.
TEST(ReadDecimal, LongTextsAtTheEndsOfTheRange) {
  EXPECT_EQ(read_decimal(std::string(309, '9')), HUGE_VAL);
  EXPECT_EQ(read_decimal("2" + std::string(308, '0') + ".5"), HUGE_VAL);
  EXPECT_EQ(read_decimal("0." + std::string(330, '0') + "123456789012345678901234"), 0.0);
  char largest[400];
  const double max = std::numeric_limits<double>::max();
  const auto written =
      std::to_chars(largest, largest + sizeof largest, max, std::chars_format::fixed);
  ASSERT_EQ(written.ec, std::errc{});
  EXPECT_EQ(read_decimal(std::string(largest, written.ptr)), max);
  EXPECT_TRUE(same_as_from_chars("0." + std::string(307, '0') + "22250738585072014123456789"));
  EXPECT_TRUE(same_as_from_chars("0." + std::string(323, '0') + "49406564584124654417656879"));
}

}  // namespace
}  // namespace dialogue
