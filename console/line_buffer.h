// The bytes of one typed line, however long. A line may be as long as the input, a gigabyte or
// more, so the buffer grows in place where the allocator can (large blocks are remapped, not
// copied), and the line is held once.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace console {

class LineBuffer {
 public:
  constexpr LineBuffer() = default;
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;
  // Moving hands the bytes over; the source is left empty.
  LineBuffer(LineBuffer&& other) noexcept;
  LineBuffer& operator=(LineBuffer&& other) noexcept;
  ~LineBuffer();

  // Both end the program when memory runs out (out_of_memory).
  void append(std::string_view bytes);
  void append(std::size_t count, char byte);

  // Empties the buffer; a buffer grown large for one long line gives its memory back.
  void clear();

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] std::string_view view() const { return {data_, size_}; }
  [[nodiscard]] std::span<char> bytes() { return {data_, size_}; }

 private:
  char* reserve_more(std::size_t count);

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace console
