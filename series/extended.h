// The arithmetic of every intermediate result: a 64-bit significand, rounding to nearest with
// ties to even. Values that the tool stores are single precision; everything between two stores
// is carried as an Extended, and rounded to float only where a value is stored.
//
// Where long double is the x87 extended format (x86-64, i386) Extended is that hardware type, and
// ensure_extended_precision (series/extended_precision.h) makes the unit round to 64 bits.
// Elsewhere (long double as IEEE quad on arm64, s390x and riscv64, as IBM double-double on
// ppc64el, as plain double on armhf), and whenever TAVRIMEL_SOFT_EXTENDED is defined (the CMake
// option of that name), it is SoftExtended, which gives the same bits in software.
#pragma once

#include <cfloat>
#include <limits>

#include "series/soft_extended.h"

namespace series {

static_assert(std::numeric_limits<float>::digits == 24 && std::numeric_limits<float>::is_iec559,
              "float must be IEEE 754 binary32");
static_assert(std::numeric_limits<double>::digits == 53 && std::numeric_limits<double>::is_iec559,
              "double must be IEEE 754 binary64");
// Each float and double operation must round to its own type: the x87 unit would carry them in
// its wider registers, and a result rounded twice can differ in the last bit.
static_assert(FLT_EVAL_METHOD == 0,
              "float and double must be evaluated in their own precision: on 32-bit x86 build "
              "with SSE2 (-msse2 -mfpmath=sse)");

#if LDBL_MANT_DIG == 64 && !defined(TAVRIMEL_SOFT_EXTENDED)

using Extended = long double;
inline constexpr bool extended_is_hardware = true;

// Rounds to nearest binary32, ties to even: the only way an Extended becomes a stored value.
constexpr float store(Extended x) {
  return static_cast<float>(x);
}

#else

using Extended = SoftExtended;
inline constexpr bool extended_is_hardware = false;

// Rounds to nearest binary32, ties to even: the only way an Extended becomes a stored value.
constexpr float store(Extended x) {
  return x.to_float();
}

#endif

// Widening is exact; it is spelled out so that no operation silently runs in float.
constexpr Extended widen(float x) {
  return Extended(x);
}
constexpr Extended widen(double x) {
  return Extended(x);
}

}  // namespace series
