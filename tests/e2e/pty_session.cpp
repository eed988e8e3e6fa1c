#include "e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace e2e {
namespace {

// Messages from the job-control shell: the program's pid first, then wait statuses.
void report(int fd, int value) {
  if (write(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
    _exit(126);
  }
}

[[noreturn]] void run_job_shell(int slave, int events, const PtyOptions& options,
                                const std::string& output_path) {
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  const pid_t program = fork();
  if (program == 0) {
    setpgid(0, 0);
    // Taking the terminal from the background needs SIGTTOU held off for a moment.
    sigset_t hold{};
    sigemptyset(&hold);
    sigaddset(&hold, SIGTTOU);
    sigprocmask(SIG_BLOCK, &hold, nullptr);
    tcsetpgrp(slave, getpid());
    sigprocmask(SIG_UNBLOCK, &hold, nullptr);
    dup2(slave, STDIN_FILENO);
    if (options.output_to_file) {
      const int file = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(file, STDOUT_FILENO);
    } else {
      dup2(slave, STDOUT_FILENO);
    }
    dup2(slave, STDERR_FILENO);
    if (slave > STDERR_FILENO) {
      close(slave);
    }
    std::string locale = "LC_ALL=" + options.locale;
    std::string path = "PATH=/usr/bin:/bin";
    std::array<char*, 3> environment{locale.data(), path.data(), nullptr};
    std::string program_path = TAVRIMEL_PROGRAM;
    std::array<char*, 2> arguments{program_path.data(), nullptr};
    execve(arguments[0], arguments.data(), environment.data());
    _exit(127);
  }
  setpgid(program, program);
  report(events, program);
  for (;;) {
    int status = 0;
    const pid_t got = waitpid(program, &status, WUNTRACED | WCONTINUED);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      _exit(125);
    }
    report(events, status);
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      _exit(0);
    }
  }
}

std::chrono::steady_clock::time_point deadline_after(std::chrono::milliseconds span) {
  return std::chrono::steady_clock::now() + span;
}

int milliseconds_until(std::chrono::steady_clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      until - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads one int from fd, waiting until the deadline.
std::optional<int> read_report(int fd, std::chrono::steady_clock::time_point until) {
  pollfd poll_fd{fd, POLLIN, 0};
  while (poll(&poll_fd, 1, milliseconds_until(until)) < 0) {
    if (errno != EINTR) {
      return std::nullopt;
    }
  }
  if ((poll_fd.revents & (POLLIN | POLLHUP)) == 0) {
    return std::nullopt;
  }
  int value = 0;
  if (read(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

PtySession::PtySession(const PtyOptions& options)
    : screen_(options.width, options.height, options.locale.find("UTF-8") != std::string::npos) {
  winsize size{};
  size.ws_col = options.width;
  size.ws_row = options.height;
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  tcgetattr(slave_, &initial_settings_);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(master_, F_SETFL, O_NONBLOCK);
  if (options.output_to_file) {
    std::array<char, 64> name{};
    static_cast<void>(std::snprintf(name.data(), name.size(), "/tmp/tavrimel-pty-%d-%p.out",
                                    getpid(), static_cast<void*>(this)));
    output_path_ = name.data();
  }
  std::array<int, 2> events{-1, -1};
  if (pipe2(events.data(), O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  shell_ = fork();
  if (shell_ < 0) {
    throw std::runtime_error("fork failed");
  }
  if (shell_ == 0) {
    close(events[0]);
    run_job_shell(slave_, events[1], options, output_path_);
  }
  close(events[1]);
  job_events_ = events[0];
  const std::optional<int> program = read_report(job_events_, deadline_after(default_deadline));
  if (!program) {
    throw std::runtime_error("the program did not start");
  }
  program_ = *program;
  running_ = true;
}

PtySession::~PtySession() {
  if (running_) {
    kill(program_, SIGKILL);
    kill(program_, SIGCONT);
  }
  if (shell_ > 0) {
    int status = 0;
    while (waitpid(shell_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  for (const int fd : {master_, slave_, job_events_}) {
    if (fd >= 0) {
      close(fd);
    }
  }
  if (!output_path_.empty()) {
    static_cast<void>(std::remove(output_path_.c_str()));  // best effort: a leftover is harmless
  }
}

void PtySession::type(std::string_view bytes) const {
  while (!bytes.empty()) {
    const ssize_t written = write(master_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno != EINTR && errno != EAGAIN) {
      throw std::runtime_error("typing failed");
    }
  }
}

bool PtySession::read_available(std::chrono::steady_clock::time_point until) {
  pollfd poll_fd{master_, POLLIN, 0};
  const int ready = poll(&poll_fd, 1, milliseconds_until(until));
  if (ready <= 0 || (poll_fd.revents & POLLIN) == 0) {
    return false;
  }
  std::array<char, 4096> buffer{};
  const ssize_t got = read(master_, buffer.data(), buffer.size());
  if (got <= 0) {
    return false;
  }
  const std::string_view bytes(buffer.data(), static_cast<std::size_t>(got));
  received_ += bytes;
  screen_.show(bytes);
  return true;
}

bool PtySession::wait_for(std::string_view text, std::chrono::milliseconds deadline) {
  const auto until = deadline_after(deadline);
  for (;;) {
    const std::size_t at = received_.find(text, matched_until_);
    if (at != std::string::npos) {
      matched_until_ = at + text.size();
      return true;
    }
    if (!read_available(until) && std::chrono::steady_clock::now() >= until) {
      return false;
    }
  }
}

std::optional<JobState> PtySession::wait_for_job(std::chrono::milliseconds deadline) {
  const std::optional<int> status = read_report(job_events_, deadline_after(deadline));
  if (!status) {
    return std::nullopt;
  }
  if (WIFEXITED(*status)) {
    running_ = false;
    return JobState{JobState::exited, WEXITSTATUS(*status)};
  }
  if (WIFSIGNALED(*status)) {
    running_ = false;
    return JobState{JobState::killed, WTERMSIG(*status)};
  }
  if (WIFSTOPPED(*status)) {
    return JobState{JobState::stopped, WSTOPSIG(*status)};
  }
  return JobState{JobState::continued, 0};
}

void PtySession::read_rest() {
  while (read_available(std::chrono::steady_clock::now())) {
  }
}

void PtySession::send_signal(int signal) const {
  kill(program_, signal);
}

void PtySession::resize(unsigned short width, unsigned short height) {
  winsize size{};
  size.ws_col = width;
  size.ws_row = height;
  ioctl(master_, TIOCSWINSZ, &size);  // the program's process group gets SIGWINCH
  screen_.resize(width);
}

std::string PtySession::output_file() const {
  std::ifstream file(output_path_, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

termios PtySession::settings() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now;
}

bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace e2e
