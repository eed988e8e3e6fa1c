#include "support/transcript.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "e2e/program_runner.h"

namespace e2e {
namespace {

using support::banner;
using support::echo;
using support::lines_4_7k;
using support::not_understood;
using support::out_of_range;
using support::prompt;
using support::transcript;

constexpr std::string_view lines_1_5k =
    "Closest E96 value = 1.50K  (exact match)\r\n"
    "Closest E24 value = 1.5K   (exact match)\r\n";

void expect_clean_exit(const ProgramRun& run) {
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.errors, "");
}

TEST(Transcript, WorkedExample) {
  const ProgramRun run = run_program("4.8k\n");
  EXPECT_EQ(run.output, transcript({echo("4.8k"),
                                    "Closest E96 value = 4.75K  (-1.04%=4.75K,+1.45%=4.87K)\r\n"
                                    "Closest E24 value = 4.7K   (-2.08%=4.7K,+6.25%=5.1K)\r\n"}));
  expect_clean_exit(run);
}

TEST(Transcript, RejectionsThenTheEmptyEntryEndsTheDialogue) {
  // Nothing after the empty line is read or answered.
  const ProgramRun run = run_program("4k7\n4.7k\n1000M\n\n4.7k\n");
  EXPECT_EQ(run.output, transcript({echo("4k7"), not_understood, echo("4.7k"), lines_4_7k,
                                    echo("1000M"), out_of_range}));
  expect_clean_exit(run);
}

TEST(Transcript, EmptyInputGivesTheBannerAndOnePrompt) {
  const ProgramRun run = run_program("");
  EXPECT_EQ(run.output, banner() + echo(""));
  expect_clean_exit(run);
}

TEST(Transcript, BlanksAndTabsOnlyEndTheDialogue) {
  for (const char* input : {"   \n4.7k\n", "\t\t\n4.7k\n", " \t \n4.7k\n"}) {
    const ProgramRun run = run_program(input);
    std::string typed(input);
    typed.resize(typed.find('\n'));
    std::string expanded;
    for (const char c : typed) {
      expanded.append(c == '\t' ? 8 - expanded.size() % 8 : 1, ' ');
    }
    EXPECT_EQ(run.output, banner() + echo(expanded)) << input;
    expect_clean_exit(run);
  }
}

TEST(Transcript, TabsExpandToMultiplesOfEightInTheEcho) {
  const ProgramRun run = run_program("\t4.7k\nabc\tx\n  4.7k\t\n");
  EXPECT_EQ(run.output, transcript({echo("        4.7k"), lines_4_7k, echo("abc     x"),
                                    not_understood, echo("  4.7k  "), lines_4_7k}));
  expect_clean_exit(run);
}

TEST(Transcript, CrLfAndCrLfEachEndOneLine) {
  const ProgramRun run = run_program("4.7k\r4.7k\r\n4.7k\n4.7k\r\n\r\n4.7k\n");
  EXPECT_EQ(run.output, transcript({echo("4.7k"), lines_4_7k, echo("4.7k"), lines_4_7k,
                                    echo("4.7k"), lines_4_7k, echo("4.7k"), lines_4_7k}));
  expect_clean_exit(run);
}

TEST(Transcript, ALastLineWithoutALineEndIsStillAnswered) {
  for (const char* input : {"4.7k", "4.7k\r", "4.7k\n", "4.7k\r\n"}) {
    const ProgramRun run = run_program(input);
    EXPECT_EQ(run.output, transcript({echo("4.7k"), lines_4_7k})) << input;
    expect_clean_exit(run);
  }
}

// Lines longer than the input and output buffers, echoed in pieces as they arrive, with Tabs
// and dropped bytes across the piece boundaries and a many-digit entry the short reader skips.
TEST(Transcript, LinesLongerThanEveryBufferAreEchoedWhole) {
  const std::string zeros(300000, '0');
  const std::string digits = zeros + "4.7k";
  std::string tabbed;
  std::string tabbed_echo;
  for (int i = 0; i < 40000; ++i) {
    tabbed += "ab\t\x01";
    tabbed_echo += "ab      ";
  }
  const ProgramRun run = run_program(digits + "\n" + tabbed + "\n" + zeros + "1.5" + zeros + "k\n");
  EXPECT_EQ(run.output, transcript({echo(digits), lines_4_7k, echo(tabbed_echo), not_understood,
                                    echo(zeros + "1.5" + zeros + "k"), lines_1_5k}));
  expect_clean_exit(run);
}

TEST(Transcript, ControlBytesAreDroppedAndHighBytesKept) {
  const ProgramRun run =
      run_program(std::string("4.\x01\x1b"
                              "7\x7fk\0\n\xe4\xb5\n",
                              12));
  EXPECT_EQ(run.output, transcript({echo("4.7k"), lines_4_7k, echo("\xe4\xb5"), not_understood}));
  expect_clean_exit(run);
}

TEST(Transcript, LowerCaseSuffixesAndSurroundingBlanks) {
  const ProgramRun run = run_program("   4.7k   \n2.2m\n4.7 k\n");
  constexpr std::string_view lines_2_2m =
      "Closest E96 value = 2.21M  (-2.27%=2.15M,+0.45%=2.21M)\r\n"
      "Closest E24 value = 2.2M   (exact match)\r\n";
  EXPECT_EQ(run.output, transcript({echo("   4.7k   "), lines_4_7k, echo("2.2m"), lines_2_2m,
                                    echo("4.7 k"), not_understood}));
  expect_clean_exit(run);
}

// Every line the program writes, its echoes included, ends with exactly one CR LF, and CR LF
// typed lines are read as one line each: an output in text mode (as the C runtime opens it on
// Windows) would write CR CR LF.
TEST(Transcript, LineEndsAreOneCrLfEach) {
  const ProgramRun run = run_program("4.7k\r\n4k7\r\n1.5k\n\r\n");
  EXPECT_EQ(run.output, transcript({echo("4.7k"), lines_4_7k, echo("4k7"), not_understood,
                                    echo("1.5k"), lines_1_5k}));
  for (std::size_t at = run.output.find('\n'); at != std::string::npos;
       at = run.output.find('\n', at + 1)) {
    ASSERT_GE(at, 2U);
    EXPECT_EQ(run.output[at - 1], '\r') << "LF without CR at " << at;
    EXPECT_NE(run.output[at - 2], '\r') << "CR CR LF at " << at;
  }
  expect_clean_exit(run);
}

TEST(Transcript, ArgumentsAreIgnored) {
  const ProgramRun run = run_program("\n", {.arguments = {"--help", "-x", "4.7k"}});
  EXPECT_EQ(run.output, banner() + echo(""));
  expect_clean_exit(run);
}

TEST(Transcript, EndsAtOnceWhenTheReaderOfItsOutputHasGone) {
  std::string input;
  for (int i = 0; i < 2'000'000; ++i) {
    input += "4.7k\n";
  }
  const ProgramRun run = run_program(input, {.arguments = {}, .output_limit = 100});
  EXPECT_EQ(run.output.substr(0, 100), banner().substr(0, 100));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_GT(run.input_left, input.size() / 2) << "the tool read its whole input for nobody";
}

// `(printf '4.7k\n'; sleep 10) | tavrimel | head -c 10`: the reader goes while the tool waits
// for input that has not come, before or after its last answer was written; the tool must end
// then, with status 0, not when the writer next writes or closes.
TEST(Transcript, EndsAtOnceWhenTheReaderGoesWhileInputWaits) {
#ifdef _WIN32
  GTEST_SKIP() << "on Windows a reader gone shows up at the next write alone";
#endif
  struct Case {
    const char* name;
    std::string input;
    std::size_t read_before_close;  // bytes the reader takes before it goes
  };
  const std::string first_prompt = banner() + std::string(prompt);
  const std::string answered =
      first_prompt + "4.7k\r\n" + std::string(lines_4_7k) + std::string(prompt);
  const Case cases[] = {
      {"nothing typed, the first prompt read", "", first_prompt.size()},
      {"nothing typed, part of the banner read", "", 10},
      {"an answer and the next prompt read", "4.7k\n", answered.size()},
      {"a line typed, part of the banner read", "4.7k\n", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    options.output_limit = c.read_before_close;
    options.input_held_open = true;
    options.exit_deadline_after_close = std::chrono::milliseconds(1000);
    const ProgramRun run = run_program(c.input, options);
    EXPECT_EQ(run.signal, 0) << "still waiting a second after the reader had gone";
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output.substr(0, c.read_before_close), answered.substr(0, c.read_before_close));
  }
}

// Descriptors inherited in non-blocking mode report "try again" whenever the pipe is empty or
// full; the tool must wait for them rather than take that for the end of its input or drop output.
TEST(Transcript, NonBlockingPipesLoseNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "anonymous pipes on Windows have no non-blocking mode a parent would set";
#endif
  std::string input;
  std::string expected = banner();
  for (int i = 0; i < 20'000; ++i) {
    input += "4.7k\n";
    expected += echo("4.7k");
    expected += lines_4_7k;
  }
  expected += echo("");
  RunOptions options;
  options.non_blocking = true;
  const ProgramRun run = run_program(input, options);
  EXPECT_EQ(run.output.size(), expected.size());
  EXPECT_TRUE(run.output == expected) << "the transcript differs from a blocking run's";
  expect_clean_exit(run);
}

}  // namespace
}  // namespace e2e
