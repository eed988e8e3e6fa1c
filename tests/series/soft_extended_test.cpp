/*
 * Checks software arithmetic on numbers with a 64-bit significand, first with hand-worked cases at
 * ties, carries, signed zeros and the ends of the range, then against long double where that type
 * also has 64 significand bits. Operands are built from parts or widened from float and double,
 * and results are compared by kind, sign, exponent and significand, so a wrong last bit or zero
 * sign shows. The random runs carry the operands over to long double, repeat the operation there
 * and compare the outcomes. The last test checks which form the build selected and that its
 * rounding is right.
 */
#include "series/soft_extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "series/extended.h"

namespace series {
namespace {

using Soft = SoftExtended;
constexpr std::uint64_t top = std::uint64_t{1} << 63;
constexpr std::uint64_t all_ones = ~std::uint64_t{0};

// significand * 2^(exponent - 63): with bit 63 set, a number in [2^exponent, 2^(exponent + 1)).
constexpr Soft ext(int exponent, std::uint64_t significand, bool negative = false) {
  return Soft::from_parts(negative, exponent, significand);
}
// Bit 63 weighs 2^0 at exponent 0, so adding 1 to the significand moves the value by 2^-63, the
// step between neighbours in [1, 2). The tie cases below are built from half of that step.
constexpr Soft one = ext(0, top);

// identical() compares these texts, so whatever tells two values apart has to appear here: the
// sign for zeros and infinities, and also the exponent and the full significand for other numbers.
std::string describe(Soft x) {
  std::ostringstream out;
  if (x.is_nan()) {
    return "nan";
  }
  out << (x.sign_bit() ? "-" : "+");
  if (!x.is_finite()) {
    out << "inf";
  } else if (x.is_zero()) {
    out << "0";
  } else {
    out << "0x" << std::hex << x.significand() << std::dec << " * 2^(" << x.exponent() << " - 63)";
  }
  return out.str();
}

// Stricter than ==, under which -0 equals +0 and a NaN equals nothing: here the two zeros differ
// by their sign, and any two NaNs match.
bool identical(Soft a, Soft b) {
  if (a.is_nan() || b.is_nan()) {
    return a.is_nan() && b.is_nan();
  }
  return describe(a) == describe(b);
}

::testing::AssertionResult same_number(const char* expected_text, const char* actual_text,
                                       Soft expected, Soft actual) {
  if (identical(expected, actual)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << actual_text << " is " << describe(actual) << ", expected "
                                       << expected_text << " = " << describe(expected);
}

::testing::AssertionResult same_float(const char* expected_text, const char* actual_text,
                                      float expected, float actual) {
  // Every NaN is as good as another: nothing in the tool reads a payload.
  if (std::bit_cast<std::uint32_t>(expected) == std::bit_cast<std::uint32_t>(actual) ||
      (std::isnan(expected) && std::isnan(actual))) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << actual_text << " is " << std::hexfloat << actual
                                       << ", expected " << expected_text << " = " << expected;
}

TEST(SoftExtended, WidensFloatsAndDoublesExactly) {
  struct Case {
    Soft widened;
    Soft expected;
  };
  // Subnormal inputs come out normalised. The float 0x00400001 is 0x400001 * 2^-149, whose leading
  // bit 22 gives exponent -127; moving that bit to the top turns the 24-bit value into 0x800002.
  // In the same way the smallest float becomes exponent -149 with only bit 63 set.
  const Case cases[] = {
      {Soft(1.0F), one},
      {Soft(-2.5F), ext(1, 0xA000'0000'0000'0000, true)},
      {Soft(0.1F), ext(-4, std::uint64_t{0xCCCCCD} << 40)},  // 0.100000001490116...
      {Soft(0.1), ext(-4, std::uint64_t{0x1999'9999'9999'9A} << 11)},
      {Soft(FLT_MAX), ext(127, std::uint64_t{0xFFFFFF} << 40)},
      {Soft(std::numeric_limits<float>::denorm_min()), ext(-149, top)},
      {Soft(std::bit_cast<float>(0x0040'0001U)), ext(-127, std::uint64_t{0x80'0002} << 40)},
      {Soft(std::numeric_limits<double>::denorm_min()), ext(-1074, top)},
      {Soft(DBL_MAX), ext(1023, all_ones << 11)},
      {Soft(-0.0F), ext(0, 0, true)},
      {Soft(0.0), Soft{}},
      {Soft(std::numeric_limits<double>::infinity()), Soft::infinity(false)},
      {Soft(-std::numeric_limits<float>::infinity()), Soft::infinity(true)},
  };
  for (const Case& c : cases) {
    EXPECT_PRED_FORMAT2(same_number, c.expected, c.widened);
  }
  EXPECT_TRUE(Soft(std::numeric_limits<float>::quiet_NaN()).is_nan());
  EXPECT_TRUE(Soft(std::numeric_limits<double>::quiet_NaN()).is_nan());
}

TEST(SoftExtended, RoundsToFloatNearestTiesToEven) {
  // A float keeps the top 24 of the 64 significand bits; the dropped 40 decide.
  constexpr std::uint64_t ulp = std::uint64_t{1} << 40;
  constexpr std::uint64_t half = ulp / 2;
  constexpr std::uint64_t even = std::uint64_t{0x80'0000} << 40;  // 1.0
  constexpr std::uint64_t odd = std::uint64_t{0x80'0001} << 40;   // 1 + 2^-23
  struct Case {
    Soft x;
    std::uint32_t bits;
  };
  // Below exponent -126 a float keeps fewer bits, so the tie moves up. At -127 the last kept bit
  // is bit 41 of the significand and the tie is bit 40: top + 2^40 is 2^22 + 0.5 units of 2^-149
  // and stays at 0x400000, while top + 3 * 2^40 is 2^22 + 1.5 and goes to 0x400002.
  const Case cases[] = {
      {one, 0x3F80'0000U},
      {ext(0, even + half - 1), 0x3F80'0000U},  // just below the tie
      {ext(0, even + half), 0x3F80'0000U},      // tie, even stays
      {ext(0, even + half + 1), 0x3F80'0001U},  // just above the tie
      {ext(0, odd + half), 0x3F80'0002U},       // tie, odd goes up to even
      {ext(0, odd + half - 1), 0x3F80'0001U},   //
      {ext(0, all_ones), 0x4000'0000U},         // carries into 2
      {ext(0, (std::uint64_t{0xFFFFFF} << 40) + half), 0x4000'0000U},
      {ext(0, even + half, true), 0xBF80'0000U},  // the sign takes no part
      {ext(0, odd + half, true), 0xBF80'0002U},   //
      {ext(127, (std::uint64_t{0xFFFFFF} << 40) + half - 1), 0x7F7F'FFFFU},  // largest float
      {ext(127, (std::uint64_t{0xFFFFFF} << 40) + half), 0x7F80'0000U},      // tie: infinity
      {ext(128, top), 0x7F80'0000U},
      {ext(4000, top, true), 0xFF80'0000U},
      {ext(-126, top), 0x0080'0000U},                             // smallest normal
      {ext(-127, all_ones), 0x0080'0000U},                        // rounds up into the normal range
      {ext(-127, top + (std::uint64_t{1} << 40)), 0x0040'0000U},  // subnormal tie, even stays
      {ext(-127, top + (std::uint64_t{3} << 40)), 0x0040'0002U},  // subnormal tie, odd goes up
      {ext(-149, top), 0x0000'0001U},                             // smallest subnormal
      {ext(-149, top + (top >> 1)), 0x0000'0002U},                // 1.5 of it: tie, goes to 2
      {ext(-150, top), 0x0000'0000U},                             // half of it: tie, even zero
      {ext(-150, top + 1), 0x0000'0001U},                         // a hair above half
      {ext(-150, top + 1, true), 0x8000'0001U},                   //
      {ext(-151, all_ones), 0x0000'0000U},                        // below half
      {ext(-151, all_ones, true), 0x8000'0000U},                  // negative zero
      {ext(0, 0, true), 0x8000'0000U},
      {Soft::infinity(true), 0xFF80'0000U},
  };
  // same_float compares bit patterns, so +0 where -0 is due counts as a failure.
  for (const Case& c : cases) {
    EXPECT_PRED_FORMAT2(same_float, std::bit_cast<float>(c.bits), c.x.to_float()) << describe(c.x);
  }
  EXPECT_TRUE(std::isnan(Soft::quiet_nan().to_float()));
}

// Two operands, the single correctly rounded result, and a note that is printed on failure to
// identify the row.
struct OperationCase {
  Soft a;
  Soft b;
  Soft expected;
  const char* why;
};

TEST(SoftExtended, AddsWithOneRounding) {
  // At 1 the step upwards is 2^-63, so 2^-64 is a tie; downwards the step is only 2^-64, so the
  // tie there is 2^-65. Taking 0.75 * 2^-64 from 1 passes that tie and gives 1 - 2^-64, which is
  // all_ones at exponent -1. An operand too small to reach the kept bits must still be remembered
  // as nonzero, or a value just off a tie would be rounded as one.
  const OperationCase cases[] = {
      {one, ext(-64, top), one, "1 + 2^-64: tie, 1 is even"},
      {ext(0, top + 1), ext(-64, top), ext(0, top + 2), "tie from an odd significand goes up"},
      {one, ext(-64, top + 1), ext(0, top + 1), "a hair above the tie"},
      {one, ext(-65, all_ones), one, "a hair below the tie"},
      {one, ext(-200, top), one, "far below: only a sticky bit"},
      {ext(-200, top), one, one, "the same with the operands swapped"},
      {one, ext(-200, top, true), one, "1 minus a sticky bit stays 1"},
      {ext(0, top + 1), ext(-200, top, true), ext(0, top + 1), "odd minus a sticky bit"},
      {one, ext(-65, top, true), one, "1 - 2^-65: tie between 1 - 2^-64 and 1, 1 is even"},
      {one, ext(-65, 3ULL << 62, true), ext(-1, all_ones), "1 - 0.75 * 2^-64: down"},
      {one, ext(-66, top, true), one, "1 - 0.25 * 2^-64: stays"},
      {ext(0, all_ones), ext(-63, top), ext(1, top), "carry into the next power of two"},
      {ext(0, all_ones), ext(-64, top), ext(1, top), "tie at the carry: up to even 2"},
      {ext(0, top + 1), ext(0, top, true), ext(-63, top), "cancellation is exact"},
      {ext(5, 0x1234'5678'9ABC'DEF1), ext(5, 0x1234'5678'9ABC'DEF1, true), Soft{}, "x - x is +0"},
      {ext(0, 0, true), ext(0, 0, true), ext(0, 0, true), "-0 + -0 is -0"},
      {ext(0, 0, true), Soft{}, Soft{}, "-0 + 0 is +0"},
      {ext(0, 0, true), one, one, "-0 + 1"},
      {ext(3, top + 5, true), Soft{}, ext(3, top + 5, true), "x + 0 keeps x"},
      {Soft(0.1F), Soft(0.00001F), ext(-4, 0xCCD2'0B2D'6000'0000), "0.1 + 0.00001, exact"},
      {Soft::infinity(false), one, Soft::infinity(false), "inf + 1"},
  };
  for (const OperationCase& c : cases) {
    EXPECT_PRED_FORMAT2(same_number, c.expected, c.a + c.b) << c.why;
    // Subtracting the negated operand is the same sum with the same single rounding, so each row
    // also checks binary and unary minus, the sign of a zero result included.
    EXPECT_PRED_FORMAT2(same_number, c.expected, c.a - -c.b) << c.why;
  }
  // Opposite infinities have no meaningful sum, so the result is NaN, not zero.
  EXPECT_TRUE((Soft::infinity(false) + Soft::infinity(true)).is_nan());
}

TEST(SoftExtended, MultipliesWithOneRounding) {
  constexpr std::uint64_t two32 = std::uint64_t{1} << 32;
  // Shifting 2^32 + 1 left by 31 brings its leading bit to bit 63, and exponent 32 restores its
  // value. In the carry row, (1 + 2^-63)(2 - 2^-63) is 2 + 2^-63 - 2^-126, just under half of the
  // 2^-62 step above 2, so it falls to exactly 2.
  const OperationCase cases[] = {
      // (2^32 + 1)^2 = 2^64 + 2^33 + 1 has 65 bits, its last a tie; the kept part is even.
      {ext(32, (two32 + 1) << 31), ext(32, (two32 + 1) << 31), ext(64, top + two32),
       "tie, even stays"},
      // (2^32 + 1)(2^32 + 3) = 2^64 + 2^34 + 3: a tie on an odd kept part goes up.
      {ext(32, (two32 + 1) << 31), ext(32, (two32 + 3) << 31), ext(64, top + 2 * two32 + 2),
       "tie, odd goes up"},
      {ext(0, all_ones), ext(0, all_ones), ext(1, all_ones - 1), "(2 - 2^-63)^2 rounds down"},
      {ext(0, top + 1), ext(0, all_ones), ext(1, top), "carries into the next power of two"},
      {Soft(88226.1), Soft(1000.0F), ext(26, 0xA847'2680'0000'0320), "88226.1 * 1000, exact"},
      {ext(0, top, true), ext(0, 0), ext(0, 0, true), "-1 * 0 is -0"},
      {ext(0, 0, true), ext(0, 0, true), Soft{}, "-0 * -0 is +0"},
      {ext(0, top, true), ext(2, top, true), ext(2, top), "signs multiply"},
      {Soft::infinity(false), ext(0, top, true), Soft::infinity(true), "inf * -1"},
  };
  for (const OperationCase& c : cases) {
    EXPECT_PRED_FORMAT2(same_number, c.expected, c.a * c.b) << c.why;
    // Swapping the factors must not change a bit of the result, so neither operand may be treated
    // specially.
    EXPECT_PRED_FORMAT2(same_number, c.expected, c.b * c.a) << c.why;
  }
  EXPECT_TRUE((Soft::infinity(false) * Soft{}).is_nan());
}

TEST(SoftExtended, DividesWithOneRounding) {
  // If the dividend's significand is the smaller one, the quotient of significands is below 1 and
  // the exponent drops by one more: 1/3 is (1/1.5) * 2^-1, or 1.333 * 2^-2. The quotient 1/(2 -
  // 2^-63) is 1/2 + 2^-65 and a little more, where the step is 2^-64, so only the nonzero
  // remainder tells it from a tie.
  const OperationCase cases[] = {
      // 1/3 = 0.0101..., the bit after the 64 kept ones is 1 and more follow: up.
      {one, Soft(3.0F), ext(-2, 0xAAAA'AAAA'AAAA'AAAB), "1/3, remainder above half"},
      {Soft(2.0F), Soft(3.0F), ext(-1, 0xAAAA'AAAA'AAAA'AAAB), "2/3"},
      // 1/5 = 1.10011001... * 2^-3, the dropped bits begin 1100: up.
      {one, Soft(5.0F), ext(-3, 0xCCCC'CCCC'CCCC'CCCD), "1/5"},
      {Soft(4.0F), Soft(3.0F), ext(0, 0xAAAA'AAAA'AAAA'AAAB), "4/3: 65 quotient bits"},
      {Soft(5.0F), Soft(3.0F), ext(0, 0xD555'5555'5555'5555), "5/3, remainder below half"},
      {ext(0, all_ones), one, ext(0, all_ones), "exact"},
      {ext(0, all_ones), ext(0, all_ones), one, "x/x"},
      {one, ext(0, all_ones), ext(-1, top + 1), "1/(2 - 2^-63): just above 1/2"},
      {ext(0, top + 1), ext(0, all_ones), ext(-1, top + 2), "(1 + 2^-63)/(2 - 2^-63)"},
      {ext(0, 0, true), one, ext(0, 0, true), "-0 / 1"},
      {one, ext(0, 0, true), Soft::infinity(true), "1 / -0"},
      {one, Soft::infinity(true), ext(0, 0, true), "1 / -inf"},
  };
  for (const OperationCase& c : cases) {
    EXPECT_PRED_FORMAT2(same_number, c.expected, c.a / c.b) << c.why;
  }
  // 0/0 and inf/inf have no value and give NaN, unlike 1 / -0 above, which gives an infinity with
  // the sign of the quotient.
  EXPECT_TRUE((Soft{} / Soft{}).is_nan());
  EXPECT_TRUE((Soft::infinity(false) / Soft::infinity(false)).is_nan());
}

TEST(SoftExtended, ComparesExactly) {
  // Constant expressions too: tables of Extended values can be built at compile time.
  static_assert(one + one == ext(1, top));
  static_assert(Soft(0.1) < Soft(0.1F));  // the single 0.1 lies above the double
  // This quotient is rounded twice, to 64 bits and then to 24. For a quotient of two floats that
  // equals one direct rounding, because 64 is at least 2 * 24 + 2.
  static_assert((Soft(1.0F) / Soft(3.0F)).to_float() == 1.0F / 3.0F);
  // The list must stay strictly ascending, because the loops take the index order as the expected
  // answer. Among the negative entries the larger magnitude therefore comes first.
  const Soft ordered[] = {
      Soft::infinity(true),  ext(100, all_ones, true),
      ext(100, top, true),   ext(-3, top, true),
      ext(-1000, top, true), Soft{},
      ext(-1000, top),       ext(0, top),
      ext(0, top + 1),       ext(1, top),
      ext(1, all_ones),      Soft::infinity(false),
  };
  for (std::size_t i = 0; i < std::size(ordered); ++i) {
    // Both orders of each pair are visited, and so is each value against itself, where only == and
    // <= may hold.
    for (std::size_t j = 0; j < std::size(ordered); ++j) {
      SCOPED_TRACE(describe(ordered[i]) + " against " + describe(ordered[j]));
      EXPECT_EQ(ordered[i] < ordered[j], i < j);
      EXPECT_EQ(ordered[i] > ordered[j], i > j);
      EXPECT_EQ(ordered[i] == ordered[j], i == j);
      EXPECT_EQ(ordered[i] <= ordered[j], i <= j);
    }
  }
  // The zeros compare equal whatever their signs, so < must not decide on the sign bit alone.
  EXPECT_TRUE(ext(0, 0, true) == Soft{});
  EXPECT_FALSE(ext(0, 0, true) < Soft{});
  const Soft nan = Soft::quiet_nan();
  // A NaN is unordered, so each of these is false, even NaN with itself. That is why >= cannot be
  // computed as the opposite of <.
  EXPECT_FALSE(nan == nan);
  EXPECT_FALSE(nan < one);
  EXPECT_FALSE(nan > one);
  EXPECT_FALSE(one >= nan);
}

// ---- against the x87 unit, where this machine has one ----

constexpr bool have_x87_long_double = LDBL_MANT_DIG == 64;

// NaN, infinity and zero are handled first, as frexp yields no usable exponent for them; signbit
// is used since -0 < 0 is false.
Soft from_long_double(long double x) {
  if (std::isnan(x)) {
    return Soft::quiet_nan();
  }
  if (std::isinf(x)) {
    return Soft::infinity(std::signbit(x));
  }
  if (x == 0) {
    return ext(0, 0, std::signbit(x));
  }
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(x), &exponent);  // [0.5, 1)
  // A fraction in [0.5, 1) times 2^64 is a whole number in [2^63, 2^64), so with a 64-bit mantissa
  // the cast loses nothing and bit 63 is set. The exponent then drops by one, as ext counts from
  // [1, 2): 1.0 arrives as 0.5 and 1 and leaves as ext(0, top).
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  return ext(exponent - 1, significand, std::signbit(x));
}

// For finite values only, which is what the tests pass in. The significand converts exactly when
// long double has 64 bits, and ldexp then changes only the exponent.
long double to_long_double(Soft x) {
  const long double magnitude =
      std::ldexp(static_cast<long double>(x.significand()), x.exponent() - 63);
  return x.sign_bit() ? -magnitude : magnitude;
}

// Random finite operands: any 64-bit significand, exponents within a window so that sums meet
// every alignment from full cancellation to a lone sticky bit.
class RandomExtended {
 public:
  explicit RandomExtended(std::uint64_t seed) : engine_(seed) {}

  Soft next(int exponent_spread) {
    // Bit 63 is forced on, so the operands are normalised and nonzero and the divisions below
    // never meet a zero divisor.
    std::uint64_t significand = engine_() | top;
    // Runs of zeros and ones at the end make ties and carries common.
    switch (engine_() % 4) {
      case 0:
        // Clears the lowest 0 to 63 bits. The count stays below 64, so the shift is defined and
        // bit 63 survives.
        significand &= all_ones << (engine_() % 64);
        break;
      case 1:
        significand |= ~(all_ones << (engine_() % 64));
        break;
      default:
        break;
    }
    // The remainder runs from 0 to twice the spread, and subtracting the spread centres it: a
    // spread of 2 gives -2 to 2, and 0 gives always 0.
    const int exponent =
        static_cast<int>(engine_() % static_cast<std::uint64_t>(2 * exponent_spread + 1)) -
        exponent_spread;
    return ext(exponent, significand, (engine_() & 1U) != 0);
  }

  // Raw draws advance the same engine as next(), so adding a call changes the operands that
  // follow.
  std::uint64_t bits() { return engine_(); }

 private:
  std::mt19937_64 engine_;
};

TEST(SoftExtended, MatchesTheX87UnitOnRandomOperands) {
  if (!have_x87_long_double) {
    GTEST_SKIP() << "long double is not the x87 extended format here";
  }
  RandomExtended random(20240601);
  constexpr int rounds = 200000;
  for (int i = 0; i < rounds; ++i) {
    // Exponents differ by at most 4, 140 or 280. The small spread makes heavy cancellation common,
    // and the wider ones pass the 64-bit width, where the lesser operand acts only through
    // rounding. Products and quotients stay far inside the range of long double, so no overflow
    // interferes.
    const int spread = i % 3 == 0 ? 2 : i % 3 == 1 ? 70 : 140;
    const Soft a = random.next(spread);
    const Soft b = random.next(spread);
    const long double la = to_long_double(a);
    const long double lb = to_long_double(b);
    ASSERT_PRED_FORMAT2(same_number, from_long_double(la + lb), a + b)
        << describe(a) << " + " << describe(b);
    ASSERT_PRED_FORMAT2(same_number, from_long_double(la - lb), a - b)
        << describe(a) << " - " << describe(b);
    ASSERT_PRED_FORMAT2(same_number, from_long_double(la * lb), a * b)
        << describe(a) << " * " << describe(b);
    ASSERT_PRED_FORMAT2(same_number, from_long_double(la / lb), a / b)
        << describe(a) << " / " << describe(b);
    ASSERT_EQ(la < lb, a < b) << describe(a) << " < " << describe(b);
    ASSERT_EQ(la == lb, a == b) << describe(a) << " == " << describe(b);
  }
}

TEST(SoftExtended, MatchesTheX87UnitWhenRoundingToFloat) {
  if (!have_x87_long_double) {
    GTEST_SKIP() << "long double is not the x87 extended format here";
  }
  RandomExtended random(7);
  constexpr int rounds = 300000;
  // Odd rounds take exponents from -149 to -121, on both sides of -126 where normal floats begin,
  // so subnormal rounding is met far more often than in the wide draws of the even rounds.
  for (int i = 0; i < rounds; ++i) {
    // Centred on the float range, wide enough to reach subnormals, zero and infinity.
    const Soft x = i % 2 == 0 ? random.next(160)
                              : ext(-150 + static_cast<int>(i % 30), random.next(0).significand());
    // x is held exactly in the long double, so this cast is one rounding done by the machine.
    const float expected = static_cast<float>(to_long_double(x));
    ASSERT_PRED_FORMAT2(same_float, expected, x.to_float()) << describe(x);
  }
}

TEST(SoftExtended, MatchesTheX87UnitOnFloatAndDoubleOperands) {
  if (!have_x87_long_double) {
    GTEST_SKIP() << "long double is not the x87 extended format here";
  }
  RandomExtended random(99);
  constexpr int rounds = 200000;
  for (int i = 0; i < rounds; ++i) {
    // Every bit pattern, NaN and infinity included, and subnormals of both formats.
    const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(random.bits()));
    const auto d = std::bit_cast<double>(random.bits());
    ASSERT_PRED_FORMAT2(same_number, from_long_double(static_cast<long double>(f)), Soft(f));
    ASSERT_PRED_FORMAT2(same_number, from_long_double(static_cast<long double>(d)), Soft(d));
    ASSERT_PRED_FORMAT2(same_number,
                        from_long_double(static_cast<long double>(f) * static_cast<long double>(d)),
                        Soft(f) * Soft(d));
    // A 53-bit factor times a 24-bit one can need 77 bits, so the product is rounded to 64 bits
    // and then to 24. Both sides must take the same two steps to agree.
    ASSERT_PRED_FORMAT2(
        same_float, static_cast<float>(static_cast<long double>(d) * static_cast<long double>(f)),
        (Soft(d) * Soft(f)).to_float());
    ASSERT_PRED_FORMAT2(
        same_float, static_cast<float>(static_cast<long double>(d) + static_cast<long double>(f)),
        (Soft(d) + Soft(f)).to_float());
  }
}

TEST(Extended, IsTheFormThisBuildAskedFor) {
#if defined(TAVRIMEL_SOFT_EXTENDED)
  EXPECT_FALSE(extended_is_hardware);
#else
  // With no option set, the hardware form is expected exactly where long double has a 64-bit
  // significand.
  EXPECT_EQ(extended_is_hardware, have_x87_long_double);
#endif
  // The scaling that double rounding gets wrong, through whichever form is in use.
  EXPECT_EQ(store(widen(88226.1) * widen(1000.0F)), 88226104.0F);
  // 100000004 lies midway between the floats 100000000 and 100000008. The exact product is a hair
  // above it; 64 bits still show that and round up, while 53 bits would land on the midpoint and
  // then go to the even 100000000.
  EXPECT_EQ(store(widen(100.000004) * widen(1000000.0F)), 100000008.0F);
}

}  // namespace
}  // namespace series
