// The one way the console fails for want of memory: a line longer than memory can hold.
#pragma once

namespace console {

// Writes a line saying so on standard error and aborts. The program has no exceptions to unwind
// with; SIGABRT ends it as any ending signal does, with the terminal put back.
[[noreturn]] void out_of_memory();

}  // namespace console
