// Whole reads and writes on a descriptor: interrupted calls are retried, partial writes continued
// and descriptors left non-blocking waited for, so callers see whole results. (The signal
// handlers in terminal_posix.cpp do not come here: each makes at most one plain write(), and
// ignores its failure.)
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace console {

enum class WriteResult {
  written,
  reader_gone,  // EPIPE: nobody reads the other end any more
  failed,       // any other error: the rest of the bytes is dropped
};

WriteResult write_all(int fd, std::string_view bytes);

// Reads what is available, blocking until at least one byte is. Returns the number of bytes
// read; 0 at the end of input and on any error (a closed descriptor, a directory, EIO).
std::size_t read_some(int fd, std::span<char> buffer);

}  // namespace console
