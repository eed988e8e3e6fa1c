// The desired values the tool accepts, as the tests that walk through them see them: the ends of
// the range and their float bits, the decade edges, a stride through the bit patterns, and a
// value written so that a failure names the exact float.
#pragma once

#include <array>
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "series/range_rules.h"

namespace support::accepted_range {

inline constexpr float lowest = series::lowest_resistance;
inline constexpr float highest = series::highest_resistance;
inline constexpr std::uint32_t lowest_bits = std::bit_cast<std::uint32_t>(lowest);
inline constexpr std::uint32_t highest_bits = std::bit_cast<std::uint32_t>(highest);
// A prime stride through the bit patterns keeps clear of the powers of two of the float format:
// the low bits of the sampled values vary from one to the next.
inline constexpr std::uint32_t stride = 12289;
inline constexpr std::array<float, 10> decade_edges = {lowest, 1,      10,      100,      1000,
                                                       10000,  100000, 1000000, 10000000, highest};

// "4.69999981 (0x40966666)": nine digits tell every float apart, the bits say which it is.
inline std::string value_text(float value) {
  std::array<char, 64> text{};
  static_cast<void>(std::snprintf(text.data(), text.size(), "%.9g (0x%08" PRIx32 ")",
                                  static_cast<double>(value), std::bit_cast<std::uint32_t>(value)));
  return text.data();
}

}  // namespace support::accepted_range
