#include "console/line_assembler.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace console {
namespace {

constexpr std::size_t tab_width = 8;
constexpr unsigned char first_printable = 32;
constexpr unsigned char delete_code = 127;

bool is_stored(unsigned char c) {
  return c >= first_printable && c != delete_code;
}

// Returns true when none of the eight bytes of word is below 32 or DEL; any word will do.
// "Some byte below n" is (word - n in every byte) & ~word & the high bits: the lowest byte below
// n borrows and sets its high bit, and no byte sets one unless it or a byte under it is below n.
// That is exact only for n <= 128: a byte from 128 to n - 1 has its own high bit set, so unseen.
// "Some byte equal to v" is some byte below 1 once v is xored away. Both answers are about the
// bytes as a set, so their order in the word, and the machine's byte order, do not matter.
bool all_stored(std::uint64_t word) {
  static_assert(first_printable <= 128, "the test for some byte below n needs n <= 128");
  constexpr std::uint64_t ones = 0x0101'0101'0101'0101;
  constexpr std::uint64_t highs = 0x8080'8080'8080'8080;
  const bool some_below = ((word - ones * first_printable) & ~word & highs) != 0;
  const std::uint64_t delete_zeroed = word ^ (ones * delete_code);
  const bool some_delete = ((delete_zeroed - ones) & ~delete_zeroed & highs) != 0;
  return !some_below && !some_delete;
}

// Returns the end of the run of stored bytes that starts at begin: the first offset at or after
// begin whose byte is not stored, or input.size(); requires begin <= input.size(). Eight bytes
// at a time, as memcpy loads them into a word (in any byte order: all_stored needs none), then
// the last few one by one.
std::size_t stored_run_end(std::string_view input, std::size_t begin) {
  assert(begin <= input.size());
  std::size_t end = begin;
  std::uint64_t word = 0;
  while (input.size() - end >= sizeof word) {
    std::memcpy(&word, input.data() + end, sizeof word);
    if (!all_stored(word)) {
      break;
    }
    end += sizeof word;
  }
  while (end < input.size() && is_stored(static_cast<unsigned char>(input[end]))) {
    ++end;
  }
  return end;
}

// The eight bytes at bytes as a word whose lowest byte is bytes[0], on either byte order.
std::uint64_t load_little_endian(const char* bytes) {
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
// no bit when none is. all_stored's tests, used for where and not only whether: the lowest byte
// they flag is exact (no byte under it borrows), bytes above it may be flagged falsely. So the
// lowest set bit, in a word loaded by load_little_endian, names the first such byte in memory.
std::uint64_t unstored_flags(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101'0101'0101'0101;
  constexpr std::uint64_t highs = 0x8080'8080'8080'8080;
  const std::uint64_t below = (word - ones * first_printable) & ~word;
  const std::uint64_t delete_zeroed = word ^ (ones * delete_code);
  const std::uint64_t deletes = (delete_zeroed - ones) & ~delete_zeroed;
  return (below | deletes) & highs;
}

// Returns the first offset at or after begin whose byte is not stored, or input.size(): the same
// offset as stored_run_end (take_plain_line's tests put every byte value at every position of a
// word), but the word that holds it names it at once. Requires begin <= input.size().
std::size_t first_unstored(std::string_view input, std::size_t begin) {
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

}  // namespace

std::optional<LineAssembler::PlainLine> LineAssembler::take_plain_line(std::string_view input) {
  if (input.empty()) {
    return std::nullopt;  // take() would take nothing and end no line
  }
  // As take(): an LF left over from the CR that ended the last line goes first.
  const std::size_t begin = skip_line_feed_ && input.front() == '\n' ? 1 : 0;
  const std::size_t end = first_unstored(input, begin);
  if (end == input.size() || (input[end] != '\r' && input[end] != '\n')) {
    return std::nullopt;  // not whole here, or a Tab or a dropped byte: the general way
  }
  skip_line_feed_ = input[end] == '\r';
  line_ended_ = false;
  if (line_.size() != 0) {
    line_.clear();  // an empty buffer was cleared when it was emptied
  }
  return PlainLine{begin, end - begin, end + 1};
}

std::size_t LineAssembler::take(std::string_view input) {
  std::size_t taken = 0;
  if (skip_line_feed_ && !input.empty()) {
    skip_line_feed_ = false;
    if (input.front() == '\n') {
      taken = 1;
    }
  }
  while (taken < input.size()) {
    // Copy a run of plain bytes at once: long lines are mostly such runs.
    const std::size_t run_end = stored_run_end(input, taken);
    line_.append(input.substr(taken, run_end - taken));
    taken = run_end;
    if (taken == input.size()) {
      break;
    }
    // cppcheck-suppress containerOutOfBounds ; taken < input.size() holds after the break above
    const char c = input[taken++];
    if (c == '\r' || c == '\n') {
      skip_line_feed_ = c == '\r';
      line_ended_ = true;
      break;
    }
    if (c == '\t') {
      line_.append(tab_width - line_.size() % tab_width, ' ');
    }
  }
  return taken;
}

void LineAssembler::start_next_line() {
  line_ended_ = false;
  line_.clear();
}

}  // namespace console
