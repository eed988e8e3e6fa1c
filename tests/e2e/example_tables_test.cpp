// Every example of the documented behaviour, typed into the real program and read back from its
// transcript. The expected lines come from the case tables shared with the unit tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/entry.h"
#include "dialogue/entry_cases.h"
#include "dialogue/reference/result_lines.h"
#include "dialogue/result_line_cases.h"
#include "e2e/program_runner.h"
#include "series/bracket.h"
#include "series/bracket_cases.h"
#include "series/reference/bracket_search.h"
#include "support/transcript.h"

namespace e2e {
namespace {

using dialogue::ParseKind;
using series::Series;
using support::banner;
using support::echo;
using support::not_understood;
using support::out_of_range;
using support::prompt;

// What the program wrote after each typed entry, up to the next prompt.
std::vector<std::string> answers_to(const std::vector<std::string>& entries) {
  std::string input;
  // No empty entry is added after the last one, so here the dialogue ends because its input does.
  for (const std::string& entry : entries) {
    input += entry + "\n";
  }
  const ProgramRun run = run_program(input);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.errors, "");
  std::vector<std::string> answers;
  // A position that walks through the transcript: past the banner, then past each echoed entry and
  // its answer. The banner is only skipped by its length here, not compared.
  std::size_t at = banner().size();
  for (const std::string& entry : entries) {
    const std::string echoed = echo(entry);
    EXPECT_EQ(run.output.substr(at, echoed.size()), echoed);
    at += echoed.size();
    // The program prompts once more after the last entry, so the last answer is also closed by a
    // prompt. This relies on answers that do not contain the prompt text themselves.
    const std::size_t next = run.output.find(prompt, at);
    answers.push_back(run.output.substr(at, next - at));
    at = next;
  }
  // After the last answer only the final prompt may follow, shown as an empty entry; any further
  // output fails here.
  EXPECT_EQ(run.output.substr(at), echo(""));
  return answers;
}

// The first line of an answer, without its CR LF. The program writes E96 before E24.
std::string e96_line(const std::string& answer) {
  return answer.substr(0, answer.find("\r\n"));
}
// The second line of an answer, found by stepping over the first CR LF. The answer must have two
// lines, so this is meant for accepted entries and not for the one-line refusals.
std::string e24_line(const std::string& answer) {
  const std::size_t start = answer.find("\r\n") + 2;
  return answer.substr(start, answer.find("\r\n", start) - start);
}

TEST(ExampleTables, ResultLinesForTypedEntries) {
  std::vector<std::string> entries;
  entries.reserve(dialogue::testing::result_line_cases.size());
  for (const auto& c : dialogue::testing::result_line_cases) {
    entries.emplace_back(c.entry);
  }
  // All entries go through a single run of the program, so answers[i] belongs to entries[i], and
  // something left over from one entry would show in the answer to the next.
  const std::vector<std::string> answers = answers_to(entries);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::string_view line = dialogue::testing::result_line_cases.at(i).line;
    const bool is_e96 = line.substr(8, 3) == "E96";
    EXPECT_EQ(is_e96 ? e96_line(answers[i]) : e24_line(answers[i]), line) << entries[i];
  }
}

TEST(ExampleTables, EntryOutcomes) {
  std::vector<std::string> entries;
  entries.reserve(dialogue::testing::entry_cases.size() + 2);
  for (const auto& c : dialogue::testing::entry_cases) {
    entries.emplace_back(c.entry);
  }
  // The two extra entries sit behind the table's own, at the last two indices. They have no table
  // row and are compared after the loop.
  entries.emplace_back("4.7m");  // lower case as typed
  entries.push_back("1" + std::string(400, '0'));
  const std::vector<std::string> answers = answers_to(entries);

  const series::SeriesTables tables = series::reference::load_series();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // For the two extra entries index 0 is used, which keeps at() within the table; that result is
    // dropped by the continue below.
    const dialogue::ParseOutcome expected = dialogue::parse_entry(
        dialogue::testing::entry_cases.at(i < dialogue::testing::entry_cases.size() ? i : 0).entry);
    if (i >= dialogue::testing::entry_cases.size()) {
      continue;  // checked below
    }
    const auto& c = dialogue::testing::entry_cases.at(i);
    // Ties the table to parse_entry first, so that a wrong row is reported as such and not as a
    // wrong answer of the program.
    ASSERT_EQ(expected.kind, c.kind) << c.entry;
    switch (c.kind) {
      case ParseKind::not_understood:
        EXPECT_EQ(answers[i], not_understood) << c.entry;
        break;
      case ParseKind::out_of_range:
        EXPECT_EQ(answers[i], out_of_range) << c.entry;
        break;
      case ParseKind::accepted: {
        // The value comes from the table and not from the parser, so the expected lines do not
        // depend on how the entry was read.
        const float v = c.desired_value;
        const float scale = series::reference::decade_scale(v);
        const std::string expected_lines =
            std::string(
                dialogue::reference::series_line_text(
                    Series::e96, v, series::reference::find_bracket(tables.e96_table, v, scale))
                    .view()) +
            "\r\n" +
            std::string(
                dialogue::reference::series_line_text(
                    Series::e24, v, series::reference::find_bracket(tables.e24_table, v, scale))
                    .view()) +
            "\r\n";
        // The whole answer is compared, both lines with their CR LF, so extra output between the
        // entries fails as well.
        EXPECT_EQ(answers[i], expected_lines) << c.entry;
        break;
      }
    }
  }
  // Needs the table's second row to be 4.7M. The program has to turn the suffix into upper case
  // before parsing for the two answers to agree.
  EXPECT_EQ(answers.at(entries.size() - 2), answers.at(1));  // 4.7m as 4.7M
  EXPECT_EQ(answers.back(), out_of_range);
}

