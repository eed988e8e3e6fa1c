#include "console/line_assembler.h"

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

// True when each of the eight bytes of word is stored as it is, none below 32 and none DEL;
// the exact tests for "some byte below n" (n <= 128) and "some byte equal to v" on a whole word.
bool all_stored(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101'0101'0101'0101;
  constexpr std::uint64_t highs = 0x8080'8080'8080'8080;
  const bool some_below = ((word - ones * first_printable) & ~word & highs) != 0;
  const std::uint64_t delete_zeroed = word ^ (ones * delete_code);
  const bool some_delete = ((delete_zeroed - ones) & ~delete_zeroed & highs) != 0;
  return !some_below && !some_delete;
}

// The end of the run of stored bytes that starts at begin: eight at a time, then one by one.
std::size_t stored_run_end(std::string_view input, std::size_t begin) {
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
