// The Win32 form of program_runner.h: the program is started by CreateProcessW with its standard
// handles redirected. One thread feeds the input, another collects standard error, while this
// one collects standard output, so that no pipe can fill up and stall both sides.
#include <windows.h>

#include <array>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "e2e/program_runner.h"

namespace e2e {
namespace {

constexpr DWORD chunk_size = 1 << 16;

// Closes the handle when it goes out of scope, or earlier.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  Handle(Handle&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = other.handle_;
      other.handle_ = nullptr;
    }
    return *this;
  }
  ~Handle() { close(); }

  [[nodiscard]] HANDLE get() const { return handle_; }
  void close() {
    if (handle_ != nullptr) {
      CloseHandle(handle_);
      handle_ = nullptr;
    }
  }

 private:
  HANDLE handle_ = nullptr;
};

struct Pipe {
  Handle read;
  Handle write;
};

// Both ends are private to this process; the end the child gets is made inheritable alone.
Pipe make_pipe() {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (CreatePipe(&read, &write, nullptr, 0) == 0) {
    throw std::runtime_error("CreatePipe failed");
  }
  return {Handle(read), Handle(write)};
}

void inheritable(const Handle& handle) {
  if (handle.get() != nullptr &&
      SetHandleInformation(handle.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT) == 0) {
    throw std::runtime_error("SetHandleInformation failed");
  }
}

std::wstring wide(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
  return result;
}

// One word of a command line, quoted as CommandLineToArgvW and the C runtime take it apart.
std::wstring quoted(const std::wstring& word) {
  std::wstring result = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    result.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    result += c;
  }
  result.append(2 * backslashes, L'\\');
  return result + L"\"";
}

// A file holding text, read from its start, gone once its last handle is closed.
Handle file_holding(std::string_view text) {
  std::array<wchar_t, MAX_PATH + 1> directory{};
  std::array<wchar_t, MAX_PATH + 1> name{};
  if (GetTempPathW(static_cast<DWORD>(directory.size()), directory.data()) == 0 ||
      GetTempFileNameW(directory.data(), L"tav", 0, name.data()) == 0) {
    throw std::runtime_error("no name for the input file");
  }
  Handle file(CreateFileW(name.data(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                          nullptr));
  if (file.get() == nullptr) {
    throw std::runtime_error("cannot create the input file");
  }
  while (!text.empty()) {
    DWORD written = 0;
    if (WriteFile(file.get(), text.data(),
                  static_cast<DWORD>(std::min<std::size_t>(text.size(), chunk_size)), &written,
                  nullptr) == 0 ||
        written == 0) {
      throw std::runtime_error("cannot write the input file");
    }
    text.remove_prefix(written);
  }
  SetFilePointer(file.get(), 0, nullptr, FILE_BEGIN);
  return file;
}

Handle opened(const wchar_t* path, DWORD access, DWORD flags) {
  Handle handle(CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, flags, nullptr));
  if (handle.get() == nullptr) {
    throw std::runtime_error("cannot open a device or directory for the program");
  }
  return handle;
}

void collect(HANDLE from, std::string& into, std::size_t limit, Handle& close_at_limit) {
  std::array<char, chunk_size> buffer{};
  for (;;) {
    DWORD got = 0;
    if (ReadFile(from, buffer.data(), chunk_size, &got, nullptr) == 0 || got == 0) {
      return;  // ERROR_BROKEN_PIPE: every writer has closed its end
    }
    into.append(buffer.data(), got);
    if (into.size() >= limit) {
      close_at_limit.close();  // like `| head -c N`: the program's next write finds no reader
      return;
    }
  }
}

}  // namespace

// The null device opened for reading alone stands in for /dev/full (see run_program).
bool have_full_device() {
  return true;
}

ProgramRun run_program(std::string_view input, const RunOptions& options) {
  if (options.non_blocking) {
    // Anonymous pipes have only the obsolete PIPE_NOWAIT mode, which no Windows parent sets.
    throw std::invalid_argument("non-blocking pipes are not made on Windows");
  }
  if (options.file_size_limit != 0 || options.input_held_open ||
      options.exit_deadline_after_close.count() >= 0 || options.output_kind == OutputKind::file) {
    throw std::invalid_argument("output files, size limits, held input and deadlines: POSIX alone");
  }
  const std::vector<std::string> words = program_command(options.arguments);
  std::wstring command_line;
  for (const std::string& word : words) {
    command_line += (command_line.empty() ? L"" : L" ") + quoted(wide(word));
  }

  // What the child gets, and the parent's ends.
  Handle child_input;
  Handle child_output;
  Handle feed;
  Handle output;
  switch (options.input_kind) {
    case InputKind::pipe: {
      Pipe pipe = make_pipe();
      child_input = std::move(pipe.read);
      feed = std::move(pipe.write);
      break;
    }
    case InputKind::file:
      child_input = file_holding(input);
      break;
    case InputKind::closed:
      break;  // no handle at all
    case InputKind::directory:
      child_input = opened(L"C:\\", GENERIC_READ, FILE_FLAG_BACKUP_SEMANTICS);
      break;
  }
  if (options.input_kind != InputKind::pipe) {
    input = {};
  }
  switch (options.output_kind) {
    case OutputKind::pipe:
    case OutputKind::reader_gone: {
      Pipe pipe = make_pipe();
      child_output = std::move(pipe.write);
      output = std::move(pipe.read);
      if (options.output_kind == OutputKind::reader_gone) {
        output.close();
      }
      break;
    }
    case OutputKind::closed:
      break;
    case OutputKind::full_device:
      // Windows has no device that is always full. The null device opened for reading alone
      // fails every write the same way: an error that is not a reader gone.
      child_output = opened(L"NUL", GENERIC_READ, 0);
      break;
    case OutputKind::file:
      break;  // refused above
  }
  Pipe errors = make_pipe();
  inheritable(child_input);
  inheritable(child_output);
  inheritable(errors.write);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_input.get();
  startup.hStdOutput = child_output.get();
  startup.hStdError = errors.write.get();
  PROCESS_INFORMATION process{};
  if (CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                     &startup, &process) == 0) {
    throw std::runtime_error("CreateProcessW failed for " + words.front());
  }
  const Handle process_handle(process.hProcess);
  const Handle thread_handle(process.hThread);
  child_input.close();
  child_output.close();
  errors.write.close();

  ProgramRun run;
  std::thread feeder([&feed, &input, &run] {
    while (!input.empty()) {
      DWORD written = 0;
      const auto size = static_cast<DWORD>(std::min<std::size_t>(input.size(), chunk_size));
      if (WriteFile(feed.get(), input.data(), size, &written, nullptr) == 0) {
        break;  // the program closed its input
      }
      input.remove_prefix(written);
    }
    run.input_left = input.size();
    feed.close();
  });
  Handle unused;
  std::thread error_reader([&errors, &run, &unused] {
    collect(errors.read.get(), run.errors, static_cast<std::size_t>(-1), unused);
  });
  if (output.get() != nullptr) {
    collect(output.get(), run.output, options.output_limit, output);
  }
  output.close();
  WaitForSingleObject(process_handle.get(), INFINITE);
  feeder.join();
  error_reader.join();
  DWORD code = 0;
  GetExitCodeProcess(process_handle.get(), &code);
  run.exit_status = static_cast<int>(code);
  return run;
}

}  // namespace e2e
