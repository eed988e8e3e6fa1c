// Exact decimals: entries read to the exact value they name (or refused as the dialogue refuses
// them, or for too many figures), their order at any exponents, their texts, and the shown
// figures' rounding, half up from the exact rational.
#include "workbench/exact_decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dialogue/texts.h"
#include "workbench/exact_entry.h"

namespace workbench {
namespace {

// Either value is set and message is empty, or value is empty and message says why the entry was
// refused.
struct EntryCase {
  std::string_view typed;
  EntryKind kind;
  std::optional<Decimal> value;
  std::string_view message;
};

// At most 12 significant figures are taken, and zeros at either end do not count: 1000000000000 is
// 1 x 10^12 and passes, while 1000000000001 has 13 figures and is refused. The kind decides on the
// range: 200M and 0 are refused or accepted as a resistance or a plain number is asked for, as the
// 200M pair shows.
TEST(ExactEntry, ReadsTheExactDecimalOrSaysWhyNot) {
  const std::string_view not_understood = dialogue::texts::not_understood;
  const std::string_view out_of_range = dialogue::texts::out_of_range.view();
  const EntryCase cases[] = {
      {"4.7k", EntryKind::resistance, Decimal{47, 2}, {}},
      {"  0.470 ", EntryKind::resistance, Decimal{47, -2}, {}},
      {"100M", EntryKind::resistance, Decimal{1, 8}, {}},
      {"0.1", EntryKind::resistance, Decimal{1, -1}, {}},
      {"1.05", EntryKind::resistance, Decimal{105, -2}, {}},
      {"957", EntryKind::resistance, Decimal{957, 0}, {}},
      {"1.23456789012K", EntryKind::resistance, Decimal{123456789012, -8}, {}},
      {"000001.00000000000000000k", EntryKind::resistance, Decimal{1, 3}, {}},
      {"1.234567890123K", EntryKind::resistance, std::nullopt, messages::too_many_figures},
      {"1000000000001", EntryKind::number, std::nullopt, messages::too_many_figures},
      {"1000000000000", EntryKind::number, Decimal{1, 12}, {}},
      {"abc", EntryKind::resistance, std::nullopt, not_understood},
      {"1.2.3", EntryKind::number, std::nullopt, not_understood},
      {"4k7", EntryKind::resistance, std::nullopt, not_understood},
      {"0.05", EntryKind::resistance, std::nullopt, out_of_range},
      {"200M", EntryKind::resistance, std::nullopt, out_of_range},
      {"200M", EntryKind::number, Decimal{2, 8}, {}},
      {"0", EntryKind::number, Decimal{0, 0}, {}},
      {"", EntryKind::resistance, std::nullopt, messages::empty},
      {"   ", EntryKind::number, std::nullopt, messages::empty},
  };
  for (const EntryCase& c : cases) {
    const EntryReading reading = read_exact_entry(c.typed, c.kind);
    EXPECT_EQ(reading.value, c.value) << c.typed;
    EXPECT_EQ(reading.message, c.message) << c.typed;
  }
}

// Equal values may have different digits and exponents, as 47 x 10^2 and 4700 do. The exponents
// lie too far apart to bring both sides to a common one in a fixed-width integer, and 10^-400
// would be zero as a double, yet it must compare above 0.
TEST(ExactDecimal, OrderAtAnyExponents) {
  EXPECT_EQ(compare({47, 2}, {4700, 0}), std::strong_ordering::equal);
  EXPECT_TRUE(compare({999999999999, -12}, {1, 0}) < 0);
  EXPECT_TRUE(compare({1, 40}, {999999999999, 20}) > 0);
  EXPECT_TRUE(compare({0, 0}, {1, -400}) < 0);
  EXPECT_TRUE(compare({123456789013, -3}, {123456789012, -3}) > 0);
  EXPECT_TRUE(compare({1, -1}, {1, -1}) == 0);
  // 4700 x 10^-3 is 4.7, expected with the trailing zeros moved into the exponent.
  EXPECT_EQ(decimal_of(4700, -3), (Decimal{47, -1}));
}

// The second argument is the power of ten of the unit: 4700 in units of 10^-3 is 4700000. The flag
// rounds up when true and down when false, so 0.47 in tenths, 4.7, becomes 5 or 4.
TEST(ExactDecimal, WholeUnitsRoundedAndBounded) {
  EXPECT_EQ(in_units({47, 2}, -3), series::Uint128{4700000});
  EXPECT_EQ(in_units_rounded({47, -2}, -1, true), series::Uint128{5});
  EXPECT_EQ(in_units_rounded({47, -2}, -1, false), series::Uint128{4});
  // Rounding up is not rounding to the nearest: the smallest amount above zero still gives one
  // whole unit.
  EXPECT_EQ(in_units_rounded({5, -40}, -3, true), series::Uint128{1});
  EXPECT_EQ(in_units_rounded({5, -40}, -3, false), series::Uint128{0});
  // 10^40 in units of 10^-3 would be 10^43, more than 128 bits can hold, so the result stops at a
  // fixed bound instead of wrapping round.
  EXPECT_EQ(in_units_rounded({1, 40}, -3, false), power_of_ten(beyond_units_power));
}

// plain_text writes out the digits in full with no suffix, while suffixed_text changes to K at
// 1000 and to M at a million: 1234560 becomes 1.23456M and 999 stays as it is.
TEST(ExactDecimal, Texts) {
  EXPECT_EQ(plain_text({22, 2}), "2200");
  EXPECT_EQ(plain_text({47, -2}), "0.47");
  EXPECT_EQ(plain_text({1000000001, -1}), "100000000.1");
  EXPECT_EQ(plain_text(series::Uint128{5}, -13), "0.0000000000005");
  EXPECT_EQ(suffixed_text({22, 2}), "2.2K");
  EXPECT_EQ(suffixed_text({1, 4}), "10K");
  EXPECT_EQ(suffixed_text({123456, 1}), "1.23456M");
  EXPECT_EQ(suffixed_text({999, 0}), "999");
  EXPECT_EQ(suffixed_text({47, -2}), "0.47");
}

// The number to show is numerator / denominator x 10^exponent, so 6875, 1 and -1 stand for 687.5.
struct RoundingCase {
  std::uint64_t numerator;
  std::uint64_t denominator;
  int exponent;
  int figures;
  // Whether zeros at the end are kept to fill the asked figures: 1.10 against 1.1.
  bool keep_zeros;
  std::string_view text;
};

// A carry can lengthen the number. 0.09995 to three figures rounds up to 0.100, with the decimals
// counted anew for the larger number, not 0.1000. Zero has no leading figure to count from and is
// shown as a bare 0, even where zeros are kept.
TEST(ExactDecimal, ShownFiguresRoundHalfUpFromTheExactRational) {
  const RoundingCase cases[] = {
      {1, 8, 0, 2, true, "0.13"},           // 0.125, half up
      {1, 8, 0, 3, true, "0.125"},          // exact
      {2, 3, 0, 3, true, "0.667"},          //
      {11, 10, 0, 3, true, "1.10"},         // zeros kept
      {11, 10, 0, 3, false, "1.1"},         // zeros dropped
      {9995, 10, 0, 3, true, "1000"},       // 999.5 rounds up to the next power of ten
      {995, 10000, 0, 3, true, "0.0995"},   //
      {9995, 100000, 0, 3, true, "0.100"},  // 0.09995
      {6875, 1, -1, 6, false, "687.5"},     //
      {0, 7, 0, 3, true, "0"},              //
      {1, 3, -20, 3, true, "0.00000000000000000000333"},
      {7, 1, 9, 3, true, "7000000000"},
  };
  for (const RoundingCase& c : cases) {
    EXPECT_EQ(rounded_text(wide<8>(c.numerator), wide<8>(c.denominator), c.exponent, c.figures,
                           c.keep_zeros),
              c.text)
        << c.numerator << "/" << c.denominator;
  }
}

}  // namespace
}  // namespace workbench
