// A list of at most N plain values held in place: the answers whose length has a small bound (a
// value's codes, one per series; a marking's readings, one per kind) need no growable storage,
// which in the page's module is code to download.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>

namespace workbench {

template <typename T, std::size_t N>
class FixedList {
 public:
  void push_back(const T& item) {
    assert(size_ < N);
    items_.at(size_++) = item;
  }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] const T& operator[](std::size_t i) const { return items_.at(i); }
  [[nodiscard]] T& back() { return items_.at(size_ - 1); }
  [[nodiscard]] const T* begin() const { return items_.data(); }
  [[nodiscard]] const T* end() const { return items_.data() + size_; }

 private:
  std::array<T, N> items_{};
  std::size_t size_ = 0;
};

}  // namespace workbench
