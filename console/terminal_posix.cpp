// The POSIX form of terminal.h and terminal_posix.h: the only file that touches termios and
// installs signal handlers.
#include "console/terminal_posix.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>

#include "console/byte_codes.h"
#include "console/bytes.h"
#include "console/line_drawing.h"
#include "console/terminal.h"

namespace console {
namespace {

// Signals whose default action ends the process, each restoring the terminal first: the ones a
// user or a system sends, the timers', the resource limits' and the faults', which a kill can
// send as well as the code raise. SIGPIPE and SIGXFSZ are ignored (prepare_streams): a failed
// write ends nothing. SIGKILL and SIGSTOP cannot be caught.
constexpr std::array terminating_signals = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGABRT, SIGUSR1,
                                            SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSEGV,
                                            SIGBUS,  SIGFPE,  SIGILL,    SIGTRAP, SIGSYS};
constexpr std::size_t interrupt_index = 0;
static_assert(terminating_signals[interrupt_index] == SIGINT);

// While a line is edited, the terminal is asked to mark what is pasted (xterm's bracketed paste,
// which terminals without it ignore), so that the reader can take a paste in blocks, and not to
// wrap at its right edge (line_drawing.h). Every way out turns both back, before the shell reads
// the terminal.
constexpr std::string_view paste_marking_on = "\x1b[?2004h";
constexpr std::string_view paste_marking_off = "\x1b[?2004l";

// Terminals that take no cursor movement and no erasing, as TERM names them.
constexpr std::array<const char*, 3> terminals_without_cursor_control = {"dumb", "cons25", "emacs"};

// Everything here is reached from signal handlers too, so it is plain data in one place, and
// the flags are volatile sig_atomic_t.
struct TerminalState {
  termios original{};
  termios raw{};
  int fd = -1;
  volatile sig_atomic_t raw_wanted = 0;  // between enter_raw_mode and leave_raw_mode
  volatile sig_atomic_t raw_active = 0;  // the raw settings are in force right now
  volatile sig_atomic_t screen_fd = -1;  // a line is being edited on this descriptor
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t resumed = 0;
  // The terminal's answers owed (owe_answers), and until when on CLOCK_MONOTONIC; the count is set
  // last, so that a handler that finds it above 0 finds the time of the same question.
  volatile sig_atomic_t owed_answers = 0;
  volatile time_t owed_until_seconds = 0;
  volatile long owed_until_nanoseconds = 0;
  std::array<int, 2> wake_pipe{-1, -1};  // handlers write a byte here to end a wait
  int watched_output = -1;               // a pipe or socket whose reader, once gone, ends a wait
  std::array<struct sigaction, terminating_signals.size()> replaced_terminating{};
  std::array<bool, terminating_signals.size()> handling_terminating{};
  struct sigaction replaced_stop {};
  struct sigaction replaced_continue {};
  struct sigaction replaced_resize {};
  bool handling_stop = false;
  bool handlers_installed = false;
  bool exit_hook_registered = false;
};

TerminalState state;  // one terminal per process

termios raw_settings(termios settings) {
  // Input: no CR to LF translation (Enter arrives as CR), no flow control keys, no parity marks.
  settings.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  // Output: bytes go out as written; the tool writes its own CR LF.
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_cflag |= CS8;
  // Local: no echo, no line buffering, Ctrl-C, Ctrl-Z and Ctrl-\ arrive as keys, no Ctrl-V.
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  // A read never waits: it returns what is there, or nothing. The waits are select's or poll's,
  // so that a key can be taken alone without blocking (read_waiting_byte).
  settings.c_cc[VMIN] = 0;
  settings.c_cc[VTIME] = 0;
  return settings;
}

// Async-signal-safe. A drawing is a courtesy: a terminal gone (a hang-up) loses nothing.
void write_to_screen(int fd, std::string_view bytes) {
  if (fd >= 0 && write(fd, bytes.data(), bytes.size()) < 0) {
    return;
  }
}

// Async-signal-safe, as are the two below.
void turn_editing_modes_on(int fd) {
  write_to_screen(fd, paste_marking_on);
  write_to_screen(fd, line_sequence::autowrap_off);
}
void turn_editing_modes_off(int fd) {
  write_to_screen(fd, paste_marking_off);
  write_to_screen(fd, line_sequence::autowrap_on);
}

// Async-signal-safe. SIGTTOU is held off meanwhile: a handler must never stop the process.
void restore_settings() {
  if (state.raw_active == 0) {
    return;
  }
  sigset_t hold{};
  sigset_t previous{};
  sigemptyset(&hold);
  sigaddset(&hold, SIGTTOU);
  sigprocmask(SIG_BLOCK, &hold, &previous);
  // TCSADRAIN, not TCSAFLUSH: keys typed ahead are kept for whoever reads next.
  tcsetattr(state.fd, TCSADRAIN, &state.original);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  state.raw_active = 0;
}

void restore_at_exit() {
  turn_editing_modes_off(state.screen_fd);
  restore_settings();
}

void apply_raw_settings() {
  int result = 0;
  do {
    result = tcsetattr(state.fd, TCSADRAIN, &state.raw);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    state.raw_active = 1;
  }
}

void wake_waiter() {
  const int saved_errno = errno;
  const char byte = 0;
  if (state.wake_pipe[1] >= 0 && write(state.wake_pipe[1], &byte, 1) < 0) {
    // A full pipe already holds a wake-up.
  }
  errno = saved_errno;
}

void reset_and_unblock(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t set{};
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Async-signal-safe: the terminal as it was found, then the signal's default action, which ends
// or stops the process.
void restore_and_raise(int signal) {
  restore_settings();
  reset_and_unblock(signal);
  static_cast<void>(raise(signal));
}

void take_owed_answers();  // below the waits that it uses

// C linkage, as the system expects of a handler; static, so the names stay in this file.
extern "C" {

static void on_terminating_signal(int signal) {
  take_owed_answers();
  const int fd = state.screen_fd;
  turn_editing_modes_off(fd);
  write_to_screen(fd, byte_codes::crlf);
  restore_and_raise(signal);
}

static void on_stop_signal(int /*signal*/) {
  const int saved_errno = errno;
  const int fd = state.screen_fd;
  turn_editing_modes_off(fd);
  restore_and_raise(SIGTSTP);  // the process stops here until it is continued
  turn_editing_modes_on(fd);
  struct sigaction again {};
  again.sa_handler = on_stop_signal;
  sigemptyset(&again.sa_mask);
  again.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &again, nullptr);
  state.resumed = 1;
  wake_waiter();
  errno = saved_errno;
}

static void on_continue_signal(int /*signal*/) {
  state.resumed = 1;  // also after a SIGSTOP, which no handler sees
  wake_waiter();
}

static void on_resize_signal(int /*signal*/) {
  state.resized = 1;
  wake_waiter();
}

}  // extern "C"

void install(int signal, void (*handler)(int), struct sigaction* replaced) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, replaced);
}

