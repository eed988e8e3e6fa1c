#include "e2e/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

namespace e2e {
namespace {

// Empty for a native build; the emulator and its arguments for a cross build.
constexpr const char* program_launcher[] = {TAVRIMEL_PROGRAM_LAUNCHER nullptr};

void close_both(std::array<int, 2>& fds) {
  for (int& fd : fds) {
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
  }
}

std::array<int, 2> make_pipe() {
  std::array<int, 2> fds{-1, -1};
  if (::pipe2(fds.data(), O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  return fds;
}

}  // namespace

std::string banner() {
  return "===== Tavrimel =====\r\n"
         "Finds the closest stock 1% and 5% resistor values.\r\n"
         "Entry can include K or M suffix, output is standard\r\n"
         "resistor notation. Enter an empty value to exit.\r\n";
}

ProgramRun run_program(std::string_view input, const RunOptions& options) {
  // A cross-built program runs through its emulator, named before it on the command line.
  std::vector<std::string> launcher(std::begin(program_launcher), std::end(program_launcher) - 1);
  std::vector<char*> argv;
  for (std::string& item : launcher) {
    argv.push_back(item.data());
  }
  std::string program = TAVRIMEL_PROGRAM;
  argv.push_back(program.data());
  std::vector<std::string> arguments = options.arguments;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  argv.push_back(nullptr);

  std::array<int, 2> in = make_pipe();
  std::array<int, 2> out = make_pipe();
  std::array<int, 2> err = make_pipe();
  const pid_t child = ::fork();
  if (child < 0) {
    throw std::runtime_error("fork failed");
  }
  if (child == 0) {
    ::dup2(in[0], STDIN_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  in[0] = -1;
  ::close(out[1]);
  out[1] = -1;
  ::close(err[1]);
  err[1] = -1;
  // The program may stop reading early; a write to its closed input must not kill the test.
  ::signal(SIGPIPE, SIG_IGN);
  ::fcntl(in[1], F_SETFL, O_NONBLOCK);

  ProgramRun run;
  std::array<char, 1 << 16> buffer{};
  while (out[0] >= 0 || err[0] >= 0) {
    if (in[1] >= 0 && input.empty()) {
      ::close(in[1]);
      in[1] = -1;
    }
    std::array<pollfd, 3> polls{{{in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}}};
    if (::poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw std::runtime_error("poll failed");
    }
    if (in[1] >= 0 && (polls[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t written = ::write(in[1], input.data(), input.size());
      if (written > 0) {
        input.remove_prefix(static_cast<std::size_t>(written));
      } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
        run.input_left = input.size();  // the program closed its input
        input = {};
      }
    }
    for (const auto& [index, target] : {std::pair{1, &run.output}, std::pair{2, &run.errors}}) {
      int& fd = index == 1 ? out[0] : err[0];
      if (fd >= 0 &&
          (polls.at(static_cast<std::size_t>(index)).revents & (POLLIN | POLLHUP)) != 0) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got > 0) {
          target->append(buffer.data(), static_cast<std::size_t>(got));
          if (index == 1 && run.output.size() >= options.output_limit) {
            ::close(fd);
            fd = -1;
          }
        } else if (got == 0 || errno != EINTR) {
          ::close(fd);
          fd = -1;
        }
      }
    }
  }
  run.input_left += input.size();
  close_both(in);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) {
    run.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
  }
  return run;
}

}  // namespace e2e
