#include "series/extended_precision.h"

#include <cstdint>

#include "series/extended.h"

namespace series {

void ensure_extended_precision() noexcept {
#if defined(__i386__) || defined(__x86_64__)
  if constexpr (extended_is_hardware) {
    // Bits 8 and 9 of the control word; both set is the 64-bit significand.
    constexpr std::uint16_t precision_field = 0x0300;
    std::uint16_t control = 0;
    __asm__ volatile("fnstcw %0" : "=m"(control));
    if ((control & precision_field) != precision_field) {
      control = static_cast<std::uint16_t>(control | precision_field);
      __asm__ volatile("fldcw %0" : : "m"(control) : "memory");
    }
  }
#endif
}

}  // namespace series