bool is_ignored(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler == SIG_IGN;
}

// pipe() then fcntl(), as POSIX.1-2008 has them (pipe2 is newer and not everywhere). The tool has
// no other thread that could fork and exec between the calls.
bool open_wake_pipe(std::array<int, 2>& ends) {
  if (pipe(ends.data()) != 0) {
    return false;
  }
  for (const int end : ends) {
    const int flags = fcntl(end, F_GETFL);
    if (flags < 0 || fcntl(end, F_SETFL, flags | O_NONBLOCK) != 0 ||
        fcntl(end, F_SETFD, FD_CLOEXEC) != 0) {
      close(ends[0]);
      close(ends[1]);
      return false;
    }
  }
  return true;
}

void install_handlers() {
  if (state.wake_pipe[0] < 0 && !open_wake_pipe(state.wake_pipe)) {
    state.wake_pipe = {-1, -1};  // waits then end only by keys; nothing else changes
  }
  for (std::size_t i = 0; i < terminating_signals.size(); ++i) {
    // A signal ignored by whoever started the tool (nohup, a script) stays ignored.
    state.handling_terminating[i] = !is_ignored(terminating_signals[i]);
    if (state.handling_terminating[i]) {
      install(terminating_signals[i], on_terminating_signal, &state.replaced_terminating[i]);
    }
  }
  state.handling_stop = !is_ignored(SIGTSTP);
  if (state.handling_stop) {
    install(SIGTSTP, on_stop_signal, &state.replaced_stop);
  }
  install(SIGCONT, on_continue_signal, &state.replaced_continue);
  install(SIGWINCH, on_resize_signal, &state.replaced_resize);
  state.handlers_installed = true;
}

