// Inputs and surroundings meant to break the tool, each run end to end with its exact transcript:
// control and high bytes, enormous numbers and lines, odd line ends, and standard streams that
// are closed, a directory, a full device or a pipe nobody reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/program_runner.h"
#include "support/transcript.h"
#include "support/visible.h"

namespace e2e {
namespace {

using support::banner;
using support::echo;
using support::lines_4_7k;
using support::not_understood;
using support::out_of_range;
using support::transcript;
using support::visible_transcript;

constexpr std::size_t ten_megabytes = 10'000'000;
constexpr std::size_t many_digits = 100'000;
// Beyond 2^24 characters, where a count held in a float would stop telling lengths apart.
constexpr std::size_t past_float_count_length = 17'000'000;

std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

// Every byte below 32 except Tab, LF and CR, then DEL.
std::string dropped_bytes() {
  std::string bytes;
  for (int code = 0; code < 32; ++code) {
    if (code != '\t' && code != '\n' && code != '\r') {
      bytes += static_cast<char>(code);
    }
  }
  return bytes + '\x7f';
}

std::string high_bytes() {
  std::string bytes;
  for (int code = 128; code < 256; ++code) {
    bytes += static_cast<char>(code);
  }
  return bytes;
}

RunOptions input_from(InputKind kind) {
  RunOptions options;
  options.input_kind = kind;
  return options;
}

RunOptions output_to(OutputKind kind) {
  RunOptions options;
  options.output_kind = kind;
  return options;
}

// Pieces joined in order (std::string's operator+ on a literal trips a false -Wrestrict in g++ 12).
std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) {
    text += piece;
  }
  return text;
}

enum class InputUse { whole, mostly_left };

struct HostileCase {
  std::string name;
  std::string input;
  std::string output;  // all of standard output; empty where nothing can be collected
  RunOptions options = {};
  InputUse input_use = InputUse::whole;
};

std::vector<HostileCase> hostile_cases() {
  const std::string dropped = dropped_bytes();
  const std::string high = high_bytes();
  const std::string digits_then_value = joined({std::string(many_digits - 4, '0'), "4700"});
  const std::string value_then_digits = joined({"4700.", std::string(many_digits, '0')});
  const std::string just_below_value = joined({"4699.", std::string(many_digits, '9')});
  const std::string huge = std::string(many_digits, '9');
  const std::string tiny = joined({"0.", std::string(many_digits - 1, '0'), "1"});
  const std::string one_and_400_zeros = joined({"1", std::string(400, '0')});
  const std::string wide_blanks(ten_megabytes, ' ');
  const std::string wide_letters(ten_megabytes, 'x');
  const std::string wide_digits(ten_megabytes, '7');
  const std::string past_float_count = std::string(past_float_count_length, '0') + "4700";
  const std::string tabs(1000, '\t');
  const std::string many_turns = repeated("4.7k\n", 1000) + "\n";
  const std::string endless = repeated("4.7k\n", 2'000'000);
  const std::string after_the_end = "4.7k\n\n4.7k\n";
  // 65535 bytes and a CR fill the first read of 64 KiB from a file; its LF comes in the next.
  const std::string split_line = std::string(65535 - 4, ' ') + "4.7k";
  return {
      {"control bytes are dropped", joined({"4", dropped, ".7", dropped, "k\n"}),
       transcript({echo("4.7k"), lines_4_7k})},
      {"a line of NULs is an empty line", std::string(5, '\0') + "\n4.7k\n", transcript({})},
      {"bytes 128 to 255 are kept and rejected", high + "\n",
       transcript({echo(high), not_understood})},
      {"a high byte after a value", "4.7k\xff\n", transcript({echo("4.7k\xff"), not_understood})},
      {"a no-break space is no blank",
       "\xa0"
       "4.7k\n",
       transcript({echo("\xa0"
                        "4.7k"),
                   not_understood})},
      {"100000 digits before the point", digits_then_value + "\n",
       transcript({echo(digits_then_value), lines_4_7k})},
      {"100000 digits after the point", value_then_digits + "\n",
       transcript({echo(value_then_digits), lines_4_7k})},
      {"100000 nines after the point round up", just_below_value + "\n",
       transcript({echo(just_below_value), lines_4_7k})},
      {"100000 nines are too large", huge + "\n", transcript({echo(huge), out_of_range})},
      {"100000 digits to a tiny value", tiny + "M\n", transcript({echo(tiny + "M"), out_of_range})},
      {"1 followed by 400 zeros", one_and_400_zeros + "\n",
       transcript({echo(one_and_400_zeros), out_of_range})},
      {"10 MB of blanks around a value", wide_blanks + "4.7k" + wide_blanks + "\n",
       transcript({echo(wide_blanks + "4.7k" + wide_blanks), lines_4_7k})},
      {"a line of 10 MB of letters", wide_letters + "\n",
       transcript({echo(wide_letters), not_understood})},
      {"a line of 10 MB of digits", wide_digits + "\n",
       transcript({echo(wide_digits), out_of_range})},
      {"17 million zeros before a value", past_float_count + "\n",
       transcript({echo(past_float_count), lines_4_7k})},
      {"a line of Tabs only ends the dialogue", tabs + "\n4.7k\n",
       banner() + echo(std::string(8 * tabs.size(), ' '))},
      {"a lone CR ends the input", "4.7k\r", transcript({echo("4.7k"), lines_4_7k})},
      {"a lone CR alone", "\r", transcript({})},
      {"nothing after the empty entry is read", after_the_end,
       transcript({echo("4.7k"), lines_4_7k})},
      // Ctrl-Z (0x1A) is a dropped control byte like the others, not the end of the input as a
      // C runtime in text mode would make it on Windows.
      {"Ctrl-Z bytes are dropped and the input goes on",
       "\x1a"
       "4.7k\r\n4.7\x1a"
       "k\x1a\r\n4.7k\n",
       transcript({echo("4.7k"), lines_4_7k, echo("4.7k"), lines_4_7k, echo("4.7k"), lines_4_7k})},
      {"Ctrl-Z bytes in a file",
       "4.7k\r\n\x1a\x1a"
       "4.7k\r\n",
       transcript({echo("4.7k"), lines_4_7k, echo("4.7k"), lines_4_7k}),
       input_from(InputKind::file)},
      {"a line of Ctrl-Z alone is an empty line", "\x1a\r\n4.7k\n", transcript({})},
      {"CR LF split between two reads of a file", split_line + "\r\n4.7k\n",
       transcript({echo(split_line), lines_4_7k, echo("4.7k"), lines_4_7k}),
       input_from(InputKind::file)},
      {"standard input closed", "", transcript({}), input_from(InputKind::closed)},
      {"standard input a directory", "", transcript({}), input_from(InputKind::directory)},
      {"standard output closed", many_turns, "", output_to(OutputKind::closed)},
      {"standard output on /dev/full", many_turns, "", output_to(OutputKind::full_device)},
      {"the reader of the output gone at once", endless, "", output_to(OutputKind::reader_gone),
       InputUse::mostly_left},
  };
}

