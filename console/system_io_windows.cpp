// The Win32 form of system_io.h: ReadFile and WriteFile on the handles themselves, so no byte is
// translated (no CR LF from LF, no end of input at Ctrl-Z) and a closed pipe is a failed write
// (Windows has no SIGPIPE).
#include <algorithm>

#include "console/handle_windows.h"
#include "console/system_io.h"

namespace console {
namespace {

// ReadFile and WriteFile count in DWORDs; a console on older Windows also refuses single writes
// much beyond 64 KiB, so writes go in pieces of 32 KiB (the console's own buffer is 64 KiB).
constexpr std::size_t largest_write = 1 << 15;
constexpr std::size_t largest_read = 1 << 30;

DWORD transfer_size(std::size_t size, std::size_t largest) {
  return static_cast<DWORD>(std::min(size, largest));
}

// The keyboard's console takes drawing for its screen, as a terminal's descriptor does on POSIX:
// a console input handle cannot be written, so the bytes go to the console's screen buffer.
HANDLE writable(HANDLE handle) {
  DWORD events = 0;
  if (handle == nullptr || GetNumberOfConsoleInputEvents(handle, &events) == 0) {
    return handle;
  }
  static const HANDLE screen =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  return screen == INVALID_HANDLE_VALUE ? nullptr : screen;
}

}  // namespace

WriteResult write_all(int fd, std::string_view bytes) {
  const HANDLE handle = writable(handle_of(fd));
  if (handle == nullptr) {
    return bytes.empty() ? WriteResult::written : WriteResult::failed;
  }
  while (!bytes.empty()) {
    DWORD written = 0;
    if (WriteFile(handle, bytes.data(), transfer_size(bytes.size(), largest_write), &written,
                  nullptr) == 0) {
      // ERROR_NO_DATA: the pipe is being closed; ERROR_BROKEN_PIPE: its reader has gone.
      const DWORD error = GetLastError();
      return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ? WriteResult::reader_gone
                                                                  : WriteResult::failed;
    }
    if (written == 0) {
      return WriteResult::failed;  // a handle that takes nothing would take nothing forever
    }
    bytes.remove_prefix(written);
  }
  return WriteResult::written;
}

std::size_t read_some(int fd, std::span<char> buffer) {
  const HANDLE handle = handle_of(fd);
  DWORD got = 0;
  // A pipe whose writer has closed fails with ERROR_BROKEN_PIPE: that is its end, as is every
  // other failure.
  if (handle == nullptr || buffer.empty() ||
      ReadFile(handle, buffer.data(), transfer_size(buffer.size(), largest_read), &got, nullptr) ==
          0) {
    return 0;
  }
  return got;
}

}  // namespace console
