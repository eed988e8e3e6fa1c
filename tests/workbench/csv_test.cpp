/*
 * Reads CSV text field by field and plain text line by line, and writes fields back, comparing the
 * results with exact bytes. A Position from start_of, past any byte order mark, is moved on by the
 * read calls until at_end; ends_record tells where one record stops. The position also counts
 * lines, including those inside quotes, so each field can be traced to the line it starts on. The
 * last test joins both halves by reading back what append_field wrote.
 */
#include "workbench/csv.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace workbench::csv {
namespace {

// Every record of text, each field with the line it starts on.
std::vector<std::vector<std::pair<std::string, std::size_t>>> records_of(std::string_view text,
                                                                         char separator) {
  std::vector<std::vector<std::pair<std::string, std::size_t>>> records;
  Position at = start_of(text);
  Field field;
  // The end is tested between records, so a line end after the last record does not add an empty
  // one.
  while (!at_end(text, at)) {
    records.emplace_back();
    do {
      // The same Field is filled again on each call, so its text is copied into the record before
      // the next one is read.
      read_field(text, at, separator, field);
      records.back().emplace_back(field.text, field.line);
    } while (!field.ends_record);
  }
  return records;
}

using Records = std::vector<std::vector<std::pair<std::string, std::size_t>>>;

TEST(CsvReading, FieldsQuotedOrNotWithTheLineEachStartsOn) {
  using namespace std::string_literals;
  // A byte order mark, CR LF and LF, quotes doubled, a separator, CR LF and LF inside quotes,
  // blanks before a quote, an empty field, the last line without an end.
  const std::string text =
      "\xEF\xBB\xBFRef,Value\r\n"
      "R1,\"4,7k\"\r\n"
      "\"R \"\"2\"\"\", 10k \n"
      "R3,  \"multi\r\nline\nvalue\"\r\n"
      ",\"\"\n"
      "R5,47R";
  const Records expected = {
      {{"Ref", 1}, {"Value", 1}},
      {{"R1", 2}, {"4,7k", 2}},
      {{"R \"2\"", 3}, {"10k ", 3}},
      {{"R3", 4}, {"multi\r\nline\nvalue", 4}},
      {{"", 7}, {"", 7}},
      {{"R5", 8}, {"47R", 8}},
  };
  EXPECT_EQ(records_of(text, ','), expected);
}

// Malformed quoting is read leniently, without an error: text after a closing quote is joined to
// the field, so "x" followed by tail gives xtail.
TEST(CsvReading, AQuoteLeftOpenRunsToTheEndAndALoneCrStaysInTheField) {
  EXPECT_EQ(records_of("a,\"b\nc", ','), (Records{{{"a", 1}, {"b\nc", 1}}}));
  EXPECT_EQ(records_of("a\rb;c\n", ';'), (Records{{{"a\rb", 1}, {"c", 1}}}));
  EXPECT_EQ(records_of("\"x\"tail,y", ','), (Records{{{"xtail", 1}, {"y", 1}}}));
}

TEST(CsvReading, TheHeaderRowDecidesTheSeparator) {
  struct Case {
    std::string_view text;
    char separator;
  };
  // The first row has a comma in its second line, as in a decimal 1,2, which must not outweigh the
  // semicolon of the header.
  constexpr Case cases[] = {
      {"Ref;Value\n1,2;3", ';'},    {"Ref,Value;x\n", ','},
      {"\"Ref;x\",Value\n", ','},    // the quoted ";" does not count
      {"\"Ref,\"\"x\";Value", ';'},  // nor a quoted "," after a doubled quote
      {"Value\nR1;4k7\n", ','},      // none in the header: ","
      {"\xEF\xBB\xBF;Value", ';'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(separator_of(c.text, start_of(c.text)), c.separator) << c.text;
  }
}

// Here quotes and commas have no meaning, and the blanks at both ends go. A CR is part of the line
// end only before LF, so the last one stays in the text.
TEST(CsvReading, PlainLinesWithoutTheirEndsAndBlanks) {
  const std::string_view text = "\xEF\xBB\xBF 4k7 \r\n\n   \r\nR\"1,x\"\r";
  Position at = start_of(text);
  std::vector<std::pair<std::string_view, std::size_t>> lines;
  while (!at_end(text, at)) {
    // Taken before the call, because read_line moves the position to the next line.
    const std::size_t line = at.line;
    lines.emplace_back(read_line(text, at), line);
  }
  const std::vector<std::pair<std::string_view, std::size_t>> expected = {
      {"4k7", 1}, {"", 2}, {"", 3}, {"R\"1,x\"\r", 4}};
  EXPECT_EQ(lines, expected);
  // An empty Position stands for the start of the text. Just that one line is looked at: the x
  // after the line end does not count.
  EXPECT_TRUE(is_blank_line("  \r\nx", {}));
  EXPECT_FALSE(is_blank_line(" x\n", {}));
}

TEST(CsvWriting, QuotesAFieldOnlyWhereItMustAndDoublesItsQuotes) {
  struct Case {
    std::string_view field;
    std::string_view written;
  };
  // A semicolon or a blank needs no quotes, since the writer separates with commas; a comma, a
  // quote, CR or LF does.
  constexpr Case cases[] = {
      {"4.7K", "4.7K"},
      {"", ""},
      {"a;b c", "a;b c"},
      {"4,7k", "\"4,7k\""},
      {"5\" long", "\"5\"\" long\""},
      {"a\r\nb", "\"a\r\nb\""},
      {"a\nb", "\"a\nb\""},
      {"a\rb", "\"a\rb\""},
      {"\"", "\"\"\"\""},
  };
  for (const Case& c : cases) {
    // Starting from a text that is not empty shows that the field is appended and that no
    // separator is added.
    std::string out = "x,";
    append_field(out, c.field);
    EXPECT_EQ(out, "x," + std::string(c.written)) << c.field;
  }
}

TEST(CsvWriting, WhatIsWrittenReadsBackTheSame) {
  const std::vector<std::string> fields = {"plain", "4,7k", "say \"hi\"", "two\r\nlines", ""};
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // append_field writes the field alone, so the caller puts the commas between fields and
    // row_end after the last.
    row += i == 0 ? "" : ",";
    append_field(row, fields[i]);
  }
  row += row_end;
  Position at;
  Field field;
  std::vector<std::string> read;
  do {
    read_field(row, at, ',', field);
    read.push_back(field.text);
  } while (!field.ends_record);
  EXPECT_EQ(read, fields);
  EXPECT_TRUE(at_end(row, at));
  EXPECT_EQ(at.line, 3U);  // the row's own CR LF and the one inside the quotes
}

}  // namespace
}  // namespace workbench::csv
