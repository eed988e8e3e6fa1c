/*
 * Starts a program on a new pseudo-terminal and lets a test type to it, read it and follow its
 * state. The PtySession constructor opens the terminal, forks a job shell that forks the program,
 * feeds any piped input, then waits for the program's pid on the report pipe. From then on two
 * channels are read separately: the terminal through read_available, which fills the text records
 * and both screens and sends back query answers, and the report pipe through wait_for_job. The
 * wait functions remember where their last match ended, so a test's calls must follow the order of
 * the output. The destructor kills a program still running, reaps the shell and only then closes
 * the descriptors.
 */
#include "e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

// openpty: <pty.h> on Linux, <util.h> on macOS and the other BSDs, <libutil.h> on FreeBSD.
#if __has_include(<pty.h>)
#include <pty.h>
#elif __has_include(<libutil.h>)
#include <libutil.h>
#else
#include <util.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "e2e/program_runner.h"

namespace e2e {
namespace {

// Messages from the job-control shell: the program's pid first, then wait statuses.
void report(int fd, int value) {
  // An int is far smaller than PIPE_BUF, so it goes into the pipe whole or not at all. This runs
  // in a forked copy of the test, hence _exit: exit would run the test's own exit handlers and
  // flush its copied buffers.
  if (write(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
    _exit(126);
  }
}

// The pipes between the test and the program; -1 where the terminal is used instead.
struct Pipes {
  // Index 0 is the reading end and index 1 the writing end, as pipe() gives them.
  std::array<int, 2> input{-1, -1};
  std::array<int, 2> output{-1, -1};
};

void close_pipes(const Pipes& pipes) {
  for (const int fd : {pipes.input[0], pipes.input[1], pipes.output[0], pipes.output[1]}) {
    if (fd >= 0) {
      close(fd);
    }
  }
}

// Runs in the forked child and never returns. It splits once more: the new child becomes the
// program, while this process stays as its parent and reports. The order on the events pipe is the
// pid, one wait status for each change of state, and after the final status the peak memory; the
// constructor and wait_for_job read in that same order.
[[noreturn]] void run_job_shell(int slave, int events, const PtyOptions& options,
                                const std::string& output_path, const Pipes& pipes) {
  // A process can only take a controlling terminal as a session leader that has none yet, so
  // setsid must come before TIOCSCTTY.
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  const pid_t program = fork();
  if (program == 0) {
    // Both parent and child make this call, because either may run first after the fork: the group
    // must exist before tcsetpgrp names it.
    setpgid(0, 0);
    // Taking the terminal from the background needs SIGTTOU held off for a moment.
    sigset_t hold{};
    sigemptyset(&hold);
    sigaddset(&hold, SIGTTOU);
    sigprocmask(SIG_BLOCK, &hold, nullptr);
    tcsetpgrp(slave, getpid());
    sigprocmask(SIG_UNBLOCK, &hold, nullptr);
    std::array<char, 256> terminal_name{};
    // Opening the terminal by name gives a new file description with its own access mode. A dup2
    // of slave would share the read and write mode it already has.
    if (options.input_read_only &&
        ttyname_r(slave, terminal_name.data(), terminal_name.size()) == 0) {
      dup2(open(terminal_name.data(), O_RDONLY), STDIN_FILENO);  // a failure fails the checks
    } else {
      dup2(pipes.input[0] >= 0 ? pipes.input[0] : slave, STDIN_FILENO);
    }
    // The file wins if a pipe was asked for as well.
    if (options.output_to_file) {
      const int file = open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(file, STDOUT_FILENO);
    } else {
      dup2(pipes.output[1] >= 0 ? pipes.output[1] : slave, STDOUT_FILENO);
    }
    dup2(slave, STDERR_FILENO);
    // If slave already were one of descriptors 0 to 2, closing it would take away a standard
    // stream.
    if (slave > STDERR_FILENO) {
      close(slave);
    }
    close_pipes(pipes);  // the copies on 0 and 1 stay
    // The program starts with the signals it cares about at their defaults, whatever the test
    // itself inherited (a shell's background job ignores SIGINT and SIGQUIT), then with the
    // options' own ignored.
    for (const int signal :
         {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
          SIGPROF, SIGXCPU, SIGXFSZ, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
      // Exec resets caught signals to their defaults but leaves ignored ones ignored, so this has
      // to be done by hand before it.
      static_cast<void>(::signal(signal, SIG_DFL));
    }
    for (const int signal : options.ignored_signals) {
      static_cast<void>(::signal(signal, SIG_IGN));  // a bad number fails the test's check
    }
    // An abort, quit or fault signal must not leave a core file in the test's directory.
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    std::string locale = "LC_ALL=" + options.locale;
    std::string path = "PATH=/usr/bin:/bin";
    std::string term = "TERM=" + options.term.value_or("");
    // The array points into the strings above, which must therefore live until execve. A null
    // entry ends the list, so without TERM it reads LC_ALL, PATH, null and the last slot is not
    // looked at.
    std::array<char*, 4> environment{locale.data(), path.data(),
                                     options.term ? term.data() : nullptr, nullptr};
    std::string program_path = TAVRIMEL_PROGRAM;
    std::array<char*, 2> arguments{program_path.data(), nullptr};
    execve(arguments[0], arguments.data(), environment.data());
    // Reached only if execve failed. The test then sees an ordinary exit with code 127, the status
    // shells use for a command not found.
    _exit(127);
  }
  setpgid(program, program);
  // A writing end of the input left open here would keep the program from ever seeing the end of
  // its input, and a reading end of the output would hide that close_output had removed the
  // reader.
  close_pipes(pipes);  // only the test and the program hold their ends
  // The program is a grandchild of the test, which can neither learn its pid from fork nor wait
  // for it, so both come through this pipe.
  report(events, program);
  for (;;) {
    int status = 0;
    // Without the two flags waitpid would return only at the program's end, and a stop by Ctrl-Z
    // would go unreported.
    const pid_t got = waitpid(program, &status, WUNTRACED | WCONTINUED);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      _exit(125);
    }
    report(events, status);
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      rusage usage{};
      // RUSAGE_CHILDREN counts only children already waited for, so this must follow the waitpid
      // that reaped the program.
      getrusage(RUSAGE_CHILDREN, &usage);  // the program was the one child
      report(events, static_cast<int>(usage.ru_maxrss));
      _exit(0);
    }
  }
}

// Callers fix the end point once and work out the time left before each poll, so retries do not
// lengthen the whole wait.
std::chrono::steady_clock::time_point deadline_after(std::chrono::milliseconds span) {
  return std::chrono::steady_clock::now() + span;
}

// Never negative, since poll takes a negative timeout as no limit. Past the deadline it gives 0,
// which makes poll look once and return; 0.9 ms left also rounds down to 0.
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
  // At a timeout revents is 0 and the answer is nullopt. A hang-up alone goes on to the read,
  // which still gets a report left in the pipe, or fails the size check at end of file.
  if ((poll_fd.revents & (POLLIN | POLLHUP)) == 0) {
    return std::nullopt;
  }
  int value = 0;
  if (read(fd, &value, sizeof value) != static_cast<ssize_t>(sizeof value)) {
    return std::nullopt;
  }
  return value;
}

// The spelling must match exactly: "C.UTF-8" counts, "C" and "en_US.utf8" do not.
bool is_utf8(const std::string& locale) {
  return locale.find("UTF-8") != std::string::npos;
}

// The emulator's answers to queries, kept until the session sends them back.
void keep_answer(const char* bytes, std::size_t size, void* answers) {
  static_cast<std::string*>(answers)->append(bytes, size);
}

}  // namespace

