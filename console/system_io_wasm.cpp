// The WebAssembly form of system_io.h: the standard streams through the JavaScript host
// (host_wasm.h), each read or write one call of it; any other descriptor is a file of
// emscripten's file system (a test's), read and written as POSIX does.
#include <unistd.h>

#include <cerrno>

#include "console/host_wasm.h"
#include "console/system_io.h"

namespace console {

WriteResult write_all(int fd, std::string_view bytes) {
  if (host::serves(fd)) {
    return host::write(fd, bytes) ? WriteResult::written : WriteResult::reader_gone;
  }
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno == EPIPE ? WriteResult::reader_gone : WriteResult::failed;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return WriteResult::written;
}

std::size_t read_some(int fd, std::span<char> buffer) {
  while (host::serves(fd)) {
    const TerminalInput input = host::wait_for_keys(buffer, std::chrono::milliseconds(-1));
    if (input.event == TerminalEvent::keys) {
      return input.size;
    }
    if (input.event == TerminalEvent::ended) {
      return 0;
    }
  }
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got >= 0) {
      return static_cast<std::size_t>(got);
    }
    if (errno != EINTR) {
      return 0;
    }
  }
}

}  // namespace console