void uninstall_handlers() {
  if (!state.handlers_installed) {
    return;
  }
  for (std::size_t i = 0; i < terminating_signals.size(); ++i) {
    if (state.handling_terminating[i]) {
      sigaction(terminating_signals[i], &state.replaced_terminating[i], nullptr);
    }
  }
  if (state.handling_stop) {
    sigaction(SIGTSTP, &state.replaced_stop, nullptr);
  }
  sigaction(SIGCONT, &state.replaced_continue, nullptr);
  sigaction(SIGWINCH, &state.replaced_resize, nullptr);
  state.handlers_installed = false;
}

void drain_wake_pipe() {
  std::array<char, 64> bytes{};
  while (read(state.wake_pipe[0], bytes.data(), bytes.size()) > 0) {
  }
}

bool take_flag(volatile sig_atomic_t& flag) {
  if (flag == 0) {
    return false;
  }
  flag = 0;
  return true;
}

// What one wait on the terminal, the wake pipe and the watched output found.
struct Readiness {
  bool failed = false;       // the wait itself failed, other than by a signal
  bool interrupted = false;  // a signal came first: look at the flags and wait again
  bool timed_out = false;
  bool terminal = false;     // the terminal has bytes, its end or an error to read
  bool woken = false;        // a handler wrote to the wake pipe
  bool output_gone = false;  // the watched output's reader has gone
};

Readiness failure_of_wait() {
  return errno == EINTR ? Readiness{.interrupted = true} : Readiness{.failed = true};
}

// The output is watched for errors alone (events 0): a pipe without a reader reports POLLERR, a
// socket whose peer has gone POLLHUP.
Readiness wait_by_poll(int fd, int wait_ms) {
  std::array<pollfd, 3> polls{
      {{fd, POLLIN, 0}, {state.wake_pipe[0], POLLIN, 0}, {state.watched_output, 0, 0}}};
  const int ready = poll(polls.data(), polls.size(), wait_ms);
  if (ready < 0) {
    return failure_of_wait();
  }
  return {.timed_out = ready == 0,
          .terminal = polls[0].revents != 0,
          .woken = polls[1].revents != 0,
          .output_gone = (polls[2].revents & (POLLERR | POLLHUP)) != 0};
}

// macOS's poll() answers POLLNVAL for a terminal; select() serves terminals everywhere. But select
// has no counterpart to the POLLERR of a pipe whose reader has gone: such a pipe's writing end is
// always writable, as is one with room left. It reads as ready for reading, though (on Linux and
// the BSDs; a read there would not block), and so does a socket whose peer has gone, so the
// watched output goes in the read set, and a readiness there is then confirmed by poll() on that
// descriptor alone, which serves pipes and sockets everywhere, by the poll form's own test. A
// socket also turns readable with bytes from its peer, and a system may call a write-only end
// readable at all times: unconfirmed, the output leaves the set for the rest of this wait
// (watch_output false), which would otherwise wake at once, again and again.
Readiness wait_by_select(int fd, int wait_ms, bool& watch_output) {
  if (fd < 0 || fd >= FD_SETSIZE) {
    return {.failed = true};  // no fd_set holds it
  }
  fd_set readable;
  FD_ZERO(&readable);
  int highest = fd;
  const auto add = [&readable, &highest](int extra) {
    if (extra >= 0 && extra < FD_SETSIZE) {
      FD_SET(extra, &readable);
      highest = std::max(highest, extra);
    }
  };
  add(fd);
  add(state.wake_pipe[0]);
  const int output = watch_output ? state.watched_output : -1;
  add(output);
  timeval limit{.tv_sec = wait_ms / 1000,
                .tv_usec = static_cast<suseconds_t>(wait_ms % 1000) * 1000};
  const int ready =
      select(highest + 1, &readable, nullptr, nullptr, wait_ms < 0 ? nullptr : &limit);
  if (ready < 0) {
    return failure_of_wait();
  }
  const auto is_set = [&readable](int member) {
    return member >= 0 && member < FD_SETSIZE && FD_ISSET(member, &readable);
  };
  Readiness found{
      .timed_out = ready == 0, .terminal = is_set(fd), .woken = is_set(state.wake_pipe[0])};
  if (is_set(output)) {
    pollfd check{output, POLLOUT, 0};
    found.output_gone = poll(&check, 1, 0) > 0 && (check.revents & (POLLERR | POLLHUP)) != 0;
    watch_output = found.output_gone;
  }
  return found;
}

#ifndef TAVRIMEL_SELECT_FOR_TERMINALS
#define TAVRIMEL_SELECT_FOR_TERMINALS 0
#endif
// Both forms are compiled everywhere, so that neither goes stale; CMake picks one
// (TAVRIMEL_SELECT_FOR_TERMINALS, on by default for Apple systems).
constexpr bool select_for_terminals = TAVRIMEL_SELECT_FOR_TERMINALS != 0;

