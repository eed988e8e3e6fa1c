#include "console/out_of_memory.h"

#include <cstdio>
#include <cstdlib>

namespace console {

void out_of_memory() {
  static_cast<void>(std::fputs("tavrimel: out of memory\n", stderr));
  std::abort();
}

}  // namespace console
