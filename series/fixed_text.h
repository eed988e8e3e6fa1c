// A text of bounded length held in place: number texts, notations and result lines are built
// in one without touching the heap, and read as a string_view.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace series {

// Returns word with its eight bytes in the reverse order.
constexpr std::uint64_t byte_swapped(std::uint64_t word) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_bswap64(word);
#else
  std::uint64_t swapped = 0;
  for (int k = 0; k < 8; ++k) {
    swapped = (swapped << 8) | ((word >> (8 * k)) & 0xFF);
  }
  return swapped;
#endif
}

// Writes the eight bytes of word to out[0..7], the lowest byte (bits 0 to 7) first, whatever the
// machine's byte order: on a little-endian machine that is the word as it lies in memory, one
// store; a big-endian one swaps the bytes first. When compiling (the search tables' notations)
// byte by byte, as memcpy cannot run there.
constexpr void store_lowest_first(std::uint64_t word, char* out) noexcept {
  static_assert(
      std::endian::native == std::endian::little || std::endian::native == std::endian::big,
      "a mixed byte order is not handled");
  if (std::is_constant_evaluated()) {
    for (std::size_t k = 0; k < sizeof word; ++k) {
      out[k] = static_cast<char>((word >> (8 * k)) & 0xFF);
    }
    return;
  }
  if constexpr (std::endian::native == std::endian::big) {
    word = byte_swapped(word);
  }
  std::memcpy(out, &word, sizeof word);
}

// Returns the first eight characters of text (fewer leave zero bytes) as one word, the first
// character in the lowest byte: the layout store_lowest_first writes out, written as text.
constexpr std::uint64_t word_of(std::string_view text) noexcept {
  std::uint64_t word = 0;
  for (std::size_t k = 0; k < text.size() && k < sizeof word; ++k) {
    word |= std::uint64_t{static_cast<unsigned char>(text[k])} << (8 * k);
  }
  return word;
}

template <std::size_t Capacity>
class FixedText {
 public:
  static constexpr std::size_t capacity = Capacity;

  constexpr FixedText() = default;
  // The first length bytes of chars (all of them when length is larger).
  constexpr FixedText(const std::array<char, Capacity>& chars, std::size_t length) noexcept
      : chars_(chars), length_(std::min(length, Capacity)) {}

  // Returns the text of the first length bytes of two words: character k is byte k of first
  // (bits 8k to 8k + 7) for k < 8, and byte k - 8 of second after that, the lowest byte first
  // on every machine (see store_lowest_first). Characters past the two words are 0, and a length
  // past the capacity keeps the capacity.
  static constexpr FixedText from_words(std::uint64_t first, std::uint64_t second,
                                        std::size_t length) noexcept
      requires(Capacity >= 2 * sizeof(std::uint64_t)) {
    FixedText text;
    store_lowest_first(first, text.chars_.data());
    store_lowest_first(second, text.chars_.data() + sizeof first);
    text.length_ = std::min(length, Capacity);
    return text;
  }

  // Appending beyond the capacity keeps the first Capacity bytes; each user picks a capacity
  // that its longest text fits.
  constexpr void push_back(char c) noexcept {
    if (length_ < Capacity) {
      chars_[length_++] = c;
    }
  }
  constexpr void append(std::string_view text) noexcept {
    const std::size_t count = std::min(text.size(), Capacity - length_);
    std::copy_n(text.data(), count, chars_.begin() + static_cast<std::ptrdiff_t>(length_));
    length_ += count;
  }
  // A string literal: its length is known when compiling, so is the copy.
  template <std::size_t Size>
  constexpr void append(const char (&literal)[Size]) noexcept {
    constexpr std::size_t count = Size - 1;
    if (count <= Capacity - length_) {
      std::copy_n(literal, count, chars_.begin() + static_cast<std::ptrdiff_t>(length_));
      length_ += count;
    } else {
      append(std::string_view(literal, count));
    }
  }

  // A whole fixed text: when it fits, all its storage is copied at once, a copy of known size.
  template <std::size_t OtherCapacity>
  constexpr void append(const FixedText<OtherCapacity>& other) noexcept {
    if (length_ + OtherCapacity <= Capacity) {
      std::copy_n(other.chars_.begin(), OtherCapacity,
                  chars_.begin() + static_cast<std::ptrdiff_t>(length_));
      length_ += other.length_;
    } else {
      append(other.view());
    }
  }
  // Byte by byte: the counts are a few, too few for a call to memset to pay.
  constexpr void append(std::size_t count, char c) noexcept {
    for (std::size_t i = 0; i < count; ++i) {
      push_back(c);
    }
  }
  // Keeps the first count bytes (all of them when there are fewer).
  constexpr void truncate(std::size_t count) noexcept {
    if (count < length_) {
      length_ = count;
    }
  }

  [[nodiscard]] constexpr std::string_view view() const noexcept {
    return {chars_.data(), length_};
  }
  [[nodiscard]] constexpr std::size_t size() const noexcept { return length_; }

 private:
  template <std::size_t>
  friend class FixedText;

  std::array<char, Capacity> chars_{};
  std::size_t length_ = 0;
};

// Number texts and notations: a sign and at most 12 characters ("0.0001234567", "1.234568e+38").
using ShortText = FixedText<16>;

}  // namespace series
