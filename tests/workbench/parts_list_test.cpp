#include "workbench/parts_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/dialogue.h"
#include "dialogue/series_answers.h"

namespace workbench {
namespace {

int descriptor_of(std::FILE* file) {
#if defined(_WIN32)
  return _fileno(file);
#else
  return fileno(file);
#endif
}

// What the dialogue answers each of typed: the lines it writes after the echo of each entry,
// without their CR LF. Run in this process on two temporary files.
std::vector<std::vector<std::string>> dialogue_answers(const std::vector<std::string>& typed) {
  std::string input;
  for (const std::string& line : typed) {
    input += line + "\n";
  }
  input += "\n";
  std::FILE* const in = std::tmpfile();
  std::FILE* const out = std::tmpfile();
  if (in == nullptr || out == nullptr) {
    ADD_FAILURE() << "no temporary file";
    return {};
  }
  EXPECT_EQ(std::fwrite(input.data(), 1, input.size(), in), input.size());
  std::fflush(in);
  std::rewind(in);
  EXPECT_EQ(dialogue::run_dialogue({descriptor_of(in), descriptor_of(out)}), 0);
  std::rewind(out);
  std::string transcript;
  std::array<char, 4096> buffer{};
  for (std::size_t got = 0; (got = std::fread(buffer.data(), 1, buffer.size(), out)) > 0;) {
    transcript.append(buffer.data(), got);
  }
  std::fclose(in);
  std::fclose(out);

  std::vector<std::vector<std::string>> answers;
  constexpr std::string_view prompt = "Desired value: ";
  for (std::size_t at = 0; at < transcript.size();) {
    const std::size_t end = std::min(transcript.find("\r\n", at), transcript.size());
    const std::string_view line = std::string_view(transcript).substr(at, end - at);
    at = end + 2;
    if (line.starts_with(prompt)) {
      answers.emplace_back();
    } else if (!answers.empty()) {
      answers.back().emplace_back(line);
    }
  }
  if (!answers.empty()) {
    answers.pop_back();  // the empty entry's, which ends the dialogue
  }
  return answers;
}

TEST(PartsListRows, AreTheDialoguesLinesForTheEntryItReads) {
  struct Case {
    std::string_view entry;    // as the list holds it
    std::string_view typed;    // what the dialogue is given for the same value
    std::string_view read_as;  // "" for a rejected line
  };
  constexpr Case cases[] = {
      {"4.8k", "4.8k", "4.8K"},
      {"4K7", "4.7K", "4.7K"},
      {"4r7", "4.7", "4.7"},
      {"R47", "0.47", "0.47"},
      {"47R", "47", "47"},
      {"1M0", "1.0M", "1M"},
      {"2m2", "2.2m", "2.2M"},
      {"0.100", "0.100", "0.1"},
      {"100M", "100M", "100M"},
      {"80.0k", "80.0k", "80K"},
      {"5K", "5K", "5K"},
      {"1.000000000001k", "1.000000000001k", "1.000000000001K"},  // 13 figures: as normalised
      {"12345678.9", "12345678.9", "12.3456789M"},
      {"abc", "abc", ""},
      {"4K7K", "4K7K", ""},
      {"K47", "K47", ""},
      {"200M", "200M", ""},
      {"0.05", "0.05", ""},
      {"999M9", "999.9M", ""},  // RKM read, then out of range as the dialogue says
      {"4,7k", "4,7k", ""},
  };
  std::vector<std::string> typed;
  for (const Case& c : cases) {
    typed.emplace_back(c.typed);
  }
  const std::vector<std::vector<std::string>> answers = dialogue_answers(typed);
  ASSERT_EQ(answers.size(), typed.size());
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const Case& c = cases[i];
    const ListRow row = answer_entry(c.entry);
    EXPECT_EQ(row.read_as, c.read_as) << c.entry;
    std::string given = typed[i];
    const dialogue::SeriesAnswers series = dialogue::series_answers(given);
    if (answers[i].size() == 1) {  // a rejection
      EXPECT_EQ(row.message, answers[i][0]) << c.entry;
      EXPECT_EQ(row.e96, "") << c.entry;
      EXPECT_EQ(row.e24, "") << c.entry;
      for (const series::ShortText& closest : row.closest) {
        EXPECT_EQ(closest.view(), "") << c.entry;
      }
      EXPECT_EQ(series.count, 0U) << c.entry;
      continue;
    }
    ASSERT_EQ(answers[i].size(), 2U) << c.entry;
    EXPECT_EQ(row.message, "") << c.entry;
    EXPECT_EQ(row.e96, answers[i][0]) << c.entry;
    EXPECT_EQ(row.e24, answers[i][1]) << c.entry;
    ASSERT_EQ(series.count, 7U) << c.entry;
    std::size_t other = 0;
    for (const dialogue::SeriesAnswer& answer : series.view()) {
      if (answer.series != "E96" && answer.series != "E24") {
        EXPECT_EQ(answer.series, other_series.at(other)) << c.entry;
        EXPECT_EQ(row.closest.at(other).view(), answer.closest.view())
            << c.entry << " " << answer.series;
        ++other;
      }
    }
  }
}

TEST(PartsListRows, AWorkedRowOfEachKind) {
  const ListRow row = answer_entry("4K7");
  EXPECT_EQ(row.e96, "Closest E96 value = 4.75K  (-1.27%=4.64K,+1.06%=4.75K)");
  EXPECT_EQ(row.e24, "Closest E24 value = 4.7K   (exact match)");
  const std::array<std::string_view, 5> closest = {"4.7K", "4.7K", "4.7K", "4.64K", "4.70K"};
  for (std::size_t i = 0; i < closest.size(); ++i) {
    EXPECT_EQ(row.closest.at(i).view(), closest.at(i)) << other_series.at(i);
  }
  EXPECT_EQ(answer_entry("abc").message, "Don't understand that, try again");
  EXPECT_EQ(answer_entry("200M").message, "Value must be from 0.1 to 100M");
}

std::string list_of(std::string_view text, std::optional<std::string_view> column = std::nullopt) {
  const ListAnswer answer = answer_list(text, {column, 0, std::nullopt});
  EXPECT_TRUE(answer.answered) << answer.text;
  return answer.text;
}

TEST(PartsListCsv, APlainListLineByLineWithItsLineNumbers) {
  // Blank lines (blanks only) give no row but count; the entry is trimmed; one with a comma or a
  // quote is quoted; RKM read; a rejected line keeps its answer columns empty.
  const std::string text = list_of("  4K7 \r\n\n   \nab\"c\n4,7k\n200M");
  const std::string expected =
      "Line,Entry,Read as,Message,E96,E24,E3,E6,E12,E48,E192\r\n"
      "1,4K7,4.7K,,\"Closest E96 value = 4.75K  (-1.27%=4.64K,+1.06%=4.75K)\","
      "Closest E24 value = 4.7K   (exact match),4.7K,4.7K,4.7K,4.64K,4.70K\r\n"
      "4,\"ab\"\"c\",,\"Don't understand that, try again\",,,,,,,\r\n"
      "5,\"4,7k\",,\"Don't understand that, try again\",,,,,,,\r\n"
      "6,200M,,Value must be from 0.1 to 100M,,,,,,,\r\n";
  EXPECT_EQ(text, expected);
  EXPECT_EQ(list_of(""), "Line,Entry,Read as,Message,E96,E24,E3,E6,E12,E48,E192\r\n");
}

TEST(PartsListCsv, AColumnByItsHeaderAsPartsListToolsWriteIt) {
  // A byte order mark, CR LF, ";", a blank line before the header, quoted fields with a doubled
  // quote, a separator and a line break inside, a row without the column, a blank value.
  const std::string_view text =
      "\xEF\xBB\xBF\r\n"
      "Ref;\"Note\"; Value ;Value\r\n"
      "R1;\"a \"\"big\"\" one; really\";4K7;x\r\n"
      "\"R2\nR3\";\"two\r\nlines\";\" 10k \";y\r\n"
      "\r\n"
      "R4\r\n"
      "R5;;  ;z\r\n"
      "R6;;\"4,7k\"\r\n";
  const std::string rows = list_of(text, " Value");
  const std::string_view expected =
      "Line,Entry,Read as,Message,E96,E24,E3,E6,E12,E48,E192\r\n"
      "3,4K7,4.7K,,\"Closest E96 value = 4.75K  (-1.27%=4.64K,+1.06%=4.75K)\","
      "Closest E24 value = 4.7K   (exact match),4.7K,4.7K,4.7K,4.64K,4.70K\r\n"
      "6,10k,10K,,Closest E96 value = 10.0K  (exact match),"
      "Closest E24 value = 10K    (exact match),10K,10K,10K,10.0K,10.0K\r\n"
      "10,\"4,7k\",,\"Don't understand that, try again\",,,,,,,\r\n";
  EXPECT_EQ(rows, expected);
  // The first of two headers of that name.
  EXPECT_EQ(list_of("Value,Value\n1k,2k\n", "Value"), list_of("\n1k"));
  EXPECT_EQ(list_columns(text), (std::vector<std::string>{"Ref", "Note", "Value", "Value"}));
  EXPECT_EQ(list_columns("\n  \nA,\" B,C \"\n1,2"), (std::vector<std::string>{"A", "B,C"}));
  EXPECT_EQ(list_columns(" \r\n"), std::vector<std::string>{});
}

TEST(PartsListCsv, AColumnTheHeaderDoesNotNameIsAnError) {
  struct Case {
    std::string_view text;
    std::string_view column;
    std::string_view message;
  };
  constexpr Case cases[] = {
      {"Ref,Value\n1,4k7\n", "Values",
       R"(No column named "Values"; the columns are "Ref", "Value")"},
      {"Ref;Value\n", "value", R"(No column named "value"; the columns are "Ref", "Value")"},
      {"\n \n", "Value", R"(No column named "Value"; the text has no header row)"},
  };
  for (const Case& c : cases) {
    const ListAnswer answer = answer_list(c.text, {c.column, 0, std::nullopt});
    EXPECT_FALSE(answer.answered) << c.column;
    EXPECT_EQ(answer.text, c.message);
  }
}

// A list of every kind of line, n value lines long, with blank lines and a header.
std::string mixed_list(std::size_t n) {
  constexpr std::array<std::string_view, 9> values = {
      "4K7", "4.8k", "abc", "\"1,5k\"", "200M", "R47", "\"two\nlines\"", "10k", "1M0"};
  std::string text = "Ref,Value\r\n";
  for (std::size_t i = 0; i < n; ++i) {
    text += 'R';
    text += std::to_string(i);
    text += ',';
    text += values.at(i % values.size());
    text += "\r\n";
    if (i % 7 == 3) {
      text += "  \r\n";
    }
  }
  return text;
}

TEST(PartsListSession, ResumedSlicesEqualTheScanFromTheStart) {
  const std::string text = mixed_list(500);
  ListSession session;
  text.copy(session.hold(text.size()), text.size());
  for (const std::optional<std::string_view> column :
       {std::optional<std::string_view>("Value"), std::optional<std::string_view>()}) {
    const std::string whole = answer_list(text, {column, 0, std::nullopt}).text;
    for (const std::size_t size : {1U, 7U, 64U, 499U, 1000U}) {
      std::string joined;
      // Until a slice comes back short, as the page asks; the header row is in the first only.
      for (std::size_t from = 0, rows = size; rows == size; from += size) {
        const ListAnswer slice = session.answer({column, from, size});
        ASSERT_TRUE(slice.answered);
        ASSERT_EQ(slice.text, answer_list(text, {column, from, size}).text) << from;
        joined += slice.text;
        rows = static_cast<std::size_t>(std::count(slice.text.begin(), slice.text.end(), '\r')) -
               (from == 0 ? 1 : 0);
      }
      EXPECT_EQ(joined, whole) << size;
    }
  }
  // Asked out of order, and after another column and a new text, the slices are still the scan's.
  for (const std::size_t from : {300U, 10U, 10U, 11U, 499U, 500U, 501U, 0U}) {
    EXPECT_EQ(session.answer({"Value", from, 3}).text, answer_list(text, {"Value", from, 3}).text)
        << from;
  }
  EXPECT_FALSE(session.answer({"Missing", 3, 3}).answered);
  EXPECT_EQ(session.answer({"Ref", 3, 3}).text, answer_list(text, {"Ref", 3, 3}).text);
  const std::string other = mixed_list(20);
  other.copy(session.hold(other.size()), other.size());
  EXPECT_EQ(session.answer({"Value", 3, 3}).text, answer_list(other, {"Value", 3, 3}).text);
}

}  // namespace
}  // namespace workbench
