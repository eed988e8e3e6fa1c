/*
 * Answers a list of entries as CSV, one output row for each line that holds a value, judged by the
 * dialogue's own reader. A ListCursor keeps the place in the text, the column and the number of
 * value lines passed: open_list sets it up, next_value_line moves it forward, and answer_from
 * writes a slice through it. answer_list opens the list on each call, while ListSession keeps text
 * and cursor so that consecutive slices carry on where the last one ended. In a session, hold
 * comes first and the answers follow.
 */
#include "workbench/parts_list.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialogue/dialogue.h"
#include "dialogue/fast_result_lines.h"
#include "dialogue/series_answers.h"
#include "dialogue/texts.h"
#include "dialogue/typed_entry.h"
#include "series/extended_precision.h"
#include "series/series_table.h"
#include "workbench/exact_entry.h"
#include "workbench/rkm.h"

namespace workbench {
namespace {

constexpr char result_line_end = '\n';

// The header names quoted for a message, joined by ", ".
std::string quoted_names(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    out += out.empty() ? "\"" : ", \"";
    out += name;
    out += '"';
  }
  return out;
}

// The cursor's text at the header row: past the blank lines before it.
csv::Position header_position(std::string_view text) {
  csv::Position at = csv::start_of(text);
  while (!csv::at_end(text, at) && csv::is_blank_line(text, at)) {
    static_cast<void>(csv::read_line(text, at));
  }
  return at;
}

// The value as the dialogue read entry (accepted): every digit and the tool's suffixes, or the
// entry as the dialogue normalised it where it has more figures than an exact decimal holds.
std::string read_as_text(std::string_view entry) {
  const EntryReading exact = read_exact_entry(entry, EntryKind::resistance);
  if (exact.value) {
    return suffixed_text(*exact.value);
  }
  std::string normalised(entry);
  return std::string(dialogue::normalise_entry(std::span<char>(normalised)));
}

void append_number(std::string& out, std::size_t n) {
  out += std::to_string(n);
}

}  // namespace

ListRow answer_entry(std::string_view entry) {
  series::ensure_extended_precision();
  std::string used(entry);
  std::string typed = used;  // the reader upper-cases in place
  dialogue::TypedEntry read = dialogue::read_typed_entry(std::span<char>(typed));
  // Only a text the grammar refuses is tried this way, so the reading of one the dialogue
  // understands is unaffected. used takes the rewritten entry, and read_as below is made from it.
  if (!read.ends_dialogue && read.outcome.kind == dialogue::ParseKind::not_understood) {
    if (std::optional<std::string> rkm = rkm_entry(entry)) {
      used = std::move(*rkm);
      typed = used;
      read = dialogue::read_typed_entry(std::span<char>(typed));
    }
  }
  ListRow row;
  if (read.ends_dialogue) {
    row.message = messages::empty;
    return row;
  }
  switch (read.outcome.kind) {
    case dialogue::ParseKind::not_understood:
      row.message = dialogue::texts::not_understood;
      return row;
    case dialogue::ParseKind::out_of_range:
      row.message = dialogue::texts::out_of_range.view();
      return row;
    case dialogue::ParseKind::accepted:
      break;
  }
  const float value = read.outcome.desired_value;
  row.read_as = read_as_text(used);
  std::array<char, dialogue::result_lines_capacity> lines{};
  const char* const end =
      dialogue::write_result_lines(value, std::string_view(&result_line_end, 1), lines.data());
  const std::string_view both(lines.data(), static_cast<std::size_t>(end - lines.data()));
  const std::size_t first_end = both.find(result_line_end);
  row.e96 = both.substr(0, first_end);
  // Both lines end in a newline; the 2 leaves out the one between them and the one at the end.
  row.e24 = both.substr(first_end + 1, both.size() - first_end - 2);
  std::size_t other = 0;
  for (const series::PreferredSeries& preferred : series::every_series) {
    // One pass matches both lists, so other_series must name its series in the order of
    // every_series; a name that has already gone by would leave its slot and the later ones
    // unfilled.
    if (other < other_series.size() && preferred.name == other_series.at(other)) {
      row.closest.at(other++) = dialogue::series_answer(preferred, value).closest;
    }
  }
  return row;
}

