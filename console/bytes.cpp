#include "console/bytes.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "console/out_of_memory.h"

namespace console {
namespace {

constexpr std::size_t first_capacity = 32;

}  // namespace

Bytes::Bytes(Bytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

Bytes& Bytes::operator=(const Bytes& other) {
  if (this != &other) {
    *this = other.view();
  }
  return *this;
}

Bytes& Bytes::operator=(Bytes&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

Bytes& Bytes::operator=(std::string_view text) {
  if (text.data() == data_) {  // the bytes themselves, or their start
    size_ = text.size();
    return *this;
  }
  reserve(text.size());
  if (!text.empty()) {
    std::memmove(data_, text.data(), text.size());
  }
  size_ = text.size();
  return *this;
}

Bytes::~Bytes() {
  std::free(data_);
}

// Room for size bytes in all. realloc keeps the bytes, so text that lies in them is found again
// by its offset.
void Bytes::reserve(std::size_t size) {
  if (size <= capacity_) {
    return;
  }
  const std::size_t limit = std::numeric_limits<std::size_t>::max() / 2;
  if (size > limit) {
    out_of_memory();
  }
  const std::size_t capacity = std::max({first_capacity, 2 * capacity_, size});
  void* const grown = std::realloc(data_, capacity);
  if (grown == nullptr) {
    out_of_memory();
  }
  data_ = static_cast<char*>(grown);
  capacity_ = capacity;
}

void Bytes::append(std::string_view text) {
  insert(size_, text);
}

void Bytes::push_back(char byte) {
  reserve(size_ + 1);
  data_[size_++] = byte;
}

void Bytes::insert(std::size_t at, std::string_view text) {
  assert(at <= size_);
  if (text.empty()) {
    return;
  }
  // Text from these bytes moves with them when they grow: kept as an offset meanwhile.
  const bool inside = data_ != nullptr && text.data() >= data_ && text.data() < data_ + size_;
  const std::size_t offset = inside ? static_cast<std::size_t>(text.data() - data_) : 0;
  if (text.size() > std::numeric_limits<std::size_t>::max() / 2 - size_) {
    out_of_memory();
  }
  reserve(size_ + text.size());
  std::memmove(data_ + at + text.size(), data_ + at, size_ - at);
  if (inside) {
    // The part of text at or after at has moved up by text.size().
    const char* source = data_ + offset;
    const std::size_t before = offset < at ? std::min(at - offset, text.size()) : 0;
    std::memmove(data_ + at, source, before);
    const std::size_t moved_from = offset < at ? at + text.size() : offset + text.size();
    std::memmove(data_ + at + before, data_ + moved_from, text.size() - before);
  } else {
    std::memcpy(data_ + at, text.data(), text.size());
  }
  size_ += text.size();
}

void Bytes::erase(std::size_t at, std::size_t count) {
  assert(at <= size_ && count <= size_ - at);
  if (count == 0) {
    return;  // the bytes may be none at all, with no memory
  }
  std::memmove(data_ + at, data_ + at + count, size_ - at - count);
  size_ -= count;
}

}  // namespace console
