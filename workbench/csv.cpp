/*
 * Walks a CSV text by a Position that the caller owns and each read moves on, and quotes fields
 * for writing. A caller begins at start_of, may ask separator_of about the header row without
 * moving, then reads records or single fields with that separator until at_end. Line numbers count
 * physical lines, including those inside quoted fields. The views returned point into the caller's
 * text, which has to outlive them.
 */
#include "workbench/csv.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/entry_rules.h"

namespace workbench::csv {
namespace {

constexpr char line_feed = '\n';
constexpr char carriage_return = '\r';
constexpr std::string_view separators = ",;";
constexpr char written_separator = ',';

// Past the blanks at `at` on its line.
void skip_blanks(std::string_view text, Position& at) {
  while (!at_end(text, at) && text[at.offset] == dialogue::entry_rules::blank) {
    ++at.offset;
  }
}

// Past the line end at `at` (LF, or CR LF): the next line.
void pass_line_end(std::string_view text, Position& at) {
  // Requires line_ends_at to hold here: a CR is taken to have its LF behind it, and a lone one
  // would carry the offset past an ordinary byte.
  at.offset += text[at.offset] == carriage_return ? 2U : 1U;
  ++at.line;
}

// Whether a line ends at offset: LF, or CR LF.
bool line_ends_at(std::string_view text, std::size_t offset) {
  // A CR without LF ends no line and stays in the field as text.
  return text[offset] == line_feed || (text[offset] == carriage_return &&
                                       offset + 1 < text.size() && text[offset + 1] == line_feed);
}

// Past the quoted text that starts at `at` (on its opening quote), each doubled quote appended
// once to out: up to the closing quote, or the end of the text where none closes it.
void read_quoted(std::string_view text, Position& at, std::string& out) {
  ++at.offset;
  while (!at_end(text, at)) {
    const char c = text[at.offset++];
    if (c == quote) {
      // A quote closes the field unless another follows at once: "a""b" gives a"b.
      if (at_end(text, at) || text[at.offset] != quote) {
        return;
      }
      ++at.offset;
    } else if (c == line_feed) {
      // Only LF is counted, so a CR LF inside quotes is one line; both bytes stay in the text.
      ++at.line;
    }
    out += c;
  }
}

}  // namespace

Position start_of(std::string_view text) {
  return {text.starts_with(byte_order_mark) ? byte_order_mark.size() : 0, 1};
}

std::string_view read_line(std::string_view text, Position& at) {
  const std::size_t end = std::min(text.find(line_feed, at.offset), text.size());
  std::string_view line = text.substr(at.offset, end - at.offset);
  // The CR goes only where an LF follows it; at the very end of the text it is kept.
  if (line.ends_with(carriage_return) && end < text.size()) {
    line.remove_suffix(1);
  }
  // After a last line without LF the offset is one past the size, where substr would throw, so
  // at_end has to be asked before the next read.
  at = {end + 1, at.line + 1};
  return trimmed(line);
}

bool is_blank_line(std::string_view text, Position at) {
  Position probe = at;
  return read_line(text, probe).empty();
}

char separator_of(std::string_view text, Position at) {
  skip_blanks(text, at);
  // Skipping the first field's quotes is enough, as the first separator after it comes before any
  // later field: "a,b";c gives ";".
  if (!at_end(text, at) && text[at.offset] == quote) {
    std::string ignored;
    read_quoted(text, at, ignored);
  }
  for (std::size_t i = at.offset; i < text.size() && text[i] != line_feed; ++i) {
    if (separators.find(text[i]) != std::string_view::npos) {
      return text[i];
    }
  }
  return written_separator;
}

void read_field(std::string_view text, Position& at, char separator, Field& field) {
  field.text.clear();
  skip_blanks(text, at);
  // Taken before the quoted part is read, which may move at.line further down.
  field.line = at.line;
  if (!at_end(text, at) && text[at.offset] == quote) {
    read_quoted(text, at, field.text);
  }
  // Text between a closing quote and the separator is appended too, so "a"b reads as ab.
  while (!at_end(text, at)) {
    const char c = text[at.offset];
    if (c == separator) {
      ++at.offset;
      // A separator promises another field even at the end of the text: "a," is read as "a" and an
      // empty field.
      field.ends_record = false;
      return;
    }
    if (line_ends_at(text, at.offset)) {
      pass_line_end(text, at);
      field.ends_record = true;
      return;
    }
    field.text += c;
    ++at.offset;
  }
  field.ends_record = true;
}

std::vector<std::string> read_record(std::string_view text, Position& at, char separator) {
  std::vector<std::string> fields;
  Field field;
  // Runs at least once, so an empty line gives a record of one empty field.
  do {
    read_field(text, at, separator, field);
    fields.emplace_back(trimmed(field.text));
  } while (!field.ends_record);
  return fields;
}

std::string_view trimmed(std::string_view s) {
  const std::size_t last = s.find_last_not_of(dialogue::entry_rules::blank);
  if (last == std::string_view::npos) {
    return {};
  }
  const std::size_t first = s.find_first_not_of(dialogue::entry_rules::blank);
  return s.substr(first, last + 1 - first);
}

void append_field(std::string& out, std::string_view field) {
  // A field with none of these is written bare; a"b becomes "a""b".
  constexpr std::string_view needs_quotes = ",\"\r\n";
  if (field.find_first_of(needs_quotes) == std::string_view::npos) {
    out += field;
    return;
  }
  out += quote;
  for (const char c : field) {
    if (c == quote) {
      out += quote;
    }
    out += c;
  }
  out += quote;
}

}  // namespace workbench::csv