TEST(HostileInput, ExactTranscriptsAndACleanExit) {
  for (const HostileCase& c : hostile_cases()) {
    SCOPED_TRACE(c.name);
    if (c.options.output_kind == OutputKind::full_device && !have_full_device()) {
      continue;  // macOS has no /dev/full
    }
    const ProgramRun run = run_program(c.input, c.options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(run.output == c.output) << "got:\n"
                                        << visible_transcript(run.output) << "\nwant:\n"
                                        << visible_transcript(c.output);
    if (c.input_use == InputUse::whole) {
      EXPECT_EQ(run.input_left, 0U);
    } else {
      EXPECT_GT(run.input_left, c.input.size() / 2) << "the tool read its whole input for nobody";
    }
  }
}

// `ulimit -f`: the write that would pass the limit fails (EFBIG) as any failed write does, and
// ends nothing; the file holds the transcript up to the limit, and every entry is still read.
TEST(HostileInput, FileSizeLimitEndsNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no file size limit for a process";
#endif
  const std::string input = repeated("4.7k\n", 1000) + "\n";
  const std::string whole = run_program(input).output;
  // valgrind, as a wrapper, writes a file of its own before the program starts, which a limit of
  // one byte ends by SIGXFSZ: wrapped, the smallest limit is left out.
  const bool wrapped = std::getenv("TAVRIMEL_TEST_WRAPPER") != nullptr;
  for (const std::size_t limit : {std::size_t{1}, std::size_t{100}, whole.size() / 2}) {
    if (wrapped && limit == 1) {
      continue;
    }
    SCOPED_TRACE(limit);
    RunOptions options;
    options.output_kind = OutputKind::file;
    options.file_size_limit = limit;
    const ProgramRun run = run_program(input, options);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(run.output == whole.substr(0, limit)) << visible_transcript(run.output);
    EXPECT_EQ(run.input_left, 0U);
  }
}

}  // namespace
}  // namespace e2e
