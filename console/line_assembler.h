// Typed lines from a byte stream that is not a terminal (a pipe or a file), taken literally.
//
// Bytes 32-126 and 128-255 are stored as they are. A Tab becomes blanks up to the next multiple
// of eight counted from the start of the line. CR, LF and the pair CR LF each end one line: an LF
// right after the CR that ended a line is skipped, even when it arrives in a later chunk. Every
// other byte below 32, and DEL, is dropped.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "console/byte_codes.h"
#include "console/line_buffer.h"

namespace console {

class LineAssembler {
 public:
  // Takes bytes from the front of input until a line ends or the input is used up; returns how
  // many it took. Call only while has_line() is false.
  std::size_t take(std::string_view input);

  [[nodiscard]] bool has_line() const { return line_ended_; }

  // The line so far, without its end. Once has_line() is true, or at the end of the input, it
  // is the whole line: a last line without a line end counts too. Its bytes may be changed in
  // place until start_next_line().
  [[nodiscard]] std::string_view line() const { return line_.view(); }
  [[nodiscard]] std::span<char> line_bytes() { return line_.bytes(); }

  // Forgets the line and starts the next one.
  void start_next_line();

  // Where a plain line lies in the input given to take_plain_line.
  struct PlainLine {
    std::size_t begin = 0;  // the line's first byte: 1 after a skipped LF, else 0
    std::size_t size = 0;   // without its end
    std::size_t taken = 0;  // bytes taken, the line's CR or LF included
  };

  // The fast form of start_next_line(), take(input), reading line(), start_next_line(), for the
  // usual piped line: one that ends in input by CR or LF and has only stored bytes before that
  // end (no Tab, no dropped byte), so that take() would store it byte for byte. Then it returns
  // where the line lies in input and leaves the assembler as those four calls would (the LF
  // after a CR still to be skipped, no line stored); the line is never copied. For any other
  // input, a line that is not whole in input among them, it returns nothing and leaves the
  // assembler as it was, for the general way. Equal to the reference by the unit tests on
  // generated lines and chunkings, and by the entry fuzzer.
  std::optional<PlainLine> take_plain_line(std::string_view input);

 private:
  LineBuffer line_;
  bool line_ended_ = false;
  bool skip_line_feed_ = false;
};

// The scan for the first byte that take() does not store, eight bytes at a time: take() and
// take_plain_line both use it, and it is here so that the console's piped reading inlines it.
namespace plain_scan {

// Whether take() stores c as it is.
inline bool is_stored(unsigned char c) {
  return c >= byte_codes::first_printable && c != byte_codes::delete_code;
}

// The eight bytes at bytes as a word whose lowest byte is bytes[0], on either byte order.
inline std::uint64_t load_little_endian(const char* bytes) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, bytes, sizeof word);
  } else {
    for (std::size_t i = sizeof word; i-- > 0;) {
      word = (word << 8) | static_cast<unsigned char>(bytes[i]);
    }
  }
  return word;
}

// Returns the high bit of every byte of word from the lowest one that is below 32 or DEL upward;
// no bit when none is. "Bytes below n" is (word - n in every byte) & ~word & the high bits: the
// lowest byte below n borrows and sets its high bit, and no byte sets one unless it or a byte
// under it is below n. That is exact only for n <= 128 (a byte from 128 to n - 1 has its own
// high bit set, so unseen), and above the lowest flagged byte the borrow may flag others falsely.
// "Bytes equal to v" is bytes below 1 once v is xored away. So the lowest set bit, in a word
// loaded by load_little_endian, names the first such byte in memory.
inline std::uint64_t unstored_flags(std::uint64_t word) {
  using byte_codes::every_high_bit;
  using byte_codes::every_low_bit;
  using byte_codes::in_every_byte;
  static_assert(byte_codes::first_printable <= 128, "the test for bytes below n needs n <= 128");
  const std::uint64_t below = (word - in_every_byte(byte_codes::first_printable)) & ~word;
  const std::uint64_t delete_zeroed = word ^ in_every_byte(byte_codes::delete_code);
  const std::uint64_t deletes = (delete_zeroed - every_low_bit) & ~delete_zeroed;
  return (below | deletes) & every_high_bit;
}

// Returns the first offset at or after begin whose byte is not stored, or input.size(); the
// word that holds it names it at once (take_plain_line's tests put every byte value at every
// position of a word). Requires begin <= input.size().
inline std::size_t first_unstored(std::string_view input, std::size_t begin) {
  std::size_t at = begin;
  while (input.size() - at >= sizeof(std::uint64_t)) {
    const std::uint64_t flags = unstored_flags(load_little_endian(input.data() + at));
    if (flags != 0) {
      return at + static_cast<std::size_t>(std::countr_zero(flags)) / 8;
    }
    at += sizeof(std::uint64_t);
  }
  while (at < input.size() && is_stored(static_cast<unsigned char>(input[at]))) {
    ++at;
  }
  return at;
}

}  // namespace plain_scan

inline std::optional<LineAssembler::PlainLine> LineAssembler::take_plain_line(
    std::string_view input) {
  if (input.empty()) {
    return std::nullopt;  // take() would take nothing and end no line
  }
  // As take(): an LF left over from the CR that ended the last line goes first.
  const std::size_t begin = skip_line_feed_ && input.front() == byte_codes::line_feed ? 1 : 0;
  const std::size_t end = plain_scan::first_unstored(input, begin);
  if (end == input.size() ||
      (input[end] != byte_codes::carriage_return && input[end] != byte_codes::line_feed)) {
    return std::nullopt;  // not whole here, or a Tab or a dropped byte: the general way
  }
  skip_line_feed_ = input[end] == byte_codes::carriage_return;
  line_ended_ = false;
  if (line_.size() != 0) {
    line_.clear();  // an empty buffer was cleared when it was emptied
  }
  return PlainLine{begin, end - begin, end + 1};
}

}  // namespace console
