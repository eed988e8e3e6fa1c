#include "console/system_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace console {
namespace {

// A descriptor inherited in non-blocking mode says "try again" when a pipe is empty or full.
// That is neither the end of the input nor a failed write: wait until it is ready.
bool wait_until_ready(int fd, short events) {
  pollfd watched{.fd = fd, .events = events, .revents = 0};
  while (::poll(&watched, 1, -1) < 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool must_wait(int error) {
  return error == EAGAIN || error == EWOULDBLOCK;
}

}  // namespace

WriteResult write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR || (must_wait(errno) && wait_until_ready(fd, POLLOUT))) {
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
    if (errno != EINTR && !(must_wait(errno) && wait_until_ready(fd, POLLIN))) {
      return 0;
    }
  }
}

}  // namespace console
