// Any bytes as a typed line: normalise_entry and parse_entry must agree with the plain reading of
// the entry rules in reference_entry.h, value for value, bit for bit.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "dialogue/dialogue.h"
#include "dialogue/entry.h"
#include "fuzz/reference_entry.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string typed(size, '\0');
  if (size != 0) {
    std::memcpy(typed.data(), data, size);
  }
  std::string line = typed;
  const std::string entry(dialogue::normalise_entry(line));
  if (entry != reference_normalise(typed)) {
    report("normalise_entry disagrees", typed);
  }
  if (entry.empty()) {
    return 0;  // the empty entry ends the dialogue and never reaches parse_entry
  }
  const ParseOutcome got = dialogue::parse_entry(entry);
  const ParseOutcome want = reference_parse(entry);
  if (got.kind != want.kind) {
    report("parse_entry gives another kind", typed);
  }
  // Bit for bit: the desired value is defined to the last bit.
  if (got.kind == ParseKind::accepted && std::bit_cast<std::uint32_t>(got.desired_value) !=
                                             std::bit_cast<std::uint32_t>(want.desired_value)) {
    static_cast<void>(std::fprintf(stderr, "got %a, want %a\n",
                                   static_cast<double>(got.desired_value),
                                   static_cast<double>(want.desired_value)));
    report("parse_entry gives another desired value", typed);
  }
  return 0;
}
