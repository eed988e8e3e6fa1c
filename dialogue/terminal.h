// Raw mode for the terminal behind standard input: the tool does its own echo and editing.
// This is the only file that touches termios.
#pragma once

namespace dialogue {

// Switches the terminal on fd to raw mode, remembering its settings. Returns false (and changes
// nothing) when fd is not a terminal.
bool enter_raw_mode(int fd);

// Puts back the settings that enter_raw_mode found. Harmless when raw mode is not on.
void leave_raw_mode();

}  // namespace dialogue
