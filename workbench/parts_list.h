// A parts list answered line by line by the dialogue's rules, as CSV text for the web page's
// module (app/web_exports.cpp, web/host_contract.md). The list is one value a line, or one column
// of a CSV text chosen by its header (workbench/csv.h); a line that gives nothing but blanks gives
// no row. Each value line is read as the dialogue reads a typed line, and one it does not
// understand as an RKM value (workbench/rkm.h); its row holds the dialogue's two result lines and
// the other series' closest values (dialogue/series_answers.h), or the dialogue's message.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "series/fixed_text.h"
#include "workbench/csv.h"

namespace workbench {

inline constexpr std::string_view list_header =
    "Line,Entry,Read as,Message,E96,E24,E3,E6,E12,E48,E192";
// The series after the dialogue's two, in the header's order.
inline constexpr std::array<std::string_view, 5> other_series = {"E3", "E6", "E12", "E48", "E192"};

// A value line: the number of the line it starts on, and its text without blanks around it.
struct ValueLine {
  std::size_t line = 0;
  std::string entry;
};

// What a value line is answered with.
struct ListRow {
  std::string read_as;       // the value read, every digit, the tool's suffixes; "" if rejected
  std::string_view message;  // the dialogue's rejection, "" if answered
  std::string e96;           // the dialogue's result lines, whole; "" if rejected
  std::string e24;
  std::array<series::ShortText, other_series.size()> closest{};  // each series' closest value
};

// The answer to one entry (a value line's text).
[[nodiscard]] ListRow answer_entry(std::string_view entry);

// Where a list's reading stands: the index of the next value row, where it begins, and how the
// text is read (a CSV column's separator and index, or none for a plain list).
struct ListCursor {
  std::size_t row = 0;
  csv::Position at;
  char separator = ',';
  std::optional<std::size_t> column;
};

// The cursor before the first value row of text: a plain list for no column, else past the CSV
// header row, which must name the column (the first header equal to it, blanks around each
// trimmed). None with the error message where it does not.
struct ListOpening {
  std::optional<ListCursor> cursor;
  std::string error;
};
[[nodiscard]] ListOpening open_list(std::string_view text, std::optional<std::string_view> column);

// The next value line at cursor into line, the cursor moved past it; false at the end of text.
bool next_value_line(std::string_view text, ListCursor& cursor, ValueLine& line);

// The header names of a CSV text, blanks around each trimmed; none for a text of blank lines.
[[nodiscard]] std::vector<std::string> list_columns(std::string_view text);

// The value rows from `from` (0-based), count of them or all that follow: the CSV text of
// list_header and a row end where from is 0, then a row per value line.
struct ListQuery {
  std::optional<std::string_view> column;
  std::size_t from = 0;
  std::optional<std::size_t> count;
};
struct ListAnswer {
  bool answered = false;
  std::string text;  // the CSV text, or the error message
};

// The answer read from the start of text: the reference the session's resumed slices equal.
[[nodiscard]] ListAnswer answer_list(std::string_view text, const ListQuery& query);

// One text held for a run of slices: a slice that starts at or after the row where the latest
// one ended (same column) goes on from there instead of reading the text again from its start.
class ListSession {
 public:
  // Room for a new text of size bytes, to be written there before the next answer.
  char* hold(std::size_t size);
  [[nodiscard]] std::string_view text() const { return text_; }
  [[nodiscard]] ListAnswer answer(const ListQuery& query);

 private:
  std::string text_;
  std::optional<std::string> column_;  // of cursor_
  std::optional<ListCursor> cursor_;   // where the latest answer ended
};

}  // namespace workbench
