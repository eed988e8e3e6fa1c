#include "console/line_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "console/out_of_memory.h"

namespace console {
namespace {

constexpr std::size_t first_capacity = 256;
// Lines longer than this are rare; their memory goes back to the system after them.
constexpr std::size_t kept_capacity = std::size_t{1} << 20;

}  // namespace

LineBuffer::LineBuffer(LineBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

LineBuffer& LineBuffer::operator=(LineBuffer&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

LineBuffer::~LineBuffer() {
  std::free(data_);
}

// Room for count more bytes; returns where they go. realloc, unlike new[], can grow a large
// block by remapping its pages, so the line is never copied and never held twice.
char* LineBuffer::reserve_more(std::size_t count) {
  if (count > capacity_ - size_) {
    if (count > static_cast<std::size_t>(-1) / 2 - size_) {
      out_of_memory();
    }
    const std::size_t capacity = std::max({first_capacity, 2 * capacity_, size_ + count});
    void* const grown = std::realloc(data_, capacity);
    if (grown == nullptr) {
      out_of_memory();
    }
    data_ = static_cast<char*>(grown);
    capacity_ = capacity;
  }
  return data_ + size_;
}

void LineBuffer::append(std::string_view bytes) {
  if (bytes.empty()) {
    return;
  }
  std::memcpy(reserve_more(bytes.size()), bytes.data(), bytes.size());
  size_ += bytes.size();
}

void LineBuffer::append(std::size_t count, char byte) {
  if (count == 0) {
    return;
  }
  std::memset(reserve_more(count), byte, count);
  size_ += count;
}

void LineBuffer::clear() {
  size_ = 0;
  if (capacity_ > kept_capacity) {
    std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
  }
}

}  // namespace console
