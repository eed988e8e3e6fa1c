#include "console/line_buffer.h"

namespace console {
namespace {

// Lines longer than this are rare; their memory goes back to the system after them.
constexpr std::size_t kept_capacity = std::size_t{1} << 20;

}  // namespace

void LineBuffer::clear() {
  if (bytes_.capacity() > kept_capacity) {
    bytes_ = Bytes();
  } else {
    bytes_.clear();
  }
}

}  // namespace console
