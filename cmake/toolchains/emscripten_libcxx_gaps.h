// What emscripten 3.1.6's C++ library (libc++ 13) lacks of C++20 that the code and its tests use,
// filled in for that toolchain alone: the emscripten toolchain file puts this header in front of
// every source it compiles. A library that has them defines nothing here.
//   std::bit_cast              (libc++ 14), by the compiler's own __builtin_bit_cast
//   std::to_chars of a double  (libc++ 14), fixed notation only, which the tests alone call
//                              (the program writes its numbers by the series' own code)
#pragma once

#include <version>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
    [[nodiscard]] constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

namespace tavrimel_gaps {

// The C library prints the exact decimal expansion of value with that many digits after the
// point, rounded to nearest as to_chars does.
inline to_chars_result fixed_digits(char* first, char* last, double value, int precision) {
  const auto room = static_cast<size_t>(last - first);
  // snprintf writes a NUL after the digits; to_chars must not, so the text goes through here.
  char text[1100];
  const int length = snprintf(text, sizeof text, "%.*f", precision, value);
  if (length < 0 || static_cast<size_t>(length) >= sizeof text ||
      static_cast<size_t>(length) > room) {
    return {last, errc::value_too_large};
  }
  memcpy(first, text, static_cast<size_t>(length));
  return {first + length, errc{}};
}

}  // namespace tavrimel_gaps

// With a precision: exactly as the standard says (the exact expansion, rounded).
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  if (format != chars_format::fixed) {
    return {last, errc::invalid_argument};  // only the fixed notation is filled in
  }
  return tavrimel_gaps::fixed_digits(first, last, value, precision);
}

// Without one: the fewest digits after the point that read back as value. Below 2^53 that is
// the standard's shortest form; above, the standard pads its shortest digits with zeros where
// this gives the exact integer, which reads back as the same double all the same.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
  if (format != chars_format::fixed) {
    return {last, errc::invalid_argument};
  }
  constexpr int most_digits = 1074;  // the smallest subnormal's, 2^-1074
  for (int precision = 0;; ++precision) {
    char text[1100];
    const int length = snprintf(text, sizeof text, "%.*f", precision, value);
    if (precision == most_digits || (length > 0 && strtod(text, nullptr) == value)) {
      return tavrimel_gaps::fixed_digits(first, last, value, precision);
    }
  }
}

}  // namespace std

#endif
