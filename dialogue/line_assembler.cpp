/*
 * Cuts a byte stream into lines: take stops right after a line end and returns the bytes used, so
 * the caller can offer the rest once the line is cleared.
 */
#include "dialogue/line_assembler.h"

namespace dialogue {
namespace {

constexpr std::size_t tab_width = 8;
constexpr unsigned char first_printable = 32;
constexpr unsigned char delete_code = 127;

bool is_stored(unsigned char c) {
  return c >= first_printable && c != delete_code;
}

}  // namespace

std::size_t LineAssembler::take(std::string_view input) {
  std::size_t taken = 0;
  // An empty chunk keeps the flag, as the LF may still come first in the next.
  if (skip_line_feed_ && !input.empty()) {
    skip_line_feed_ = false;
    if (input.front() == '\n') {
      taken = 1;
    }
  }
  while (taken < input.size()) {
    // Copy a run of plain bytes at once: long lines are mostly such runs.
    std::size_t run_end = taken;
    while (run_end < input.size() && is_stored(static_cast<unsigned char>(input[run_end]))) {
      ++run_end;
    }
    line_.append(input.substr(taken, run_end - taken));
    taken = run_end;
    if (taken == input.size()) {
      break;
    }
    const char c = input[taken++];
    if (c == '\r' || c == '\n') {
      skip_line_feed_ = c == '\r';
      line_ended_ = true;
      break;
    }
    if (c == '\t') {
      // With 5 bytes stored this adds 3 blanks, with 8 a full 8.
      line_.append(tab_width - line_.size() % tab_width, ' ');
    }
  }
  return taken;
}

// Leaves skip_line_feed_ set: clearing it would turn the LF of a CR LF into an extra empty line.
void LineAssembler::start_next_line() {
  line_ended_ = false;
  line_.clear();
}

}  // namespace dialogue
