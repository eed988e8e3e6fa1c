#include <poll.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>

#include "console/system_io.h"

#ifndef TAVRIMEL_SELECT_FOR_TERMINALS
#define TAVRIMEL_SELECT_FOR_TERMINALS 0
#endif

namespace console {
namespace {

enum class Direction { in, out };

bool wait_by_poll(int fd, Direction direction) {
  const short events = direction == Direction::in ? POLLIN : POLLOUT;
  pollfd watched{.fd = fd, .events = events, .revents = 0};
  while (::poll(&watched, 1, -1) < 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

// The descriptor may be a terminal, which macOS's poll() cannot wait on (terminal_posix.cpp says
// more).
bool wait_by_select(int fd, Direction direction) {
  if (fd < 0 || fd >= FD_SETSIZE) {
    return false;
  }
  for (;;) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(fd, &ready);
    const int found = direction == Direction::in
                          ? ::select(fd + 1, &ready, nullptr, nullptr, nullptr)
                          : ::select(fd + 1, nullptr, &ready, nullptr, nullptr);
    if (found >= 0) {
      return true;
    }
    if (errno != EINTR) {
      return false;
    }
  }
}

// A descriptor inherited in non-blocking mode says "try again" when a pipe is empty or full.
// That is neither the end of the input nor a failed write: wait until it is ready.
bool wait_until_ready(int fd, Direction direction) {
  return TAVRIMEL_SELECT_FOR_TERMINALS != 0 ? wait_by_select(fd, direction)
                                            : wait_by_poll(fd, direction);
}

bool must_wait(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

WriteResult write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR || (must_wait(errno) && wait_until_ready(fd, Direction::out))) {
        continue;
      }
      return errno == EPIPE ? WriteResult::reader_gone : WriteResult::failed;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return WriteResult::written;
}

std::size_t read_some(int fd, std::span<char> buffer) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got >= 0) {
      return static_cast<std::size_t>(got);
    }
    if (errno != EINTR && !(must_wait(errno) && wait_until_ready(fd, Direction::in))) {
      return 0;
    }
  }
}

}  // namespace console
