#include "dialogue/dialogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <string_view>

#include "support/x87_control.h"

#if defined(__i386__) || defined(__x86_64__)

namespace dialogue {
namespace {

// The transcript of a whole dialogue on pipes; the input fits the pipe's buffer.
std::string transcript_of(std::string_view input) {
  std::array<int, 2> to_dialogue{};
  std::array<int, 2> from_dialogue{};
  if (::pipe(to_dialogue.data()) != 0 || ::pipe(from_dialogue.data()) != 0) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  EXPECT_EQ(::write(to_dialogue[1], input.data(), input.size()),
            static_cast<ssize_t>(input.size()));
  ::close(to_dialogue[1]);
  EXPECT_EQ(run_dialogue({to_dialogue[0], from_dialogue[1]}), 0);
  ::close(to_dialogue[0]);
  ::close(from_dialogue[1]);
  std::string text;
  std::array<char, 4096> buffer{};
  for (ssize_t got = 0; (got = ::read(from_dialogue[0], buffer.data(), buffer.size())) > 0;) {
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(from_dialogue[0]);
  return text;
}

// Whether 100.000004M is in range hangs on the last bits of its scaling: with a 64-bit significand
// it lies above 100M, with a 53-bit one it is taken as 100M. Started at 53 bits, as on FreeBSD
// i386, the dialogue must still answer as at 64.
TEST(RunDialogue, AnswersAsAtSixtyFourBitsWhenStartedAtFiftyThree) {
  constexpr std::string_view input = "100.000004M\n4.7k\n\n";
  const std::string at_64 = transcript_of(input);
  ASSERT_NE(at_64.find("Value must be from 0.1 to 100M"), std::string::npos) << at_64;

  const support::X87ControlWordRestorer restorer;
  support::set_x87_control_word(
      support::with_x87_precision(restorer.saved(), support::x87_precision_53));
  EXPECT_EQ(transcript_of(input), at_64);
}

}  // namespace
}  // namespace dialogue

#endif
