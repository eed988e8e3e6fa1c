// host_wasm.h over Module.tavrimelHost. Each import is one call of the host; bytes cross as a
// pointer and a size into the module's memory, so a read or a write is one call however large.
#include "console/host_wasm.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// What the wait import returns besides a count of bytes.
constexpr int waited_ended = -1;
constexpr int waited_resized = -2;
constexpr int waited_timed_out = -3;

}  // namespace

// The imports, in JavaScript. The wait's result may be a Promise: then, in a build with Asyncify,
// handleSleep suspends the program until it settles; a result at hand wakes it at once, without
// unwinding the stack. A build without Asyncify takes results at hand alone. Its answer is a byte
// count, or one of the codes above, which it is given.
// A pointer or a size past 2 GiB reaches JavaScript as a negative int (the Node program's memory
// may grow to 4 GiB, cmake/wasm.cmake): each is taken unsigned (>>> 0) before it indexes HEAPU8.
// The JavaScript is left as written: clang-format would take its arrows for C++ operators.
// clang-format off
// NOLINTBEGIN: the macros make C declarations and the JavaScript text.
EM_JS(int, tavrimel_host_is_terminal, (int fd), {
  return Module.tavrimelHost.isTerminal(fd) ? 1 : 0;
});

EM_JS(int, tavrimel_host_has_cursor_control, (), {
  return Module.tavrimelHost.hasCursorControl() ? 1 : 0;
});

EM_JS(int, tavrimel_host_columns, (), {
  const columns = Number(Module.tavrimelHost.columns());
  return Number.isInteger(columns) && columns > 0 && columns < 0x10000 ? columns : 0;
});

EM_JS(void, tavrimel_host_set_raw, (int on), {
  Module.tavrimelHost.setRaw(on != 0);
});

EM_JS(int, tavrimel_host_write, (int fd, const char* bytes, std::size_t size), {
  const start = bytes >>> 0;
  return Module.tavrimelHost.write(fd, HEAPU8.subarray(start, start + (size >>> 0))) ? 1 : 0;
});

/* Optional: a host without it (Node's) has no use for the lines. */
EM_JS(void, tavrimel_host_line_entered, (const char* bytes, std::size_t size), {
  const host = Module.tavrimelHost;
  if (typeof host.lineEntered == "function") {
    const start = bytes >>> 0;
    host.lineEntered(HEAPU8.subarray(start, start + (size >>> 0)));
  }
});

/* The keys go into the memory as it is when they come: it may have grown meanwhile. */
EM_JS(int, tavrimel_host_wait_for_keys,
      (char* buffer, int size, int timeout_ms, int ended, int resized, int timed_out), {
  function deliver(result) {
    const event = result && result.event;
    if (event == "keys" && result.bytes && result.bytes.length > 0) {
      const bytes = result.bytes.subarray(0, size);
      HEAPU8.set(bytes, buffer >>> 0);
      return bytes.length;
    }
    return event == "resized" ? resized : event == "timed_out" ? timed_out : ended;
  }
  function waitAndDeliver(wakeUp) {
    const result = Module.tavrimelHost.waitForKeys(size, timeout_ms);
    if (result && typeof result.then == "function") {
      if (!wakeUp) {
        throw new Error("tavrimelHost.waitForKeys gave a Promise to a build without Asyncify");
      }
      result.then(function(settled) { wakeUp(deliver(settled)); },
                  function() { wakeUp(ended); });
      return 0;
    }
    const delivered = deliver(result);
    if (wakeUp) {
      wakeUp(delivered);
    }
    return delivered;
  }
  if (typeof Asyncify == "undefined") {
    return waitAndDeliver(null);
  }
  return Asyncify.handleSleep(waitAndDeliver);
});
// NOLINTEND
// clang-format on

namespace console::host {

bool is_terminal(int fd) {
  return serves(fd) && tavrimel_host_is_terminal(fd) != 0;
}

bool has_cursor_control() {
  return tavrimel_host_has_cursor_control() != 0;
}

std::size_t columns() {
  return static_cast<std::size_t>(tavrimel_host_columns());
}

void set_raw(bool on) {
  tavrimel_host_set_raw(on ? 1 : 0);
}

TerminalInput wait_for_keys(std::span<char> buffer, std::chrono::milliseconds timeout) {
  const int room = static_cast<int>(std::min<std::size_t>(buffer.size(), INT_MAX));
  const int timeout_ms = timeout.count() < 0
                             ? -1
                             : static_cast<int>(std::min<std::int64_t>(
                                   static_cast<std::int64_t>(timeout.count()), INT_MAX));
  const int got = tavrimel_host_wait_for_keys(buffer.data(), room, timeout_ms, waited_ended,
                                              waited_resized, waited_timed_out);
  switch (got) {
    case waited_resized:
      return {TerminalEvent::resized, 0};
    case waited_timed_out:
      return {TerminalEvent::timed_out, 0};
    case waited_ended:
      return {TerminalEvent::ended, 0};
    default:
      return got > 0 ? TerminalInput{TerminalEvent::keys, static_cast<std::size_t>(got)}
                     : TerminalInput{TerminalEvent::ended, 0};
  }
}

bool write(int fd, std::string_view bytes) {
  return tavrimel_host_write(fd, bytes.data(), bytes.size()) != 0;
}

void line_entered(std::string_view line) {
  tavrimel_host_line_entered(line.data(), line.size());
}

}  // namespace console::host