// The expected line is made from the bracket written in the table and not from a search, so the
// program's own search is held against literal neighbours. A case names one series, and only that
// line of the answer is compared.
TEST(ExampleTables, BracketsShowInTheirLines) {
  std::vector<std::string> entries;
  entries.reserve(series::testing::bracket_cases.size());
  for (const auto& c : series::testing::bracket_cases) {
    entries.emplace_back(c.entry);
  }
  const std::vector<std::string> answers = answers_to(entries);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& c = series::testing::bracket_cases.at(i);
    const dialogue::ParseOutcome outcome = dialogue::parse_entry(c.entry);
    ASSERT_EQ(outcome.kind, ParseKind::accepted) << c.entry;
    EXPECT_EQ(outcome.desired_value, c.desired_value) << c.entry;  // the value the table assumes
    const float value = c.desired_value;
    const std::string expected(
        dialogue::reference::series_line_text(c.series, value, c.bracket).view());
    EXPECT_EQ(c.series == Series::e96 ? e96_line(answers[i]) : e24_line(answers[i]), expected)
        << c.entry;
    // Checks the table's own exact flag against the reference line, since the flag plays no part
    // in building that line.
    EXPECT_EQ(expected.ends_with("(exact match)"), c.exact) << c.entry;
  }
}

TEST(ExampleTables, NotationsOfSeriesValuesAtDecadeEdges) {
  struct Case {
    const char* entry;
    const char* e96;  // nullptr when the value is no E96 value
    const char* e24;  // nullptr when the value is no E24 value
  };
  // The smallest value and the largest one of each series in each decade from 0.1 up, then 100M.
  // E96 shows three digits and E24 two, and the suffix starts at a thousand: 976 stays 976, while
  // 1000 becomes 1.00K or 1.0K.
  const Case cases[] = {
      {"0.1", "0.100", "0.10"},      {"0.91", nullptr, "0.91"},    {"0.976", "0.976", nullptr},
      {"1", "1.00", "1.0"},          {"9.1", nullptr, "9.1"},      {"9.76", "9.76", nullptr},
      {"10", "10.0", "10"},          {"91", nullptr, "91"},        {"97.6", "97.6", nullptr},
      {"100", "100", "100"},         {"910", nullptr, "910"},      {"976", "976", nullptr},
      {"1000", "1.00K", "1.0K"},     {"9100", nullptr, "9.1K"},    {"9760", "9.76K", nullptr},
      {"10000", "10.0K", "10K"},     {"91000", nullptr, "91K"},    {"97600", "97.6K", nullptr},
      {"100000", "100K", "100K"},    {"910000", nullptr, "910K"},  {"976000", "976K", nullptr},
      {"1000000", "1.00M", "1.0M"},  {"9100000", nullptr, "9.1M"}, {"9760000", "9.76M", nullptr},
      {"10000000", "10.0M", "10M"},  {"91000000", nullptr, "91M"}, {"97600000", "97.6M", nullptr},
      {"100000000", "100M", "100M"},
  };
  std::vector<std::string> entries;
  for (const Case& c : cases) {
    entries.emplace_back(c.entry);
  }
  const std::vector<std::string> answers = answers_to(entries);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Case& c = cases[i];
    const auto expect_exact = [&](const std::string& line, const char* label, const char* text) {
      std::string expected = std::string(label) + text;
      // Pads to column 27, where the parenthesis starts. The label has 20 characters, so 10.0M
      // gets two blanks. The notation may have at most seven characters, as the unsigned
      // subtraction would wrap round for a longer one.
      expected.append(27 - expected.size(), ' ');
      EXPECT_EQ(line, expected + "(exact match)") << c.entry;
    };
    if (c.e96 != nullptr) {
      expect_exact(e96_line(answers[i]), "Closest E96 value = ", c.e96);
    }
    if (c.e24 != nullptr) {
      expect_exact(e24_line(answers[i]), "Closest E24 value = ", c.e24);
    }
  }
}

TEST(ExampleTables, TheDialogueSketch) {
  // A refused entry, an accepted one and the empty entry that ends the dialogue. Apart from the
  // banner the transcript is spelled out here, so a mistake in the shared echo and message texts
  // cannot hide. The echo keeps the lower case k as typed, while the result line shows K.
  const ProgramRun run = run_program("4k7\n4.7k\n\n");
  EXPECT_EQ(run.output, banner() +
                            "Desired value: 4k7\r\n"
                            "Don't understand that, try again\r\n"
                            "Desired value: 4.7k\r\n"
                            "Closest E96 value = 4.75K  (-1.27%=4.64K,+1.06%=4.75K)\r\n"
                            "Closest E24 value = 4.7K   (exact match)\r\n"
                            "Desired value: \r\n");
  EXPECT_EQ(run.exit_status, 0);
}

}  // namespace
}  // namespace e2e
