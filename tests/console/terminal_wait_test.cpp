// What wait_for_keys reports, and the waits of write_all and read_some on descriptors left
// non-blocking, on pipes and sockets: the same in the poll() form and in the select() form
// (TAVRIMEL_SELECT_FOR_TERMINALS, the posix preset), which must tell a watched output whose reader
// has gone from one that merely has room or bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>

#include "console/system_io.h"
#include "console/terminal.h"

namespace console {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Two connected descriptors, closed at the end unless closed before.
class Ends {
 public:
  enum class Kind { pipe, socket };
  explicit Ends(Kind kind) {
    const int made = kind == Kind::pipe ? ::pipe(fds_.data())
                                        : ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_.data());
    if (made != 0) {
      ADD_FAILURE() << "cannot make the descriptors";
      fds_ = {-1, -1};
    }
  }
  Ends(const Ends&) = delete;
  Ends& operator=(const Ends&) = delete;
  ~Ends() {
    close(0);
    close(1);
  }
  [[nodiscard]] int at(std::size_t end) const { return fds_.at(end); }
  void close(std::size_t end) {
    if (fds_.at(end) >= 0) {
      ::close(fds_.at(end));
      fds_.at(end) = -1;
    }
  }
  void make_non_blocking() const {
    for (const int fd : fds_) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
  }

 private:
  std::array<int, 2> fds_{-1, -1};
};

// Watches output for the test's length alone: the watch is the process's.
class Watching {
 public:
  explicit Watching(int output) { watch_output_reader(output); }
  Watching(const Watching&) = delete;
  Watching& operator=(const Watching&) = delete;
  ~Watching() { watch_output_reader(-1); }
};

struct Waited {
  TerminalInput input;
  milliseconds took;
};

Waited wait_on(int fd, milliseconds timeout, std::span<char> buffer) {
  const auto start = steady_clock::now();
  const TerminalInput input = wait_for_keys(fd, buffer, timeout);
  return {input, std::chrono::duration_cast<milliseconds>(steady_clock::now() - start)};
}

Waited wait_on(int fd, milliseconds timeout) {
  std::array<char, 16> buffer{};
  return wait_on(fd, timeout, buffer);
}

// Bounds for a wait that must not end early, and for one that must end at once, not time out.
constexpr milliseconds short_wait{60};
constexpr milliseconds long_wait{5000};

void write_text(int fd, std::string_view text) {
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

TEST(WaitForKeys, ReturnsTheBytesThatArrived) {
  const Ends keys(Ends::Kind::pipe);
  write_text(keys.at(1), "ab\x1b[A");
  std::array<char, 16> buffer{};
  const Waited waited = wait_on(keys.at(0), long_wait, buffer);
  ASSERT_EQ(waited.input.event, TerminalEvent::keys);
  EXPECT_EQ(std::string_view(buffer.data(), waited.input.size), "ab\x1b[A");
}

TEST(WaitForKeys, TimesOutAfterTheTimeAskedForAndNotBefore) {
  const Ends keys(Ends::Kind::pipe);
  EXPECT_EQ(wait_on(keys.at(0), milliseconds(0)).input.event, TerminalEvent::timed_out);
  const Waited waited = wait_on(keys.at(0), short_wait);
  EXPECT_EQ(waited.input.event, TerminalEvent::timed_out);
  EXPECT_GE(waited.took, short_wait - milliseconds(5));  // a clock's rounding, no more
}

TEST(WaitForKeys, EndsAtTheEndOfTheInput) {
  Ends keys(Ends::Kind::pipe);
  keys.close(1);
  EXPECT_EQ(wait_on(keys.at(0), long_wait).input.event, TerminalEvent::ended);
}

// A pipe's writing end or a socket, as the tool's output: it waits while someone reads it or
// may, even with room to write or bytes coming back, and ends as soon as nobody can.
TEST(WaitForKeys, EndsOnceTheWatchedOutputsReaderHasGone) {
  struct Case {
    Ends::Kind kind;
    bool peer_writes;
    const char* name;
  };
  const Case cases[] = {
      {Ends::Kind::pipe, false, "pipe"},
      {Ends::Kind::socket, false, "socket"},
      {Ends::Kind::socket, true, "socket whose peer sends bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ends keys(Ends::Kind::pipe);
    Ends output(c.kind);
    const Watching watching(output.at(1));
    if (c.peer_writes) {
      write_text(output.at(0), "?");  // unread, it stays readable at the output
    }
    const Waited present = wait_on(keys.at(0), short_wait);
    EXPECT_EQ(present.input.event, TerminalEvent::timed_out);
    EXPECT_GE(present.took, short_wait - milliseconds(5));
    output.close(0);
    const Waited gone = wait_on(keys.at(0), long_wait);
    EXPECT_EQ(gone.input.event, TerminalEvent::ended);
    EXPECT_LT(gone.took, long_wait);
  }
}

// Neither a device nor a descriptor of no kind is watched; the wait goes on as without one.
TEST(WaitForKeys, WatchesNoOutputThatCannotLoseAReader) {
  const Ends keys(Ends::Kind::pipe);
  const int device = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  EXPECT_GE(device, 0);
  for (const int output : {device, -1}) {
    const Watching watching(output);
    EXPECT_EQ(wait_on(keys.at(0), short_wait).input.event, TerminalEvent::timed_out) << output;
  }
  if (device >= 0) {
    ::close(device);
  }
}

// The other side comes late; the non-blocking descriptor's "try again" is waited out.
TEST(SystemIo, WaitsOnNonBlockingDescriptors) {
  Ends pipe(Ends::Kind::pipe);
  pipe.make_non_blocking();
  const std::string sent(1 << 20, 'x');  // many times what a pipe holds
  std::string received;
  std::thread reader([&pipe, &received] {
    std::this_thread::sleep_for(milliseconds(20));
    std::array<char, 4096> buffer{};
    for (std::size_t got = 1; got != 0;) {
      got = read_some(pipe.at(0), buffer);
      received.append(buffer.data(), got);
    }
  });
  EXPECT_EQ(write_all(pipe.at(1), sent), WriteResult::written);
  pipe.close(1);
  reader.join();
  EXPECT_EQ(received.size(), sent.size());
  EXPECT_EQ(received, sent);
}

}  // namespace
}  // namespace console