// Async-signal-safe. Milliseconds from now to the owed answers' time, at least 0.
int milliseconds_to_owed_time() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long left = (static_cast<long long>(state.owed_until_seconds) - now.tv_sec) * 1000 +
                         (state.owed_until_nanoseconds - now.tv_nsec) / 1000000;
  return static_cast<int>(std::clamp<long long>(left, 0, 1000));
}

// Async-signal-safe. Whether byte can be part of a cursor report (ESC [ row ; column R).
bool in_cursor_report(char byte) {
  return byte == '\x1b' || byte == '[' || byte == ';' || (byte >= '0' && byte <= '9');
}

// Async-signal-safe. The terminal's answers owed, taken from its input a byte at a time until
// their time is up; a byte that belongs to no answer is a typed key, and ends the taking.
void take_owed_answers() {
  sig_atomic_t owed = state.owed_answers;
  bool watch_output = true;
  while (owed > 0 && state.raw_active != 0) {
    const int left = milliseconds_to_owed_time();
    if (left == 0) {
      return;
    }
    const Readiness ready = select_for_terminals ? wait_by_select(state.fd, left, watch_output)
                                                 : wait_by_poll(state.fd, left);
    if (ready.woken) {
      drain_wake_pipe();
    }
    if (ready.interrupted || (ready.woken && !ready.terminal)) {
      continue;
    }
    char byte = 0;
    if (!ready.terminal || read(state.fd, &byte, 1) != 1) {
      return;
    }
    if (byte == 'R') {
      --owed;
    } else if (!in_cursor_report(byte)) {
      return;
    }
  }
}

// What a handler's flag tells of, if anything. The settings may have been put back while the
// process was stopped: raw mode comes back with the news of the continue.
std::optional<TerminalEvent> flagged_event() {
  if (take_flag(state.resumed)) {
    if (state.raw_wanted != 0) {
      apply_raw_settings();
    }
    return TerminalEvent::resumed;
  }
  if (take_flag(state.resized)) {
    return TerminalEvent::resized;
  }
  return std::nullopt;
}

// What one wait found, as wait_for_keys reports it; nothing when it must wait again.
std::optional<TerminalInput> input_found(const Readiness& ready, int fd, std::span<char> buffer) {
  if (ready.interrupted) {
    return std::nullopt;
  }
  if (ready.failed) {
    return TerminalInput{TerminalEvent::ended, 0};
  }
  if (ready.timed_out) {
    return TerminalInput{TerminalEvent::timed_out, 0};
  }
  if (ready.output_gone) {
    return TerminalInput{TerminalEvent::ended, 0};  // nobody reads the answers: stop asking at once
  }
  if (ready.woken) {
    drain_wake_pipe();
  }
  if (!ready.terminal) {
    return std::nullopt;
  }
  const ssize_t got = read(fd, buffer.data(), buffer.size());
  if (got > 0) {
    return TerminalInput{TerminalEvent::keys, static_cast<std::size_t>(got)};
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
    return std::nullopt;
  }
  return TerminalInput{TerminalEvent::ended, 0};
}

}  // namespace

bool is_terminal(int fd) {
  return isatty(fd) == 1;
}

void prepare_streams(int /*input_fd*/, int /*output_fd*/) {
  // A closed pipe fails with EPIPE and a file past its size limit with EFBIG, instead of ending
  // the process; cannot fail for either signal.
  static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
  static_cast<void>(std::signal(SIGXFSZ, SIG_IGN));
}

void restore_streams() {
  // Nothing: an ignored SIGPIPE does no harm once the console is closed, and a later open
  // ignores it again.
}

bool enter_raw_mode(int fd) {
  if (state.raw_wanted != 0) {
    return true;  // the settings saved first are the ones to put back
  }
  termios settings{};
  if (tcgetattr(fd, &settings) != 0) {
    return false;
  }
  state.original = settings;
  state.raw = raw_settings(settings);
  state.fd = fd;
  install_handlers();
  if (!state.exit_hook_registered) {
    // Any exit() elsewhere still leaves the terminal as it was found.
    state.exit_hook_registered = std::atexit(restore_at_exit) == 0;
  }
  state.raw_wanted = 1;
  apply_raw_settings();
  if (state.raw_active == 0) {
    state.raw_wanted = 0;
    uninstall_handlers();
    return false;
  }
  return true;
}

