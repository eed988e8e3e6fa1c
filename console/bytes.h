// Growable bytes for the terminal's keys, lines and drawings (and, in sequence.h, sequences of
// them). They do for the console what std::string and std::vector would, but without exceptions:
// when memory runs out they end the program (out_of_memory.h), so the program links none of the
// C++ runtime's exception machinery, which would otherwise be set up at every start.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <string_view>

namespace console {

// text from from on, count bytes at most: a part the caller knows to start within text (asserted),
// where std::string_view::substr would check and throw.
constexpr std::string_view slice(std::string_view text, std::size_t from,
                                 std::size_t count = std::string_view::npos) {
  assert(from <= text.size());
  return {text.data() + from, std::min(count, text.size() - from)};
}

class Bytes {
 public:
  constexpr Bytes() = default;
  // cppcheck-suppress noExplicitConstructor ; implicit as std::string's: Key{kind, "4"}
  Bytes(const char* text) : Bytes(std::string_view(text)) {}  // NOLINT(google-explicit-constructor)
  explicit Bytes(std::string_view text) { append(text); }
  Bytes(const Bytes& other) : Bytes(other.view()) {}
  Bytes(Bytes&& other) noexcept;
  Bytes& operator=(const Bytes& other);
  Bytes& operator=(Bytes&& other) noexcept;
  Bytes& operator=(std::string_view text);
  Bytes& operator=(const char* text) { return *this = std::string_view(text); }
  ~Bytes();

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] std::size_t capacity() const { return capacity_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  [[nodiscard]] char* data() { return data_; }  // size() bytes that may be changed in place
  [[nodiscard]] std::string_view view() const { return {data_, size_}; }
  operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)
  [[nodiscard]] const char* begin() const { return data_; }
  [[nodiscard]] const char* end() const { return data_ + size_; }
  // (std::string_view::starts_with is made of substr, and keeps its exception.)
  [[nodiscard]] bool starts_with(std::string_view prefix) const {
    return size_ >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data_);
  }
  [[nodiscard]] char operator[](std::size_t i) const {
    assert(i < size_);
    return data_[i];
  }

  void append(std::string_view text);  // text may lie in these bytes
  void append(std::size_t count, char byte);
  void push_back(char byte);
  Bytes& operator+=(std::string_view text) {
    append(text);
    return *this;
  }
  Bytes& operator+=(char byte) {
    push_back(byte);
    return *this;
  }
  void insert(std::size_t at, std::string_view text);  // text may lie in these bytes
  void erase(std::size_t at, std::size_t count);       // at + count <= size()
  void clear() { size_ = 0; }

  friend bool operator==(const Bytes& a, const Bytes& b) { return a.view() == b.view(); }
  friend bool operator==(const Bytes& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const Bytes& a, const char* b) { return a.view() == b; }

 private:
  void reserve_more(std::size_t count);
  [[nodiscard]] bool holds(std::string_view text) const {
    return data_ != nullptr && text.data() >= data_ && text.data() < data_ + size_;
  }

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace console
