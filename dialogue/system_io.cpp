/*
 * Moves bytes through POSIX write and read, repeating a call that a signal interrupted before it
 * moved any.
 */
#include "dialogue/system_io.h"

#include <unistd.h>

#include <cerrno>

namespace dialogue {

WriteResult write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      // EPIPE is seen here only if SIGPIPE has not ended the process.
      return errno == EPIPE ? WriteResult::reader_gone : WriteResult::failed;
    }
    // write may take only part of the bytes; the loop sends the rest.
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
    if (errno != EINTR) {
      // A failed read looks like the end of input to the caller.
      return 0;
    }
  }
}

}  // namespace dialogue
