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
  if (!holds(text)) {  // a part of these bytes needs no more room
    size_ = 0;
    reserve_more(text.size());
  }
  if (!text.empty()) {
    std::memmove(data_, text.data(), text.size());
  }
  size_ = text.size();
  return *this;
}

Bytes::~Bytes() {
  std::free(data_);
}

// Room for count more bytes. realloc keeps the bytes, and can grow a large block by remapping its
// pages, so that a line as long as the input is never copied and never held twice; text that
// lies in the bytes is found again by its offset.
void Bytes::reserve_more(std::size_t count) {
  if (count <= capacity_ - size_) {
    return;
  }
  if (count > std::numeric_limits<std::size_t>::max() / 2 - size_) {
    out_of_memory();
  }
  const std::size_t grown_capacity = std::max({first_capacity, 2 * capacity_, size_ + count});
  void* const grown = std::realloc(data_, grown_capacity);
  if (grown == nullptr) {
    out_of_memory();
  }
  data_ = static_cast<char*>(grown);
  capacity_ = grown_capacity;
}

void Bytes::append(std::string_view text) {
  if (text.empty()) {
    return;
  }
  const bool inside = holds(text);  // then kept as an offset while the bytes grow
  const std::size_t offset = inside ? static_cast<std::size_t>(text.data() - data_) : 0;
  reserve_more(text.size());
  std::memcpy(data_ + size_, inside ? data_ + offset : text.data(), text.size());
  size_ += text.size();
}

void Bytes::append(std::size_t count, char byte) {
  if (count == 0) {
    return;
  }
  reserve_more(count);
  std::memset(data_ + size_, byte, count);
  size_ += count;
}

void Bytes::push_back(char byte) {
  reserve_more(1);
  data_[size_++] = byte;
}

void Bytes::insert(std::size_t at, std::string_view text) {
  assert(at <= size_);
  if (text.empty()) {
    return;
  }
  // Text from these bytes moves with them when they grow: kept as an offset meanwhile.
  const bool inside = holds(text);
  const std::size_t offset = inside ? static_cast<std::size_t>(text.data() - data_) : 0;
  reserve_more(text.size());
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
