/*
 * Runs the program once, from fork to exit status, with its standard streams redirected as the
 * options ask. The descriptors are made before the fork; the child moves its own onto 0, 1 and 2,
 * and the parent closes its copies of them, since end of file shows only when the last writer is
 * gone. A single poll loop then feeds the input and drains both outputs, so a full pipe in one
 * direction cannot stall the others. The loop ends when both outputs are closed, and the child is
 * reaped after it. Throughout, -1 marks a descriptor that is closed or was never made.
 */
#include "e2e/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

namespace e2e {
namespace {

// Marks what it closes with -1, so a later call on the same pair cannot close a number the system
// has since reused.
void close_both(std::array<int, 2>& fds) {
  for (int& fd : fds) {
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
  }
}

// Closes one end of a pipe, if it is open.
void close_end(std::array<int, 2>& fds, std::size_t end) {
  if (fds.at(end) >= 0) {
    ::close(fds.at(end));
    fds.at(end) = -1;
  }
}

// A regular file with no name: in memory where the system has memfd_create (Linux, FreeBSD 13),
// else made and unlinked at once in the temporary directory.
int nameless_file() {
#ifdef MFD_CLOEXEC
  const int fd = ::memfd_create("tavrimel-input", MFD_CLOEXEC);
#else
  std::string path = "/tmp/tavrimel-input-XXXXXX";
  // mkstemp replaces the X's in path, and unlink needs that final name. The file itself lives on
  // until its last descriptor is closed.
  const int fd = ::mkstemp(path.data());
  if (fd >= 0) {
    ::unlink(path.c_str());
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
#endif
  if (fd < 0) {
    throw std::runtime_error("cannot make the input file");
  }
  return fd;
}

// A regular file holding text, read from its start.
int file_holding(std::string_view text) {
  // The child's copy of this descriptor shares its offset, so without the rewind after the loop
  // the program would start at the end of the text.
  const int fd = nameless_file();
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written <= 0) {
      throw std::runtime_error("cannot write the input file");
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

// In the child, between fork and exec. pipe_end is the pipe's reading end or the input file.
void set_up_input(InputKind kind, int pipe_end) {
  // dup2 leaves its copy without the close-on-exec flag, so the standard number survives the exec
  // while the original closes.
  switch (kind) {
    case InputKind::pipe:
    case InputKind::file:
      ::dup2(pipe_end, STDIN_FILENO);
      break;
    case InputKind::closed:
      ::close(STDIN_FILENO);
      break;
    case InputKind::directory: {
      const int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::dup2(fd, STDIN_FILENO);
      break;
    }
  }
}

// pipe_end is the pipe's writing end or the output file.
void set_up_output(OutputKind kind, int pipe_end) {
  switch (kind) {
    case OutputKind::pipe:
    // Needs no setup of its own: run_program has closed the reading end before the fork.
    case OutputKind::reader_gone:
    case OutputKind::file:
      ::dup2(pipe_end, STDOUT_FILENO);
      break;
    case OutputKind::closed:
      ::close(STDOUT_FILENO);
      break;
    case OutputKind::full_device: {
      const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
      ::dup2(fd, STDOUT_FILENO);
      break;
    }
  }
}

// What a file holds from its start.
std::string contents(int fd) {
  std::string text;
  // The program wrote through the same open file and left the offset after its last byte, hence
  // the rewind before reading.
  std::array<char, 1 << 16> buffer{};
  ::lseek(fd, 0, SEEK_SET);
  for (ssize_t got = 0; (got = ::read(fd, buffer.data(), buffer.size())) > 0;) {
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return text;
}

constexpr std::chrono::steady_clock::time_point no_deadline =
    std::chrono::steady_clock::time_point::max();

// Milliseconds left until the deadline for poll(), or -1 for none.
int poll_timeout(std::chrono::steady_clock::time_point deadline) {
  if (deadline == no_deadline) {
    return -1;
  }
  // The cast drops fractions, so 0.4 ms left becomes 0. A passed deadline is raised to 0 as well,
  // because poll() takes a negative timeout as no limit.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

std::array<int, 2> close_on_exec_pipe() {
  std::array<int, 2> fds{-1, -1};
  if (::pipe(fds.data()) != 0) {
    throw std::runtime_error("pipe failed");
  }
  // Without the flag the program would inherit the writing end of its own input pipe and never see
  // the input end.
  for (const int fd : fds) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  return fds;
}

bool have_full_device() {
  struct stat status {};
  // A regular file that happens to have this name does not count.
  return ::stat("/dev/full", &status) == 0 && S_ISCHR(status.st_mode);
}

ProgramRun run_program(std::string_view input, const RunOptions& options) {
  // argv points into these strings, so words must stay alive and unchanged until the exec.
  std::vector<std::string> words = program_command(options.arguments);
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);

  const bool piped_input = options.input_kind == InputKind::pipe;
  const bool piped_output =
      options.output_kind == OutputKind::pipe || options.output_kind == OutputKind::reader_gone;
  std::array<int, 2> in = piped_input ? close_on_exec_pipe() : std::array<int, 2>{-1, -1};
  if (options.input_kind == InputKind::file) {
    // The file takes the place of the pipe's reading end, so the child's setup and the parent's
    // close treat both alike.
    in[0] = file_holding(input);
  }
  std::array<int, 2> out = piped_output ? close_on_exec_pipe() : std::array<int, 2>{-1, -1};
  if (options.output_kind == OutputKind::file) {
    out[1] = nameless_file();
  }
  std::array<int, 2> err = close_on_exec_pipe();
  if (options.output_kind == OutputKind::reader_gone) {
    ::close(out[0]);
    out[0] = -1;
  }
  // Nothing is fed without a pipe; emptying input also keeps input_left at 0.
  if (!piped_input) {
    input = {};
  }
  const pid_t child = ::fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    set_up_input(options.input_kind, in[0]);
    set_up_output(options.output_kind, out[1]);
    ::dup2(err[1], STDERR_FILENO);
    // The flag belongs to the open file, not to the descriptor. The parent's ends of the pipes are
    // separate open files and are not changed by it.
    if (options.non_blocking) {
      ::fcntl(STDIN_FILENO, F_SETFL, ::fcntl(STDIN_FILENO, F_GETFL) | O_NONBLOCK);
      ::fcntl(STDOUT_FILENO, F_SETFL, ::fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
    }
    if (options.file_size_limit != 0) {
      const auto limit = static_cast<rlim_t>(options.file_size_limit);
      const rlimit file_size{limit, limit};
      ::setrlimit(RLIMIT_FSIZE, &file_size);
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  close_end(in, 0);
  // The parent keeps an output file open, to read it back once the program has exited.
  const int output_file = options.output_kind == OutputKind::file ? out[1] : -1;
  if (output_file < 0) {
    close_end(out, 1);
  }
  ::close(err[1]);
  err[1] = -1;
  // The program may stop reading early; a write to its closed input must not kill the test.
  static_cast<void>(::signal(SIGPIPE, SIG_IGN));
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);

  ProgramRun run;
  std::array<char, 1 << 16> buffer{};
  std::chrono::steady_clock::time_point kill_at = no_deadline;
  // With no output pipe, out[0] is -1 from the start and standard error alone keeps the loop
  // going.
  while (out[0] >= 0 || err[0] >= 0) {
    // Closing this end is how the program sees the end of its input. A failed write also empties
    // input and so leads here.
    if (in[1] >= 0 && input.empty() && !options.input_held_open) {
      ::close(in[1]);
      in[1] = -1;
    }
    const int feeding = input.empty() ? -1 : in[1];  // a held end has nothing more to write
    std::array<pollfd, 3> polls{{{feeding, POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
    const int ready = ::poll(polls.data(), polls.size(), poll_timeout(kill_at));
    if (ready < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw std::runtime_error("poll failed");
    }
    if (ready == 0 && kill_at != no_deadline) {
      ::kill(child, SIGKILL);  // past the deadline: standard error closes as the program ends
      // Clearing the deadline sends the signal once and lets the next poll wait without limit.
      kill_at = no_deadline;
      continue;
    }
    if (in[1] >= 0 && (polls[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t written = ::write(in[1], input.data(), input.size());
      if (written > 0) {
        input.remove_prefix(static_cast<std::size_t>(written));
      } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
        // Bytes already in the pipe count as taken: if 65536 of 100000 bytes were written before
        // the failure, 34464 are left.
        run.input_left = input.size();  // the program closed its input
        input = {};
      }
    }
    for (const auto& [index, target] : {std::pair{1, &run.output}, std::pair{2, &run.errors}}) {
      // A reference, so that setting fd to -1 below changes the pair itself, which the loop
      // condition tests.
      int& fd = index == 1 ? out[0] : err[0];
      if (fd >= 0 &&
          (polls.at(static_cast<std::size_t>(index)).revents & (POLLIN | POLLHUP)) != 0) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got > 0) {
          target->append(buffer.data(), static_cast<std::size_t>(got));
          // Checked after the append, so output can exceed the limit: with a limit of 10 and a
          // read of 300 bytes, all 300 are kept.
          if (index == 1 && run.output.size() >= options.output_limit) {
            ::close(fd);
            fd = -1;
            if (options.exit_deadline_after_close.count() >= 0) {
              kill_at = std::chrono::steady_clock::now() + options.exit_deadline_after_close;
            }
          }
        } else if (got == 0 || errno != EINTR) {
          ::close(fd);
          fd = -1;
        }
      }
    }
  }
  // Adds 0 after a failed write, which emptied input; otherwise it counts what was unsent when
  // both outputs closed.
  run.input_left += input.size();
  // Done before the wait: a program still reading an input held open gets its end here and can
  // exit.
  close_both(in);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (output_file >= 0) {
    run.output = contents(output_file);
    ::close(output_file);
  }
  if (WIFEXITED(status)) {
    run.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
  }
  return run;
}

}  // namespace e2e
