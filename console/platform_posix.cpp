#include <unistd.h>

#include <csignal>

#include "console/console.h"
#include "console/platform.h"

namespace console {

Streams standard_streams() {
  return {STDIN_FILENO, STDOUT_FILENO};
}

bool is_terminal(int fd) {
  return ::isatty(fd) == 1;
}

void prepare_streams(int /*input_fd*/, int /*output_fd*/) {
  static_cast<void>(std::signal(SIGPIPE, SIG_IGN));  // cannot fail for SIGPIPE
}

void restore_streams() {
  // Nothing: an ignored SIGPIPE does no harm once the console is closed, and a later open
  // ignores it again.
}

}  // namespace console
