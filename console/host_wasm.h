// The console's calls into its JavaScript host on WebAssembly, where no system gives it streams
// or a terminal: the embedding defines Module.tavrimelHost, and every byte of descriptors 0 (the
// keys' side) and 1 (the output) passes through it. web/host_contract.md is the full contract;
// in short, the host has
//   isTerminal(fd)                   -> boolean
//   hasCursorControl()               -> boolean: the tool may edit and draw (else line mode)
//   columns()                        -> integer, 0 when unknown
//   setRaw(on)                       -> nothing
//   waitForKeys(maxBytes, timeoutMs) -> {event: "keys", bytes: Uint8Array} | {event: "resized"}
//                                       | {event: "ended"} | {event: "timed_out"}, or a Promise
//                                       of one (timeoutMs < 0: no limit)
//   write(fd, Uint8Array)            -> boolean, false when nobody reads any more
//   lineEntered(Uint8Array)          -> nothing; optional: each line read, before its answer
// A Promise suspends the program through Asyncify, which only the page's module is built with;
// the Node program's host answers at once (web/host_node.js).
#pragma once

#include <chrono>
#include <span>
#include <string_view>

#include "console/terminal.h"

namespace console::host {

// The host serves these descriptors; every other one is emscripten's file system (a test's files).
inline constexpr int keys_fd = 0;
inline constexpr int output_fd = 1;
[[nodiscard]] constexpr bool serves(int fd) {
  return fd == keys_fd || fd == output_fd;
}

[[nodiscard]] bool is_terminal(int fd);
[[nodiscard]] bool has_cursor_control();
[[nodiscard]] std::size_t columns();
void set_raw(bool on);

// Keys into buffer (at most its size), or what else ended the wait.
[[nodiscard]] TerminalInput wait_for_keys(std::span<char> buffer,
                                          std::chrono::milliseconds timeout);

// False when nobody reads fd any more.
[[nodiscard]] bool write(int fd, std::string_view bytes);

// The line just read from the keys' side, for a host that has lineEntered; others are not asked.
void line_entered(std::string_view line);

}  // namespace console::host
