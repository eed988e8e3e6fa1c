#include "console/line_assembler.h"

#include "console/byte_codes.h"
#include "console/bytes.h"

namespace console {
namespace {

constexpr std::size_t tab_width = 8;

}  // namespace

std::size_t LineAssembler::take(std::string_view input) {
  std::size_t taken = 0;
  if (skip_line_feed_ && !input.empty()) {
    skip_line_feed_ = false;
    if (input.front() == byte_codes::line_feed) {
      taken = 1;
    }
  }
  while (taken < input.size()) {
    // Copy a run of plain bytes at once: long lines are mostly such runs.
    const std::size_t run_end = plain_scan::first_unstored(input, taken);
    line_.append(slice(input, taken, run_end - taken));
    taken = run_end;
    if (taken == input.size()) {
      break;
    }
    // cppcheck-suppress containerOutOfBounds ; taken < input.size() holds after the break above
    const char c = input[taken++];
    if (c == byte_codes::carriage_return || c == byte_codes::line_feed) {
      skip_line_feed_ = c == byte_codes::carriage_return;
      line_ended_ = true;
      break;
    }
    if (c == byte_codes::tab) {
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
