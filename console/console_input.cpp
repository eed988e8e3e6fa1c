/*
 * Turns UTF-16 reads into UTF-8 bytes, one unit at a time. Two facts carry over between calls, an
 * unpaired high surrogate and whether the last read ended a line, so reads must be passed in order
 * to the same decoder.
 */
#include "console/console_input.h"

#include "console/byte_codes.h"

namespace console {
namespace {

constexpr char16_t end_of_input_key = byte_codes::substitute;  // Ctrl-Z
constexpr char32_t replacement_character = 0xFFFD;

constexpr bool is_high_surrogate(char32_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool is_low_surrogate(char32_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Appends the UTF-8 form of code_point (no surrogate, at most U+10FFFF) at out[size].
std::size_t put_utf8(char32_t code_point, std::span<char> out, std::size_t size) {
  // Nothing checks the bounds here: the room comes from output_capacity, three bytes per unit plus
  // three for a half held from the previous read.
  const auto byte = [&](char32_t value) { out[size++] = static_cast<char>(value); };
  if (code_point < 0x80) {
    byte(code_point);
  } else if (code_point < 0x800) {
    byte(0xC0 | (code_point >> 6));
    byte(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    byte(0xE0 | (code_point >> 12));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  } else {
    byte(0xF0 | (code_point >> 18));
    byte(0x80 | ((code_point >> 12) & 0x3F));
    byte(0x80 | ((code_point >> 6) & 0x3F));
    byte(0x80 | (code_point & 0x3F));
  }
  return size;
}

}  // namespace

ConsoleInputDecoder::Converted ConsoleInputDecoder::convert(std::u16string_view units,
                                                            std::span<char> out) {
  if (units.empty()) {
    return {};
  }
  // Tested before at_line_start_ is updated, since it asks how the previous read ended.
  if (at_line_start_ && units.front() == end_of_input_key) {
    pending_high_ = 0;
    return {0, true};
  }
  at_line_start_ = units.back() == byte_codes::line_feed;
  std::size_t size = 0;
  for (const char16_t unit : units) {
    const char32_t value = unit;
    if (pending_high_ != 0) {
      const char32_t high = pending_high_;
      pending_high_ = 0;
      if (is_low_surrogate(value)) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600, written as F0 9F 98 80.
        size = put_utf8(0x10000 + ((high - 0xD800) << 10) + (value - 0xDC00), out, size);
        continue;
      }
      // Only the held half is replaced; the current unit is still handled below and may itself
      // start a pair.
      size = put_utf8(replacement_character, out, size);
    }
    if (is_high_surrogate(value)) {
      pending_high_ = unit;
    } else {
      size = put_utf8(is_low_surrogate(value) ? replacement_character : value, out, size);
    }
  }
  // A read of just a high surrogate gives size 0 with ended false, so size 0 alone does not mean
  // the end.
  return {size, false};
}

}  // namespace console
