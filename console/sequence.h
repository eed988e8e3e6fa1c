// A growable sequence of values, as std::vector, without exceptions: see bytes.h for why.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include "console/out_of_memory.h"

namespace console {

// Keeps its items in one malloc block: the first size_ slots hold live objects, the rest up to
// capacity_ are raw memory. Growth goes through reserve, which moves the items to a larger block,
// so pointers into the old one become invalid. Both assignments build a temporary and swap with
// it, leaving its destructor to free the old items.
template <typename T>
class Sequence {
  // reserve moves items one by one with no way back, so a move must not throw.
  static_assert(std::is_nothrow_move_constructible_v<T>);
  static_assert(alignof(T) <= alignof(std::max_align_t));  // what malloc gives

 public:
  constexpr Sequence() = default;
  Sequence(const Sequence& other) {
    reserve(other.size_);
    for (const T& item : other) {
      push_back(item);
    }
  }
  Sequence(Sequence&& other) noexcept
      : items_(std::exchange(other.items_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  Sequence& operator=(const Sequence& other) {
    if (this != &other) {
      Sequence copy(other);
      swap(copy);
    }
    return *this;
  }
  // Moving from itself keeps the items: taken carries them out and swap brings them back.
  Sequence& operator=(Sequence&& other) noexcept {
    Sequence taken(std::move(other));
    swap(taken);
    return *this;
  }
  ~Sequence() {
    clear();
    std::free(items_);
  }

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) {
    assert(i < size_);
    return items_[i];
  }
  const T& operator[](std::size_t i) const {
    assert(i < size_);
    return items_[i];
  }
  // When empty, size_ - 1 wraps to the largest value, which fails the assert where asserts are
  // compiled in.
  T& back() { return (*this)[size_ - 1]; }
  const T& back() const { return (*this)[size_ - 1]; }
  T* begin() { return items_; }
  T* end() { return items_ + size_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + size_; }

  void push_back(T item) {  // a copy first: item may be one of these
    if (size_ == capacity_) {
      // From empty, capacities run 4, 8, 16.
      reserve(std::max<std::size_t>(4, 2 * capacity_));
    }
    ::new (static_cast<void*>(items_ + size_)) T(std::move(item));
    ++size_;
  }
  void pop_back() {
    assert(size_ > 0);
    --size_;
    items_[size_].~T();
  }
  T& emplace_back() {
    push_back(T{});
    return back();
  }
  // The block and capacity_ stay, so refilling up to that capacity allocates nothing.
  void clear() {
    destroy(items_, size_);
    size_ = 0;
  }
  void reserve(std::size_t capacity) {
    if (capacity <= capacity_) {
      return;
    }
    // Besides the byte count below, the halved limit keeps 2 * capacity_ in push_back from
    // wrapping.
    if (capacity > std::numeric_limits<std::size_t>::max() / 2 / sizeof(T)) {
      out_of_memory();
    }
    T* const fresh = static_cast<T*>(std::malloc(capacity * sizeof(T)));
    if (fresh == nullptr) {
      out_of_memory();
    }
    for (std::size_t i = 0; i < size_; ++i) {
      ::new (static_cast<void*>(fresh + i)) T(std::move(items_[i]));
    }
    // Moved-from items are still live objects and need their destructors run.
    destroy(items_, size_);
    std::free(items_);
    items_ = fresh;
    capacity_ = capacity;
  }

  friend bool operator==(const Sequence& a, const Sequence& b) {
    // With both ends given, different lengths compare unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  // (Not std::destroy_n: <memory> needs more of the system than the console may declare.)
  static void destroy(T* items, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      items[i].~T();
    }
  }
  void swap(Sequence& other) noexcept {
    std::swap(items_, other.items_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  T* items_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace console
