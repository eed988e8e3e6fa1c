// The Windows form of terminal.h: a console keyboard is read in the console's own line input,
// which echoes, edits and keeps a history as Windows users expect, through ReadConsoleW and
// converted to UTF-8; there is no raw mode and no line editor of the tool's, so console.cpp reads
// a console as a terminal in its own line mode. The console's screen is written in UTF-8 (code
// page 65001). Whatever changes the console is put back at the end, at Ctrl-C and at Ctrl-Break.
#include <algorithm>
#include <array>

#include "console/console_input.h"
#include "console/handle_windows.h"
#include "console/terminal.h"

namespace console {
namespace {

// The process ends so at Ctrl-C, as the system's own handler ends it: cmd.exe, PowerShell and a
// waiting parent all read this code as "interrupted", as a POSIX shell reads 130 (128 + SIGINT).
constexpr UINT control_c_exit = 0xC000013AU;  // STATUS_CONTROL_C_EXIT
// Units per ReadConsoleW; a longer line comes in several reads.
constexpr std::size_t units_per_read = 4096;
// Ctrl-C ends a pending read on Windows' own console, and the system calls the handler on a
// thread of its own, possibly a moment after the read has returned.
constexpr DWORD handler_wait_ms = 2000;

constexpr DWORD line_input_modes = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
// Modes that would hand over keys the line input does not take: mouse and window events, and
// escape sequences for the arrows its editing needs.
constexpr DWORD unwanted_input_modes =
    ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;

struct ConsoleState {
  HANDLE keyboard = nullptr;  // the console input whose mode was changed, if any
  DWORD original_mode = 0;
  UINT original_output_code_page = 0;  // 0: the code page was left alone
  bool handler_installed = false;
  HANDLE interrupt_event = nullptr;  // set by the handler at Ctrl-C or Ctrl-Break
  ConsoleInputDecoder decoder;
};

ConsoleState state;  // one console per process

void put_console_back() {
  if (state.keyboard != nullptr) {
    SetConsoleMode(state.keyboard, state.original_mode);
    state.keyboard = nullptr;
  }
  if (state.original_output_code_page != 0) {
    SetConsoleOutputCP(state.original_output_code_page);
    state.original_output_code_page = 0;
  }
}

// Restores the console, then ends the process as the system's handler of Ctrl-C would.
[[noreturn]] void end_interrupted() {
  restore_streams();
  ExitProcess(control_c_exit);
}

// Runs on a thread the system starts, while the main thread waits for a line (or, rarely, is
// between two). It ends the process itself: a pending ReadConsoleW is not ended by the key under
// every console (wine's keeps waiting). Nothing is lost: all output was flushed before the wait,
// as on POSIX, where SIGINT ends a terminal in its line mode just as abruptly. A process
// started with Ctrl-C ignored gets no call for it, so the key stays ignored.
BOOL WINAPI on_console_control(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
    return FALSE;  // closing, logging off, shutting down: the system's own handling
  }
  SetEvent(state.interrupt_event);
  end_interrupted();
}

}  // namespace

bool is_terminal(int fd) {
  return is_console(handle_of(fd));
}

void prepare_streams(int input_fd, int output_fd) {
  const HANDLE keyboard = handle_of(input_fd);
  const bool keyboard_is_console = is_console(keyboard);
  if (keyboard_is_console && GetConsoleMode(keyboard, &state.original_mode) != 0 &&
      SetConsoleMode(keyboard, (state.original_mode & ~unwanted_input_modes) | line_input_modes) !=
          0) {
    state.keyboard = keyboard;
    state.decoder = ConsoleInputDecoder{};
    if (state.interrupt_event == nullptr) {
      state.interrupt_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    state.handler_installed = SetConsoleCtrlHandler(on_console_control, TRUE) != 0;
  }
  // The prompt and the answers go to the console's screen, or to the keyboard's console when
  // the output is elsewhere: either way in UTF-8, as the bytes are.
  if (keyboard_is_console || is_console(handle_of(output_fd))) {
    const UINT code_page = GetConsoleOutputCP();
    if (code_page != CP_UTF8 && code_page != 0 && SetConsoleOutputCP(CP_UTF8) != 0) {
      state.original_output_code_page = code_page;
    }
  }
}

void restore_streams() {
  if (state.handler_installed) {
    SetConsoleCtrlHandler(on_console_control, FALSE);
    state.handler_installed = false;
  }
  put_console_back();
}

// A console is read in its own line mode, whatever TERM says.
bool terminal_has_cursor_control() {
  return false;
}

// A console moves to the next line at LF alone only when told to; it is written CR LF like a
// file or a pipe.
bool adds_carriage_return(int /*fd*/) {
  return false;
}

// A reader gone shows up at the next write, which the answer to every line makes.
void watch_output_reader(int /*output_fd*/) {}

// A console's user sees the line on the console itself; nothing else asks for it.
void report_entered_line(int /*input_fd*/, std::string_view /*line*/) {}

TerminalInput wait_for_keys(int fd, std::span<char> buffer, std::chrono::milliseconds /*timeout*/) {
  std::array<wchar_t, units_per_read> wide{};
  std::array<char16_t, units_per_read> units{};
  const std::size_t capacity =
      std::min(units_per_read, buffer.size() / 3 > 0 ? buffer.size() / 3 - 1 : 0);
  const HANDLE keyboard = handle_of(fd);
  for (;;) {
    DWORD got = 0;
    const bool read = capacity > 0 && ReadConsoleW(keyboard, wide.data(),
                                                   static_cast<DWORD>(capacity), &got, nullptr);
    if (!read || got == 0) {
      // A read that Ctrl-C ended: the handler is ending the process meanwhile, and the main
      // thread must not end it first with another code.
      if (state.interrupt_event != nullptr &&
          WaitForSingleObject(state.interrupt_event, handler_wait_ms) == WAIT_OBJECT_0) {
        Sleep(INFINITE);
      }
      return {TerminalEvent::ended, 0};
    }
    std::copy_n(wide.begin(), got, units.begin());
    const ConsoleInputDecoder::Converted converted =
        state.decoder.convert(std::u16string_view(units.data(), got), buffer);
    if (converted.ended) {
      return {TerminalEvent::ended, 0};
    }
    if (converted.size > 0) {
      return {TerminalEvent::keys, converted.size};
    }
    // Half of a surrogate pair alone: its other half comes with the next read.
  }
}

}  // namespace console