// libvterm takes rows before columns, the reverse of this class's order; resize swaps them too.
EmulatedScreen::EmulatedScreen(unsigned short width, unsigned short height, bool utf8)
    : terminal_(vterm_new(height, width)) {
  if (!terminal_) {
    throw std::runtime_error("vterm_new failed");
  }
  vterm_set_utf8(terminal_.get(), utf8 ? 1 : 0);
  // libvterm keeps the address of answers_, so the object must stay where it is; the deleted copy
  // operations see to that.
  vterm_output_set_callback(terminal_.get(), keep_answer, &answers_);
  // Obtaining the screen creates the layer that stores cells, so it must happen before any bytes
  // are shown.
  vterm_screen_reset(vterm_obtain_screen(terminal_.get()), 1);
}

EmulatedScreen::~EmulatedScreen() = default;

void EmulatedScreen::Free::operator()(VTerm* terminal) const {
  vterm_free(terminal);
}

void EmulatedScreen::show(std::string_view bytes) {
  vterm_input_write(terminal_.get(), bytes.data(), bytes.size());
}

// Empties the store as it returns it, so no answer is sent twice.
std::string EmulatedScreen::take_answers() {
  return std::exchange(answers_, {});
}

void EmulatedScreen::resize(unsigned short width, unsigned short height) {
  vterm_set_size(terminal_.get(), height, width);
}

