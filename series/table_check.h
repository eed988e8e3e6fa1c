// How a table made when compiling says that a check of it failed.
#pragma once

#include <cstdlib>

namespace series {

// Called where a check of a compile-time table fails: a call to it cannot run while compiling, so
// the build stops there, and the text it is given says what went wrong. Never reached when
// running.
[[noreturn]] inline void table_check_failed(const char* /*what*/) {
  std::abort();
}

}  // namespace series
