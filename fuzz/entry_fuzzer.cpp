// Any bytes as a typed line: normalise_entry and parse_entry must agree with the plain reading of
// the entry rules in reference_entry.h, value for value, bit for bit; the dialogue's one pass,
// read_typed_entry, must agree with them. The same bytes as piped input, in chunks, must give
// the same lines by the console's plain-line reading as by its general one.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/dialogue.h"
#include "dialogue/entry.h"
#include "dialogue/typed_entry.h"
#include "fuzz/reference_entry.h"
#include "tests/support/assembled_lines.h"

namespace {

using dialogue::ParseKind;
using dialogue::ParseOutcome;
using fuzz::reference_normalise;
using fuzz::reference_parse;

[[noreturn]] void report(const char* what, std::string_view typed) {
  static_cast<void>(
      std::fprintf(stderr, "entry fuzzer: %s for a typed line of %zu bytes\n", what, typed.size()));
  std::abort();
}

bool same_bits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string typed(size, '\0');
  if (size != 0) {
    std::memcpy(typed.data(), data, size);
  }
  // The piped lines in reads of chunk bytes, each line with the offset at which it was complete.
  const std::size_t chunk = size == 0 ? 1 : 1 + data[0] % 16;
  const std::vector<std::size_t> cuts = support::cuts_every(chunk, typed.size());
  if (support::assembled_lines(typed, {.cuts = cuts, .plain_first = true}) !=
      support::assembled_lines(typed, {.cuts = cuts})) {
    report("the plain-line reading disagrees with the general one", typed);
  }
  std::string line = typed;
  const std::string entry(dialogue::normalise_entry(line));
  if (entry != reference_normalise(typed)) {
    report("normalise_entry disagrees", typed);
  }
  std::string bytes = typed;
  const dialogue::TypedEntry fast = dialogue::read_typed_entry(bytes);
  if (fast.ends_dialogue != entry.empty()) {
    report("read_typed_entry disagrees on the end of the dialogue", typed);
  }
  if (entry.empty()) {
    return 0;  // the empty entry ends the dialogue and never reaches parse_entry
  }
  const ParseOutcome got = dialogue::parse_entry(entry);
  if (fast.outcome.kind != got.kind || !same_bits(fast.outcome.desired_value, got.desired_value)) {
    report("read_typed_entry disagrees with parse_entry", typed);
  }
  const ParseOutcome want = reference_parse(entry);
  if (got.kind != want.kind) {
    report("parse_entry gives another kind", typed);
  }
  // Bit for bit: the desired value is defined to the last bit.
  if (got.kind == ParseKind::accepted && !same_bits(got.desired_value, want.desired_value)) {
    static_cast<void>(std::fprintf(stderr, "got %a, want %a\n",
                                   static_cast<double>(got.desired_value),
                                   static_cast<double>(want.desired_value)));
    report("parse_entry gives another desired value", typed);
  }
  return 0;
}
