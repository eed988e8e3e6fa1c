#include "dialogue/dialogue.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include <array>
#include <string>
#include <string_view>

#include "support/x87_control.h"

#if defined(__i386__) || defined(__x86_64__)

namespace dialogue {
namespace {

// Descriptor pipes, reads and writes: POSIX calls, or the C runtime's on Windows (in binary mode,
// as the console takes its descriptors).
bool open_pipe(std::array<int, 2>& fds) {
#if defined(_WIN32)
  return _pipe(fds.data(), 1 << 16, _O_BINARY) == 0;
#else
  return ::pipe(fds.data()) == 0;
#endif
}

bool write_whole(int fd, std::string_view bytes) {
#if defined(_WIN32)
  return _write(fd, bytes.data(), static_cast<unsigned>(bytes.size())) ==
         static_cast<int>(bytes.size());
#else
  return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
#endif
}

// Bytes read into buffer; 0 at the end and on an error.
std::size_t read_into(int fd, std::array<char, 4096>& buffer) {
#if defined(_WIN32)
  const int got = _read(fd, buffer.data(), static_cast<unsigned>(buffer.size()));
#else
  const ssize_t got = ::read(fd, buffer.data(), buffer.size());
#endif
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

void close_descriptor(int fd) {
#if defined(_WIN32)
  _close(fd);
#else
  ::close(fd);
#endif
}

// The transcript of a whole dialogue on pipes; the input fits the pipe's buffer.
std::string transcript_of(std::string_view input) {
  std::array<int, 2> to_dialogue{};
  std::array<int, 2> from_dialogue{};
  if (!open_pipe(to_dialogue) || !open_pipe(from_dialogue)) {
    ADD_FAILURE() << "pipe failed";
    return {};
  }
  EXPECT_TRUE(write_whole(to_dialogue[1], input));
  close_descriptor(to_dialogue[1]);
  EXPECT_EQ(run_dialogue({to_dialogue[0], from_dialogue[1]}), 0);
  close_descriptor(to_dialogue[0]);
  close_descriptor(from_dialogue[1]);
  std::string text;
  std::array<char, 4096> buffer{};
  for (std::size_t got = 0; (got = read_into(from_dialogue[0], buffer)) > 0;) {
    text.append(buffer.data(), got);
  }
  close_descriptor(from_dialogue[0]);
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
