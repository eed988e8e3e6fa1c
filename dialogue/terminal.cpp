#include "dialogue/terminal.h"

#include <termios.h>

namespace dialogue {
namespace {

struct SavedTerminal {
  termios settings{};
  int fd = -1;
};

SavedTerminal saved;  // one terminal per process; a signal handler must reach it too

}  // namespace

bool enter_raw_mode(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) {
    return false;
  }
  saved.settings = settings;
  saved.fd = fd;
  // Input: no CR to LF translation (Enter arrives as CR), no flow control keys, no parity marks.
  settings.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  // Output: bytes go out as written; the tool writes its own CR LF.
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_cflag |= CS8;
  // Local: no echo, no line buffering, Ctrl-C and Ctrl-Z arrive as keys, no Ctrl-V.
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  // A read returns as soon as one byte is there.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  // TCSADRAIN, not TCSAFLUSH: keys typed ahead are kept.
  return ::tcsetattr(fd, TCSADRAIN, &settings) == 0;
}

void leave_raw_mode() {
  if (saved.fd < 0) {
    return;
  }
  ::tcsetattr(saved.fd, TCSADRAIN, &saved.settings);
  saved.fd = -1;
}

}  // namespace dialogue
