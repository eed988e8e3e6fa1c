// The bytes of one typed line, however long. A line may be as long as the input, a gigabyte or
// more, so the buffer grows in place where the allocator can (large blocks are remapped, not
// copied), and the line is held once.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "console/bytes.h"

namespace console {

class LineBuffer {
 public:
  constexpr LineBuffer() = default;
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;
  // Moving hands the bytes over; the source is left empty.
  LineBuffer(LineBuffer&& other) noexcept = default;
  LineBuffer& operator=(LineBuffer&& other) noexcept = default;
  ~LineBuffer() = default;

  // Both end the program when memory runs out (out_of_memory).
  void append(std::string_view bytes) { bytes_.append(bytes); }
  void append(std::size_t count, char byte) { bytes_.append(count, byte); }

  // Empties the buffer; a buffer grown large for one long line gives its memory back.
  void clear();

  [[nodiscard]] std::size_t size() const { return bytes_.size(); }
  [[nodiscard]] std::size_t capacity() const { return bytes_.capacity(); }  // bytes held
  [[nodiscard]] std::string_view view() const { return bytes_.view(); }
  [[nodiscard]] std::span<char> bytes() { return {bytes_.data(), bytes_.size()}; }

 private:
  Bytes bytes_;
};

}  // namespace console