ListOpening open_list(std::string_view text, std::optional<std::string_view> column) {
  ListCursor cursor;
  cursor.at = csv::start_of(text);
  if (!column) {
    return {cursor, {}};
  }
  // The separator is judged at the header row, so blank lines are passed first. Reading the header
  // leaves the cursor just after it; without a column no header is assumed and the first line is
  // already an entry.
  cursor.at = header_position(text);
  cursor.separator = csv::separator_of(text, cursor.at);
  std::vector<std::string> names;
  if (!csv::at_end(text, cursor.at)) {
    names = csv::read_record(text, cursor.at, cursor.separator);
  }
  const std::string_view wanted = csv::trimmed(*column);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Where two columns share a name, the first is taken.
    if (names[i] == wanted) {
      cursor.column = i;
      return {cursor, {}};
    }
  }
  std::string error = "No column named \"" + std::string(wanted) + "\"; ";
  error += names.empty() ? "the text has no header row" : "the columns are " + quoted_names(names);
  return {std::nullopt, std::move(error)};
}

bool next_value_line(std::string_view text, ListCursor& cursor, ValueLine& line) {
  csv::Field field;
  while (!csv::at_end(text, cursor.at)) {
    if (!cursor.column) {
      line.line = cursor.at.line;
      line.entry = csv::read_line(text, cursor.at);
    } else {
      // Cleared because callers reuse line: a record too short for the column would otherwise
      // repeat the previous entry.
      line.entry.clear();
      std::size_t index = 0;
      // Goes on to the end of the record even after the column is found, so that the next call
      // starts on a new record.
      do {
        csv::read_field(text, cursor.at, cursor.separator, field);
        if (index++ == *cursor.column) {
          line.line = field.line;
          line.entry = csv::trimmed(field.text);
        }
      } while (!field.ends_record);
    }
    // Empty entries are passed over uncounted, so the row that a query's from refers to counts
    // only lines with a value.
    if (!line.entry.empty()) {
      ++cursor.row;
      return true;
    }
  }
  return false;
}

std::vector<std::string> list_columns(std::string_view text) {
  csv::Position at = header_position(text);
  if (csv::at_end(text, at)) {
    return {};
  }
  return csv::read_record(text, at, csv::separator_of(text, at));
}

namespace {

// The slice of query from cursor, which stands at or before its first row; the cursor is left
// where the slice ends.
std::string answer_from(std::string_view text, ListCursor& cursor, const ListQuery& query) {
  ValueLine line;
  // The condition does the skipping; if the list ends first, the slice has no rows.
  while (cursor.row < query.from && next_value_line(text, cursor, line)) {
  }
  std::string out;
  // Only the slice from row 0 carries the header, so consecutive slices put end to end form one
  // CSV text.
  if (query.from == 0) {
    out += list_header;
    out += csv::row_end;
  }
  // The count is tested before a line is read; the other way round the cursor would swallow one
  // row beyond the slice and the next slice would miss it.
  for (std::size_t n = 0; (!query.count || n < *query.count) && next_value_line(text, cursor, line);
       ++n) {
    const ListRow row = answer_entry(line.entry);
    append_number(out, line.line);
    out += ',';
    csv::append_field(out, line.entry);
    out += ',';
    csv::append_field(out, row.read_as);
    out += ',';
    csv::append_field(out, row.message);
    out += ',';
    csv::append_field(out, row.e96);
    out += ',';
    csv::append_field(out, row.e24);
    for (const series::ShortText& closest : row.closest) {
      out += ',';
      csv::append_field(out, closest.view());
    }
    out += csv::row_end;
  }
  return out;
}

}  // namespace

ListAnswer answer_list(std::string_view text, const ListQuery& query) {
  ListOpening opening = open_list(text, query.column);
  if (!opening.cursor) {
    return {false, std::move(opening.error)};
  }
  return {true, answer_from(text, *opening.cursor, query)};
}

char* ListSession::hold(std::size_t size) {
  // The old cursor refers to the text being replaced, so it goes too. The caller fills the size
  // bytes returned; a later hold may move them.
  cursor_.reset();
  column_.reset();
  text_.assign(size, '\0');
  return text_.data();
}

ListAnswer ListSession::answer(const ListQuery& query) {
  const bool same_column =
      column_.has_value() == query.column.has_value() && (!column_ || *column_ == *query.column);
  // The cursor cannot go back. After rows 0 to 99 it stands at row 100, so a query from 100
  // carries on at once, one from 150 skips ahead, and one from 50 opens the list anew.
  if (!cursor_ || !same_column || cursor_->row > query.from) {
    ListOpening opening = open_list(text_, query.column);
    if (!opening.cursor) {
      cursor_.reset();
      return {false, std::move(opening.error)};
    }
    cursor_ = opening.cursor;
    column_ = query.column ? std::optional<std::string>(*query.column) : std::nullopt;
  }
  return {true, answer_from(text_, *cursor_, query)};
}

}  // namespace workbench
