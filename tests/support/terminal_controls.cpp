/*
 * Scans bytes from the front and stops at the first offending one. In UTF-8 mode it moves by whole
 * characters, so a continuation byte between 0x80 and 0x9F is not taken for a control.
 */
#include "support/terminal_controls.h"

namespace support {
namespace {

bool is_c1(unsigned value) {
  return value >= 0x80 && value <= 0x9F;
}

// Bytes of the well-formed UTF-8 character at the start of bytes (Unicode's table 3-7), with its
// code point; 0 when it is malformed.
std::size_t utf8_length(std::string_view bytes, unsigned& code_point) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned lead = at(0);
  std::size_t length = 0;
  unsigned low = 0x80;
  unsigned high = 0xBF;
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0FU;
    // Narrower bounds on the second byte rule out overlong forms (E0, F0), surrogates (ED) and
    // values past U+10FFFF (F4) without checking the finished code point.
    low = lead == 0xE0 ? 0xA0 : low;
    high = lead == 0xED ? 0x9F : high;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07U;
    low = lead == 0xF0 ? 0x90 : low;
    high = lead == 0xF4 ? 0x8F : high;
  } else {
    return 0;
  }
  // A character cut off by the end of the input counts as malformed.
  if (bytes.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned byte = at(i);
    if (byte < (i == 1 ? low : 0x80U) || byte > (i == 1 ? high : 0xBFU)) {
      return 0;
    }
    code_point = (code_point << 6U) | (byte & 0x3FU);
  }
  return length;
}

}  // namespace

std::optional<std::size_t> first_c1_or_malformed(std::string_view bytes, bool utf8) {
  for (std::size_t at = 0; at < bytes.size();) {
    if (!utf8) {
      if (is_c1(static_cast<unsigned char>(bytes[at]))) {
        return at;
      }
      ++at;
      continue;
    }
    unsigned code_point = 0;
    const std::size_t length = utf8_length(bytes.substr(at), code_point);
    // C2 85 decodes to 0x85, a C1 control, and the offset given is that of the C2.
    if (length == 0 || is_c1(code_point)) {
      return at;
    }
    at += length;
  }
  return std::nullopt;
}

}  // namespace support
