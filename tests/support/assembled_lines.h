// Piped bytes split into lines through console::LineAssembler, as the console reads them, for the
// tests and the entry fuzzer to compare its ways of reading with. Header only, as it needs the
// console library, which the test support library does without.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_assembler.h"

namespace support {

// One line read, with the offset in the whole input just past the bytes taken for it.
struct AssembledLine {
  std::string text;
  std::size_t end = 0;
  bool operator==(const AssembledLine&) const = default;
};

// How the input reaches the assembler.
struct Reading {
  // The reads end at these offsets (in increasing order, or else ignored), then at the input's
  // end; none: one read of it all.
  std::vector<std::size_t> cuts{};
  // Each call of take() or take_plain_line() is given at most this many bytes of the read.
  std::size_t most_per_take = std::string_view::npos;
  // take_plain_line() first, and the general way only where it gives nothing, as the console
  // reads piped lines; otherwise each line by start_next_line() and take().
  bool plain_first = false;
};

// Offsets every size bytes: cuts for reads of size bytes.
inline std::vector<std::size_t> cuts_every(std::size_t size, std::size_t input_size) {
  std::vector<std::size_t> cuts{};
  for (std::size_t at = size; at < input_size; at += size) {
    cuts.push_back(at);
  }
  return cuts;
}

// Every line of input, up to and with the one that the end of the input ends (perhaps empty):
// a last line without a line end counts. plain_lines, if given, counts those that
// take_plain_line() gave.
inline std::vector<AssembledLine> assembled_lines(std::string_view input, const Reading& reading,
                                                  std::size_t* plain_lines = nullptr) {
  console::LineAssembler assembler;
  std::vector<AssembledLine> lines;
  std::size_t at = 0;
  std::size_t read_end = 0;
  std::size_t next_cut = 0;
  // What is left of the current read, the next one once it is used up; empty at the end.
  const auto available = [&]() -> std::string_view {
    while (at == read_end && read_end < input.size()) {
      read_end = next_cut < reading.cuts.size()
                     ? std::max(read_end, std::min(reading.cuts[next_cut++], input.size()))
                     : input.size();
    }
    return input.substr(at, std::min(read_end - at, reading.most_per_take));
  };
  for (;;) {
    if (reading.plain_first) {
      const std::string_view bytes = available();
      if (const std::optional<console::LineAssembler::PlainLine> plain =
              assembler.take_plain_line(bytes)) {
        at += plain->taken;
        lines.push_back({std::string(bytes.substr(plain->begin, plain->size)), at});
        if (plain_lines != nullptr) {
          ++*plain_lines;
        }
        continue;
      }
    }
    assembler.start_next_line();
    while (!assembler.has_line() && !available().empty()) {
      at += assembler.take(available());
    }
    lines.push_back({std::string(assembler.line()), at});
    if (!assembler.has_line()) {
      return lines;
    }
  }
}

// The texts of the lines alone.
inline std::vector<std::string> texts_of(const std::vector<AssembledLine>& lines) {
  std::vector<std::string> texts;
  texts.reserve(lines.size());
  for (const AssembledLine& line : lines) {
    texts.push_back(line.text);
  }
  return texts;
}

}  // namespace support
