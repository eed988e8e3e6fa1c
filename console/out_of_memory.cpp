/*
 * Writes a fixed literal, needing no allocation, and aborts even if that write fails.
 */
#include "console/out_of_memory.h"

#include <cstdlib>

#include "console/system_io.h"

namespace console {

void out_of_memory() {
  constexpr int standard_error = 2;
  static_cast<void>(write_all(standard_error, "tavrimel: out of memory\n"));
  std::abort();
}

}  // namespace console
