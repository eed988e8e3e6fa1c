// CSV texts as parts-list tools write them, read and written. Read: UTF-8 with or without a byte
// order mark, lines ending in LF or CR LF, fields separated by "," or ";" (the header row's own,
// separator_of), a field quoted in '"' holding separators, CR and LF, a quote written twice.
// Written as RFC 4180 asks: CR LF after every row, a field quoted where it holds a separator, a
// quote, CR or LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace workbench::csv {

inline constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
inline constexpr char quote = '"';
inline constexpr std::string_view row_end = "\r\n";

// Where the reading stands: a byte offset and the number of its physical line (1-based).
struct Position {
  std::size_t offset = 0;
  std::size_t line = 1;

  friend bool operator==(const Position&, const Position&) = default;
};

// The start of text: past its byte order mark, if it has one.
[[nodiscard]] Position start_of(std::string_view text);

// Whether at is past the last byte.
[[nodiscard]] inline bool at_end(std::string_view text, Position at) {
  return at.offset >= text.size();
}

// The line at `at` (up to LF, a CR before it dropped) without its blanks around it, and `at`
// moved to the next line.
[[nodiscard]] std::string_view read_line(std::string_view text, Position& at);

// Whether the line at `at` holds blanks only (or nothing).
[[nodiscard]] bool is_blank_line(std::string_view text, Position at);

// The separator of the record at `at`: the first "," or ";" outside quotes, "," where it has
// neither.
[[nodiscard]] char separator_of(std::string_view text, Position at);

// One field of the record at `at`: its text (unquoted, the quotes doubled inside made single), the
// line it starts on, and whether the record ends with it. `at` moves past the field and its
// separator, or past the record's line end.
struct Field {
  std::string text;
  std::size_t line = 1;
  bool ends_record = false;
};
void read_field(std::string_view text, Position& at, char separator, Field& field);

// Every field of the record at `at`, each without its blanks around it; `at` moves past it.
[[nodiscard]] std::vector<std::string> read_record(std::string_view text, Position& at,
                                                   char separator);

// s without the dialogue's blanks at both ends.
[[nodiscard]] std::string_view trimmed(std::string_view s);

// field appended to out as one field of a row: in quotes, each quote doubled, where it holds ",",
// a quote, CR or LF.
void append_field(std::string& out, std::string_view field);

}  // namespace workbench::csv
