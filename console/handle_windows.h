// The Win32 handle behind a descriptor number, for the Windows sources of the console.
#pragma once

#include <io.h>
#include <windows.h>

namespace console {

// 0, 1 and 2 are the process's standard handles as it was started with them, so the C runtime,
// its text mode and its idea of Ctrl-Z are never involved; other numbers are the runtime's.
// nullptr when there is none.
inline HANDLE handle_of(int fd) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  switch (fd) {
    case 0:
      handle = GetStdHandle(STD_INPUT_HANDLE);
      break;
    case 1:
      handle = GetStdHandle(STD_OUTPUT_HANDLE);
      break;
    case 2:
      handle = GetStdHandle(STD_ERROR_HANDLE);
      break;
    default:
      if (fd >= 0) {
        handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
      }
      break;
  }
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// Whether handle is a console's input (the keyboard) or its screen buffer.
inline bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace console
