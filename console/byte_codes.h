// The bytes the console gives a meaning of its own, named once for all of its files: the line
// ends, Tab, the control keys, the bounds of the bytes stored as typed, and the masks with which
// the word-at-a-time scans look for them in eight bytes at once. All are ASCII, below 128, so
// they compare alike with a char and an unsigned char.
#pragma once

#include <cstdint>
#include <string_view>

namespace console::byte_codes {

inline constexpr unsigned char bell = 0x07;             // BEL, Ctrl-G: ends an OSC string
inline constexpr unsigned char backspace = 0x08;        // BS, Ctrl-H
inline constexpr unsigned char tab = 0x09;              // HT
inline constexpr unsigned char line_feed = 0x0A;        // LF
inline constexpr unsigned char carriage_return = 0x0D;  // CR: Enter in raw mode
inline constexpr unsigned char substitute = 0x1A;       // SUB, Ctrl-Z
inline constexpr unsigned char escape = 0x1B;           // ESC: a sequence, or Alt with a key
inline constexpr unsigned char first_printable = 0x20;  // the blank; every byte below is control
inline constexpr unsigned char delete_code = 0x7F;      // DEL: Backspace on most terminals

// The line end that files, pipes and raw terminals get.
inline constexpr std::string_view crlf = "\r\n";

// The byte that Ctrl with letter (upper case, A to Z) sends: 1 for Ctrl-A.
constexpr unsigned char ctrl(char letter) {
  return static_cast<unsigned char>(letter - 'A' + 1);
}

// A word with value in each of its eight bytes.
constexpr std::uint64_t in_every_byte(unsigned char value) {
  return 0x0101'0101'0101'0101U * value;
}

inline constexpr std::uint64_t every_low_bit = in_every_byte(0x01);
inline constexpr std::uint64_t every_high_bit = in_every_byte(0x80);

}  // namespace console::byte_codes
