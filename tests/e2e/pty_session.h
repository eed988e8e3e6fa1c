// Runs the built program on a pseudo-terminal, as a user at a terminal would: the test types
// bytes into the terminal and reads what the program draws, each read bounded by a deadline.
//
// Between the test and the program sits a tiny job-control shell (a session leader that puts
// the program in its own foreground process group and reports each stop, continue and exit),
// so that Ctrl-Z really stops the program and the test can see it.
//
// What the program writes to the terminal is shown to a real terminal emulator (libvterm), whose
// screen the tests check, and to the project's own screen model, which also names every control
// it does not expect.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/screen_model.h"

struct VTerm;

namespace e2e {

struct PtyOptions {
  unsigned short width = 80;
  unsigned short height = 24;
  std::string locale = "C";                   // LC_ALL for the program
  std::optional<std::string> term = "xterm";  // TERM for the program; nullopt leaves it unset
  bool output_to_file = false;                // standard output to a file instead of the terminal
  bool output_to_pipe = false;  // standard output to a pipe that the test reads and may close
  // Standard input the terminal opened again for reading only, as `< /dev/tty` gives it.
  bool input_read_only = false;
  // Standard input from a pipe holding these bytes and then ending, instead of the terminal.
  std::optional<std::string> piped_input{};
  // Set to be ignored before the program starts, as nohup or a script may leave them; an
  // ignored signal stays ignored across exec.
  std::vector<int> ignored_signals{};
  // Whether the terminal answers the program's queries (where is the cursor), as terminals do.
  bool answers_queries = true;
  // The terminal tells the program no size (as after stty cols 0 rows 0), while the screen is
  // still width by height.
  bool size_unknown = false;
};

// A terminal emulator's screen: libvterm, shown the same bytes as the terminal.
class EmulatedScreen {
 public:
  EmulatedScreen(unsigned short width, unsigned short height, bool utf8);
  ~EmulatedScreen();
  EmulatedScreen(const EmulatedScreen&) = delete;
  EmulatedScreen& operator=(const EmulatedScreen&) = delete;

  void show(std::string_view bytes);
  // What the emulator answered to the queries among the bytes shown (a cursor position report),
  // since the last call: a terminal sends it back as input.
  [[nodiscard]] std::string take_answers();
  // As a terminal window does; libvterm cuts rows that no longer fit, it does not wrap them again.
  void resize(unsigned short width, unsigned short height);

  // Text of a row (UTF-8) with trailing blanks removed.
  [[nodiscard]] std::string row(std::size_t index) const;
  [[nodiscard]] std::size_t cursor_row() const;
  [[nodiscard]] std::size_t cursor_column() const;
  // Whether the cell shows in reverse video.
  [[nodiscard]] bool reverse(std::size_t row, std::size_t column) const;

 private:
  struct Free {
    void operator()(VTerm* terminal) const;
  };
  std::unique_ptr<VTerm, Free> terminal_;
  std::string answers_;
};

// How the program's state changed, as a waiting parent sees it.
struct JobState {
  enum Kind { exited, killed, stopped, continued } kind = exited;
  int code = 0;  // the exit status, or the signal that ended or stopped it
  // Once it has ended: its largest resident memory, as getrusage counts it (KiB on Linux).
  long peak_memory = 0;
};

inline constexpr std::chrono::milliseconds default_deadline{5000};

class PtySession {
 public:
  explicit PtySession(const PtyOptions& options = {});
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  void type(std::string_view bytes) const;
  // Types bytes too many for the terminal to hold at once, as a paste: reads what the program
  // draws meanwhile, so that neither side waits for the other. False at the deadline.
  bool paste(std::string_view bytes, std::chrono::milliseconds deadline = default_deadline);

  // Reads until text appears after the previous match; false at the deadline.
  bool wait_for(std::string_view text, std::chrono::milliseconds deadline = default_deadline);

  // Reads until the program changes state; nullopt at the deadline.
  std::optional<JobState> wait_for_job(std::chrono::milliseconds deadline = default_deadline);

  // Reads what is left once the program has exited (the terminal stays open on this side).
  void read_rest();

  void send_signal(int signal) const;
  void resize(unsigned short width, unsigned short height);

  // Every byte the program wrote to the terminal but the marks that set the terminal's modes
  // around each line edited (editing_modes), which say nothing of what is drawn; and the screen
  // they made: on the emulator, and on the project's own model.
  [[nodiscard]] const std::string& received() const { return received_; }
  // Every byte, the marks too.
  [[nodiscard]] const std::string& received_with_marks() const { return with_marks_; }
  [[nodiscard]] const EmulatedScreen& screen() const { return screen_; }
  [[nodiscard]] const support::ScreenModel& model() const { return model_; }
  // Standard output, when it went to a file.
  [[nodiscard]] std::string output_file() const;
  // Reads standard output, when it goes to a pipe, until text appears after the previous
  // match; false at the deadline.
  bool wait_for_output(std::string_view text,
                       std::chrono::milliseconds deadline = default_deadline);
  [[nodiscard]] const std::string& output_read() const { return output_read_; }
  // Closes the test's end of that pipe: from now on the program's output has no reader.
  void close_output();
  // What is left unread in the terminal's input once the program has exited: what the next
  // program to read the terminal would get. Read through the terminal side that the test keeps
  // open, in raw mode for the moment, so that the bytes come as they were typed.
  [[nodiscard]] std::string left_for_next_reader() const;
  // The terminal's settings now, read through the terminal side that the test keeps open.
  [[nodiscard]] termios settings() const;
  // The settings before the program started.
  [[nodiscard]] const termios& initial_settings() const { return initial_settings_; }

 private:
  bool read_available(std::chrono::steady_clock::time_point until);
  void take_in(std::string_view bytes);

  int master_ = -1;
  int slave_ = -1;
  int job_events_ = -1;   // reports from the job-control shell
  int output_pipe_ = -1;  // the reading end of standard output, when it is a pipe
  pid_t shell_ = -1;
  pid_t program_ = -1;
  bool running_ = false;
  bool answers_queries_ = true;
  termios initial_settings_{};
  std::string output_path_;
  std::string received_;
  std::string with_marks_;
  std::string held_back_;  // what may be the start of a mark, until the next bytes tell
  std::size_t matched_until_ = 0;
  std::string output_read_;
  std::size_t output_matched_until_ = 0;
  EmulatedScreen screen_;
  support::ScreenModel model_;
};

// What the program writes to turn the terminal's marking of pastes on and off, and its wrapping
// at the right edge off and on, around each line edited.
inline constexpr std::string_view paste_marking_on = "\x1b[?2004h";
inline constexpr std::string_view paste_marking_off = "\x1b[?2004l";
inline constexpr std::string_view autowrap_off = "\x1b[?7l";
inline constexpr std::string_view autowrap_on = "\x1b[?7h";
inline constexpr std::array<std::string_view, 4> editing_modes = {
    paste_marking_on, paste_marking_off, autowrap_off, autowrap_on};

// Whether the two settings are the same in every field that a program may change.
bool same_settings(const termios& a, const termios& b);

}  // namespace e2e
