// The x87 control word, for tests that start the tool's arithmetic at another precision the way
// some systems start a program. Only on x86.
#pragma once

#if defined(__i386__) || defined(__x86_64__)

#include <cstdint>

namespace support {

// The precision-control field (bits 8 and 9) and its values.
inline constexpr std::uint16_t x87_precision_field = 0x0300;
inline constexpr std::uint16_t x87_precision_24 = 0x0000;
inline constexpr std::uint16_t x87_precision_53 = 0x0200;
inline constexpr std::uint16_t x87_precision_64 = 0x0300;
// The rounding-control field (bits 10 and 11); 0x0C00 rounds toward zero.
inline constexpr std::uint16_t x87_rounding_field = 0x0C00;

inline std::uint16_t x87_control_word() noexcept {
  std::uint16_t control = 0;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  return control;
}

inline void set_x87_control_word(std::uint16_t control) noexcept {
  __asm__ volatile("fldcw %0" : : "m"(control) : "memory");
}

// The control word with its precision field replaced.
inline std::uint16_t with_x87_precision(std::uint16_t control, std::uint16_t precision) noexcept {
  return static_cast<std::uint16_t>((control & ~x87_precision_field) | precision);
}

// Puts back, at the end of a scope, the control word that it found at its start.
class X87ControlWordRestorer {
 public:
  X87ControlWordRestorer() noexcept : saved_(x87_control_word()) {}
  ~X87ControlWordRestorer() { set_x87_control_word(saved_); }
  X87ControlWordRestorer(const X87ControlWordRestorer&) = delete;
  X87ControlWordRestorer& operator=(const X87ControlWordRestorer&) = delete;
  [[nodiscard]] std::uint16_t saved() const noexcept { return saved_; }

 private:
  std::uint16_t saved_;
};

}  // namespace support

#endif