std::string EmulatedScreen::row(std::size_t index) const {
  int rows = 0;
  int columns = 0;
  vterm_get_size(terminal_.get(), &rows, &columns);
  const VTermScreen* screen = vterm_obtain_screen(terminal_.get());
  const VTermRect rect{.start_row = static_cast<int>(index),
                       .end_row = static_cast<int>(index) + 1,
                       .start_col = 0,
                       .end_col = columns};
  // The first call has no buffer and only counts the bytes needed; the second fills the string.
  std::string text(vterm_screen_get_text(screen, nullptr, 0, rect), '\0');
  text.resize(vterm_screen_get_text(screen, text.data(), text.size(), rect));
  // For "ab  " the last other character is at 1 and the erase starts at 2. In a blank row find
  // gives npos, and npos + 1 wraps to 0, which clears the whole text.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Counted from 0, as are the column and the arguments of row and reverse.
std::size_t EmulatedScreen::cursor_row() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_.get()), &position);
  return static_cast<std::size_t>(position.row);
}

std::size_t EmulatedScreen::cursor_column() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_.get()), &position);
  return static_cast<std::size_t>(position.col);
}

bool EmulatedScreen::reverse(std::size_t row, std::size_t column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(vterm_obtain_screen(terminal_.get()),
                        VTermPos{.row = static_cast<int>(row), .col = static_cast<int>(column)},
                        &cell);
  return cell.attrs.reverse != 0;
}