void leave_raw_mode() {
  if (state.raw_wanted == 0) {
    return;
  }
  state.raw_wanted = 0;
  restore_settings();
  uninstall_handlers();
}

bool terminal_has_cursor_control() {
  const char* name = std::getenv("TERM");
  if (name == nullptr || *name == '\0') {
    return false;
  }
  // std::none_of, not std::ranges::none_of: libc++ 14 lacks the range algorithms.
  return std::none_of(terminals_without_cursor_control.begin(),
                      terminals_without_cursor_control.end(),
                      [name](const char* lacking) { return strcasecmp(name, lacking) == 0; });
}

bool adds_carriage_return(int fd) {
  termios settings{};
  return tcgetattr(fd, &settings) == 0 && (settings.c_oflag & OPOST) != 0 &&
         (settings.c_oflag & ONLCR) != 0;
}

void watch_output_reader(int output_fd) {
  // Only a pipe or a socket can lose its reader; a file or a device never reports it, and a
  // closed descriptor would wake every wait at once.
  struct stat status {};
  const bool may_lose_reader = output_fd >= 0 && fstat(output_fd, &status) == 0 &&
                               (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
  state.watched_output = may_lose_reader ? output_fd : -1;
}

// A terminal's user sees the line on the terminal itself; nothing else asks for it.
void report_entered_line(int /*input_fd*/, std::string_view /*line*/) {}

void owe_answers(std::size_t count, std::chrono::steady_clock::time_point until) {
  state.owed_answers = 0;
  if (count == 0) {
    return;
  }
  const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
      until - std::chrono::steady_clock::now());
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const long long at = static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec +
                       std::max<long long>(left.count(), 0);
  state.owed_until_seconds = static_cast<time_t>(at / 1000000000);
  state.owed_until_nanoseconds = static_cast<long>(at % 1000000000);
  state.owed_answers = static_cast<sig_atomic_t>(std::min<std::size_t>(count, 64));
}

bool interrupt_key_enabled() {
  return state.handling_terminating[interrupt_index];
}

void set_line_in_progress(int screen_fd) {
  turn_editing_modes_off(state.screen_fd);
  state.screen_fd = screen_fd;
  turn_editing_modes_on(screen_fd);
}

TerminalInput wait_for_keys(int fd, std::span<char> buffer, std::chrono::milliseconds timeout) {
  using std::chrono::steady_clock;
  const bool bounded = timeout.count() >= 0;
  const steady_clock::time_point deadline =
      steady_clock::now() + (bounded ? timeout : std::chrono::milliseconds::zero());
  bool watch_output = true;
  for (;;) {
    if (const std::optional<TerminalEvent> flagged = flagged_event()) {
      return {*flagged, 0};
    }
    int wait_ms = -1;
    if (bounded) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
      wait_ms = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    const Readiness ready = select_for_terminals ? wait_by_select(fd, wait_ms, watch_output)
                                                 : wait_by_poll(fd, wait_ms);
    if (const std::optional<TerminalInput> found = input_found(ready, fd, buffer)) {
      return *found;
    }
  }
}

bool is_open_for_writing(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

std::size_t read_waiting_bytes(int fd, std::span<char> buffer) {
  ssize_t got = 0;
  do {
    got = read(fd, buffer.data(), buffer.size());
  } while (got < 0 && errno == EINTR);
  return got > 0 ? static_cast<std::size_t>(got) : 0;
}

std::size_t screen_width(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) {
    return 0;
  }
  return size.ws_col;
}

bool locale_uses_utf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  Bytes previous(current != nullptr ? current : "C");
  previous += '\0';  // for setlocale, a C string
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr && std::string_view(codeset) == "UTF-8";
  }
  static_cast<void>(
      std::setlocale(LC_CTYPE, previous.view().data()));  // it was in force: cannot fail
  return utf8;
}

bool suspend_process() {
  if (!state.handling_stop) {
    return false;
  }
  // on_stop_signal restores the settings and stops; past this line the process has continued.
  static_cast<void>(raise(SIGTSTP));
  // The caller draws again at once; the flag would make it draw twice.
  take_flag(state.resumed);
  if (state.raw_wanted != 0) {
    apply_raw_settings();
  }
  return true;
}

void end_by_signal(int signal) {
  restore_and_raise(signal);
  _exit(128 + signal);  // not reached unless the signal cannot end the process
}

}  // namespace console
