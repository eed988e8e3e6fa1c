#include "console/line_assembler.h"

#include <cassert>
#include <cstdint>
#include <cstring>

#include "console/bytes.h"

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

}  // namespace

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
    line_.append(slice(input, taken, run_end - taken));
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