PtySession::PtySession(const PtyOptions& options)
    : answers_queries_(options.answers_queries),
      screen_(options.width, options.height, is_utf8(options.locale)),
      model_(options.width, options.height, is_utf8(options.locale)) {
  winsize size{};
  size.ws_col = options.size_unknown ? 0 : options.width;
  size.ws_row = options.size_unknown ? 0 : options.height;
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  // Read before the fork, when the program cannot have changed anything yet.
  tcgetattr(slave_, &initial_settings_);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // A full terminal then gives EAGAIN instead of blocking the test, which type and paste rely on.
  fcntl(master_, F_SETFL, O_NONBLOCK);
  if (options.output_to_file) {
    std::array<char, 64> name{};
    // The pid and the object's address keep sessions that exist at the same time from sharing a
    // file.
    static_cast<void>(std::snprintf(name.data(), name.size(), "/tmp/tavrimel-pty-%d-%p.out",
                                    getpid(), static_cast<void*>(this)));
    output_path_ = name.data();
  }
  std::array<int, 2> events{-1, -1};
  Pipes pipes;
  events = close_on_exec_pipe();
  if (options.piped_input) {
    pipes.input = close_on_exec_pipe();
  }
  if (options.output_to_pipe) {
    pipes.output = close_on_exec_pipe();
  }
  shell_ = fork();
  if (shell_ < 0) {
    throw std::runtime_error("fork failed");
  }
  if (shell_ == 0) {
    close(events[0]);
    close(master_);
    run_job_shell(slave_, events[1], options, output_path_, pipes);
  }
  // With the test's own copy of the writing end closed, read_report meets end of file once the
  // shell is gone, instead of waiting out its deadline.
  close(events[1]);
  job_events_ = events[0];
  if (options.output_to_pipe) {
    // Otherwise wait_for_output would never see the end of the output, as the test itself would
    // still count as a writer.
    close(pipes.output[1]);
    output_pipe_ = pipes.output[0];
    fcntl(output_pipe_, F_SETFL, O_NONBLOCK);
  }
  if (options.piped_input) {
    close(pipes.input[0]);
    // The program reads the input and then its end; a write on a pipe it has left is no error.
    void (*const previous)(int) = ::signal(SIGPIPE, SIG_IGN);  // glibc alone names it sighandler_t
    std::string_view bytes = *options.piped_input;
    while (!bytes.empty()) {
      const ssize_t written = write(pipes.input[1], bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) {
        continue;
      }
      if (written <= 0) {
        break;
      }
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    static_cast<void>(::signal(SIGPIPE, previous));
    close(pipes.input[1]);
  }
  // The first report is the pid, so it is read here, before wait_for_job can take it for a status.
  const std::optional<int> program = read_report(job_events_, deadline_after(default_deadline));
  if (!program) {
    throw std::runtime_error("the program did not start");
  }
  program_ = *program;
  running_ = true;
}

PtySession::~PtySession() {
  // Once the shell has reaped the program its pid may belong to another process, so it is
  // signalled only while running_ holds.
  if (running_) {
    kill(program_, SIGKILL);
    kill(program_, SIGCONT);
  }
  if (shell_ > 0) {
    int status = 0;
    // The shell ends after reporting the program's death, so job_events_ has to stay open until
    // this wait is over.
    while (waitpid(shell_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  for (const int fd : {master_, slave_, job_events_, output_pipe_}) {
    if (fd >= 0) {
      close(fd);
    }
  }
  if (!output_path_.empty()) {
    static_cast<void>(std::remove(output_path_.c_str()));  // best effort: a leftover is harmless
  }
}

// Tries again while the terminal is full and reads nothing meanwhile; long input belongs in paste,
// which reads as it writes.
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

bool PtySession::paste(std::string_view bytes, std::chrono::milliseconds deadline) {
  const auto until = deadline_after(deadline);
  constexpr std::size_t piece = 4096;
  while (!bytes.empty()) {
    if (std::chrono::steady_clock::now() >= until) {
      return false;
    }
    pollfd poll_fd{master_, POLLIN | POLLOUT, 0};
    if (poll(&poll_fd, 1, milliseconds_until(until)) <= 0) {
      // A timeout or an interrupted poll goes back to the deadline check, which alone decides when
      // to give up.
      continue;
    }
    if ((poll_fd.revents & POLLIN) != 0) {
      // A deadline of now means take what is there without waiting. Answers to queries may be
      // typed from here, between two pieces of the paste.
      read_available(std::chrono::steady_clock::now());
    }
    if ((poll_fd.revents & POLLOUT) != 0) {
      const ssize_t written = write(master_, bytes.data(), std::min(bytes.size(), piece));
      if (written > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(written));
      } else if (written < 0 && errno != EINTR && errno != EAGAIN) {
        throw std::runtime_error("pasting failed");
      }
    }
  }
  return true;
}

// Does at most one read, of up to 4096 bytes, and passes it on to the records and both screens.
// False means that nothing was taken in, which may also come from an interrupted poll, so it does
// not prove the deadline has passed.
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
  take_in(bytes);
  screen_.show(bytes);
  model_.show(bytes);
  // The answers are taken even when they will not be sent, so they do not pile up in the emulator.
  if (const std::string answers = screen_.take_answers(); answers_queries_ && !answers.empty()) {
    type(answers);  // as the terminal would, among the keys
  }
  return true;
}

// Keeps the raw bytes in with_marks_ and adds them to received_ without the marks. If a read ends
// in "abc\x1b[?20", received_ gets "abc" and the other five bytes wait; when "04hd" follows, the
// mark is complete and erased, and only "d" is added.
void PtySession::take_in(std::string_view bytes) {
  with_marks_ += bytes;
  held_back_ += bytes;
  for (const std::string_view mark : editing_modes) {
    for (std::size_t at = held_back_.find(mark); at != std::string::npos;
         at = held_back_.find(mark, at)) {
      held_back_.erase(at, mark.size());
    }
  }
  // A mark split between two reads: its first part waits for the rest.
  std::size_t start_of_mark = held_back_.size();
  // Tries each ending of the text that could be the start of a mark, up to 7 bytes. The limit
  // comes from paste_marking_on, so no mark in editing_modes may be longer than that one.
  for (std::size_t length = 1; length < paste_marking_on.size() && length <= held_back_.size();
       ++length) {
    const std::string_view tail = std::string_view(held_back_).substr(held_back_.size() - length);
    if (std::any_of(editing_modes.begin(), editing_modes.end(),
                    [tail](std::string_view mark) { return mark.starts_with(tail); })) {
      start_of_mark = held_back_.size() - length;
    }
  }
  received_.append(held_back_, 0, start_of_mark);
  held_back_.erase(0, start_of_mark);
}

// Searches what has already come before reading more. With "ok ok" received, the first wait for
// "ok" matches at 0 and moves the start to 2, the second matches at 3, and a third needs new
// output.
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

// Reads only the report pipe; what the program draws stays in the terminal until a call that reads
// it.
std::optional<JobState> PtySession::wait_for_job(std::chrono::milliseconds deadline) {
  const std::optional<int> status = read_report(job_events_, deadline_after(deadline));
  if (!status) {
    return std::nullopt;
  }
  if (WIFEXITED(*status) || WIFSIGNALED(*status)) {
    running_ = false;
    // The shell sends this number right after a final status. It gets a deadline of its own, and
    // counts as 0 if it does not come.
    const long peak_memory = read_report(job_events_, deadline_after(deadline)).value_or(0);
    return WIFEXITED(*status) ? JobState{JobState::exited, WEXITSTATUS(*status), peak_memory}
                              : JobState{JobState::killed, WTERMSIG(*status), peak_memory};
  }
  if (WIFSTOPPED(*status)) {
    return JobState{JobState::stopped, WSTOPSIG(*status)};
  }
  return JobState{JobState::continued, 0};
}

// Does not wait for more: it stops at the first read that brings nothing.
void PtySession::read_rest() {
  while (read_available(std::chrono::steady_clock::now())) {
  }
}

// Reaches the program's process alone, whereas a Ctrl-C that is typed goes through the terminal to
// its whole foreground group.
void PtySession::send_signal(int signal) const {
  kill(program_, signal);
}

// Output not yet read is shown at the new size later, so a test that needs the old layout must
// read first.
void PtySession::resize(unsigned short width, unsigned short height) {
  winsize size{};
  size.ws_col = width;
  size.ws_row = height;
  ioctl(master_, TIOCSWINSZ, &size);  // the program's process group gets SIGWINCH
  screen_.resize(width, height);
  model_.resize(width);
}

bool PtySession::wait_for_output(std::string_view text, std::chrono::milliseconds deadline) {
  const auto until = deadline_after(deadline);
  for (;;) {
    // Searching comes before the check of the pipe, so text already read can still be matched
    // after close_output.
    const std::size_t at = output_read_.find(text, output_matched_until_);
    if (at != std::string::npos) {
      output_matched_until_ = at + text.size();
      return true;
    }
    pollfd poll_fd{output_pipe_, POLLIN, 0};
    if (output_pipe_ < 0 || poll(&poll_fd, 1, milliseconds_until(until)) <= 0) {
      return false;
    }
    std::array<char, 4096> buffer{};
    const ssize_t got = read(output_pipe_, buffer.data(), buffer.size());
    if (got == 0) {
      return false;  // the program closed it
    }
    if (got > 0) {
      output_read_.append(buffer.data(), static_cast<std::size_t>(got));
    }
  }
}

void PtySession::close_output() {
  if (output_pipe_ >= 0) {
    close(output_pipe_);
    // Keeps the destructor from closing the descriptor again and makes later waits return false
    // once the text already read has no match.
    output_pipe_ = -1;
  }
}

// Gives an empty string when the file cannot be opened, as when output did not go to a file.
std::string PtySession::output_file() const {
  std::ifstream file(output_path_, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string PtySession::left_for_next_reader() const {
  const termios before = settings();
  termios raw = before;
  // In line mode a read would hold back an unfinished line until its newline came; raw mode hands
  // over every byte. The bytes are used up, so a second call does not return them again.
  cfmakeraw(&raw);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 2;  // a read ends a fifth of a second after the last byte
  // TCSANOW leaves the unread input in place; TCSAFLUSH would throw away the very bytes wanted
  // here.
  tcsetattr(slave_, TCSANOW, &raw);
  std::string left;
  std::array<char, 4096> buffer{};
  for (ssize_t got = 0; (got = read(slave_, buffer.data(), buffer.size())) > 0;) {
    left.append(buffer.data(), static_cast<std::size_t>(got));
  }
  tcsetattr(slave_, TCSANOW, &before);
  return left;
}

termios PtySession::settings() const {
  termios now{};
  tcgetattr(slave_, &now);
  return now;
}

// Compares field by field, as a memcmp of the whole struct could also differ in padding.
bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

}  // namespace e2e
