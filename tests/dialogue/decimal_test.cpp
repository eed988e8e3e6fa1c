// read_decimal takes a short way for texts of few digits; it must agree to the last bit with
// from_chars, the general correctly rounding reader, on every shape of text.
#include "dialogue/decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace dialogue {
namespace {

double from_chars_value(const std::string& text) {
  double value = 0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  EXPECT_NE(result.ec, std::errc::invalid_argument) << text;
  return value;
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

}  // namespace
}  // namespace dialogue
