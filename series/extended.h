// The arithmetic of every intermediate result: a 64-bit significand, rounding to nearest with
// ties to even. Values that the tool stores are single precision; everything between two stores
// is carried as an Extended, and rounded to float only where a value is stored.
#pragma once

#include <limits>

namespace series {

using Extended = long double;

// The results are defined for exactly 64 significand bits (the x87 extended format). A platform
// whose long double is another format would give different digits.
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended needs a 64-bit significand (x87 extended long double)");
static_assert(std::numeric_limits<float>::digits == 24 && std::numeric_limits<float>::is_iec559,
              "float must be IEEE 754 binary32");

// Widening is exact; it is spelled out so that no operation silently runs in float.
constexpr Extended widen(float x) {
  return static_cast<Extended>(x);
}
constexpr Extended widen(double x) {
  return static_cast<Extended>(x);
}

// Rounds to nearest binary32, ties to even: the only way an Extended becomes a stored value.
constexpr float store(Extended x) {
  return static_cast<float>(x);
}

}  // namespace series
