#include "series/extended_precision.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "series/extended.h"
#include "support/x87_control.h"

#if defined(__i386__) || defined(__x86_64__)

namespace series {
namespace {

using support::with_x87_precision;
using support::x87_control_word;
using support::x87_precision_24;
using support::x87_precision_53;
using support::x87_precision_64;
using support::x87_rounding_field;
using support::X87ControlWordRestorer;

// 1 + 2^-60 in Extended, from operands the compiler cannot fold: exact with a 64-bit significand,
// 1 once the x87 unit rounds to 53 bits.
Extended one_plus_two_to_minus_60() {
  volatile double one = 1.0;
  volatile double tiny = 0x1p-60;
  return widen(one) + widen(tiny);
}

// How far the sum lies above 1; zero when it was rounded to 53 bits.
Extended excess_over_one(Extended sum) {
  volatile double one = 1.0;
  return sum - widen(one);
}

TEST(EnsureExtendedPrecision, BringsBackTheSixtyFourBitResultsAfterAFiftyThreeBitStart) {
  const X87ControlWordRestorer restorer;
  support::set_x87_control_word(with_x87_precision(restorer.saved(), x87_precision_53));
  // The x87 unit itself now rounds to 53 bits; the software form does not use it.
  volatile long double one = 1.0L;
  volatile long double tiny = 0x1p-60L;
  const long double x87_sum = one + tiny;
  ASSERT_EQ(x87_sum, 1.0L);
  if constexpr (extended_is_hardware) {
    EXPECT_EQ(excess_over_one(one_plus_two_to_minus_60()), widen(0.0));
  }

  ensure_extended_precision();
  EXPECT_EQ(excess_over_one(one_plus_two_to_minus_60()), widen(0x1p-60));
}

// Only the precision field changes, and only where Extended is the x87 type: the rounding mode,
// for one, stays as the program found it. (The exception masks stay set: unmasked, a flag that an
// earlier step left raised would trap at the next x87 instruction.)
TEST(EnsureExtendedPrecision, SetsThePrecisionFieldAlone) {
  const X87ControlWordRestorer restorer;
  const std::uint16_t start = restorer.saved();
  const std::uint16_t toward_zero = static_cast<std::uint16_t>(start | x87_rounding_field);
  const std::uint16_t upward = static_cast<std::uint16_t>((start & ~x87_rounding_field) | 0x0800);
  const std::uint16_t starts[] = {
      with_x87_precision(start, x87_precision_53),
      with_x87_precision(start, x87_precision_24),
      with_x87_precision(start, x87_precision_64),
      with_x87_precision(toward_zero, x87_precision_53),
      with_x87_precision(upward, x87_precision_24),
  };
  for (const std::uint16_t control : starts) {
    support::set_x87_control_word(control);
    ensure_extended_precision();
    const std::uint16_t after = x87_control_word();
    support::set_x87_control_word(start);
    const std::uint16_t expected =
        extended_is_hardware ? with_x87_precision(control, x87_precision_64) : control;
    EXPECT_EQ(after, expected) << std::hex << "control word 0x" << control;
  }
}

}  // namespace
}  // namespace series

#endif
