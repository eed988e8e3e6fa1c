// The program at a terminal: what the screen shows while keys are typed, what each line
// became (judged by the answer, which must match the answer to the same line piped in), and
// the terminal's settings after every way out. The screen is a terminal emulator's.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/program_runner.h"
#include "e2e/pty_session.h"
#include "support/terminal_controls.h"
#include "support/transcript.h"
#include "support/visible.h"

namespace e2e {
namespace {

const std::string up = "\x1b[A";
const std::string down = "\x1b[B";
const std::string left = "\x1b[D";
const std::string right = "\x1b[C";
const std::string home = "\x1b[H";
const std::string end = "\x1b[F";
const std::string delete_key = "\x1b[3~";

using support::banner;
using support::echo;
using support::prompt;

// What the program answers to one line, taken from a piped run: the text between the echo of
// the line and the next prompt.
std::string answer_to(std::string_view line) {
  const std::string input = std::string(line) + "\n";
  const ProgramRun run = run_program(input);
  const std::string echoed = banner() + echo(line);
  const std::size_t next_prompt = run.output.find(prompt, echoed.size());
  return run.output.substr(echoed.size(), next_prompt - echoed.size());
}

using support::visible;

// How the program takes keys from the terminal.
enum class Keys {
  raw,        // in raw mode, through its own line editor
  line_mode,  // in the terminal's own line mode, which echoes and erases
};

// Whether the terminal's marking of pastes and its wrapping were last set back, or never
// changed: as the shell must find them.
bool editing_modes_left_off(const std::string& received_with_marks) {
  const auto set_back = [&](std::string_view on, std::string_view off) {
    const std::size_t at = received_with_marks.rfind(on);
    return at == std::string::npos || received_with_marks.rfind(off) > at;
  };
  return set_back(paste_marking_on, paste_marking_off) && set_back(autowrap_off, autowrap_on);
}

// A session that has shown its banner and first prompt, with raw mode on, or with the
// terminal's settings untouched in line mode.
struct Started {
  explicit Started(const PtyOptions& options = {}, Keys keys = Keys::raw) : session(options) {
    before = session.initial_settings();
    EXPECT_TRUE(session.wait_for(prompt)) << visible(session.received());
    if (keys == Keys::raw) {
      EXPECT_EQ(session.settings().c_lflag & ECHO, 0U) << "raw mode is on while a line is typed";
    } else {
      EXPECT_TRUE(same_settings(session.settings(), before)) << "the terminal keeps its settings";
    }
  }

  // Types the keys of one line and waits until it has been answered and prompted again.
  std::string answer(std::string_view keys) {
    const std::size_t from = session.received().size();
    session.type(keys);
    EXPECT_TRUE(session.wait_for(prompt)) << visible(session.received().substr(from));
    return session.received().substr(from);
  }

  void expect_clean_end() {
    const std::optional<JobState> state = session.wait_for_job();
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->kind, JobState::exited);
    EXPECT_EQ(state->code, 0);
    EXPECT_TRUE(same_settings(session.settings(), before));
    session.read_rest();
    EXPECT_TRUE(editing_modes_left_off(session.received_with_marks()));
  }

  PtySession session;
  termios before{};
};

TEST(Terminal, EchoIsTheTypedTextAndNothingElse) {
  Started s;
  s.session.type("4.7k\r");
  ASSERT_TRUE(s.session.wait_for("Closest E24"));
  s.session.type("\r");
  s.expect_clean_end();
  s.session.read_rest();
  const std::string& received = s.session.received();
  const std::string after_banner = received.substr(received.find(prompt));
  EXPECT_EQ(after_banner, echo("4.7k") + answer_to("4.7k") + echo("")) << visible(after_banner);
}

// While a line is edited the terminal does not wrap at its right edge, so that a drawing that
// meets a narrower screen than it was made for stays on its row; the answer is written with the
// wrapping on again.
TEST(Terminal, WrappingIsOffWhileALineIsEdited) {
  Started s;
  const std::string& marks = s.session.received_with_marks();
  const std::size_t off = marks.rfind(autowrap_off);
  ASSERT_NE(off, std::string::npos);
  EXPECT_LT(off, marks.rfind(prompt));
  EXPECT_EQ(marks.find(autowrap_on, off), std::string::npos);
  static_cast<void>(s.answer("4.7k\r"));
  const std::size_t on = marks.find(autowrap_on, off);
  ASSERT_NE(on, std::string::npos);
  EXPECT_LT(on, marks.find("Closest E96", off));
  s.session.type("\r");
  s.expect_clean_end();
}

TEST(Terminal, EditingKeys) {
  struct Case {
    std::string keys;  // typed before Enter
    std::string line;  // what the line became
  };
  const Case cases[] = {
      {"4.7x\x7fk", "4.7k"},                  // Backspace (DEL)
      {"4.7x\bk", "4.7k"},                    // Backspace (BS)
      {"4.7xk" + left + delete_key, "4.7x"},  // Delete under the cursor
      {"4.7xk\x02\x04", "4.7x"},              // Ctrl-B, Ctrl-D
      {"47k" + left + left + ".", "4.7k"},    // Left, insert
      {"4.k\x02\x02\x06"
       "7",
       "4.7k"},  // Ctrl-B, Ctrl-F
      {".7k" + home + "4" + end +
           "\x7f"
           "M",
       "4.7M"},  // Home, End
      {"7k\x01"
       "4.\x05\x7f"
       "K",
       "4.7K"},                                 // Ctrl-A, Ctrl-E
      {"99 4.7k\x02\x02\x02\x02\x15", "4.7k"},  // Ctrl-U
      {"4.7k 99\x02\x02\x02\x0b", "4.7k"},      // Ctrl-K
      {"4.7k 220\x17", "4.7k "},                // Ctrl-W
      {"4.7\x0c"
       "k",
       "4.7k"},                                    // Ctrl-L keeps the line
      {"4.7\x07\x16\x1c\x1b[1;5C\x1bxk", "4.7k"},  // ignored keys
      {"\t4.7k", "        4.7k"},                  // Tab
      {"ab\x02\t", "a       b"},                   // Tab at the cursor
      {"4.7k" + right + down + up, "4.7k"},        // no history
      {"4.k7\x14", "4.7k"},                        // Ctrl-T at the end
      {"47.k" + left + left + "\x14", "4.7k"},     // Ctrl-T in the middle
      {"4.7k\x15\x1f", "4.7k"},                    // Ctrl-_ takes back the Ctrl-U
      {"4.7k\x7f\x7f\x18\x15", "4.7"},             // and so does Ctrl-X Ctrl-U
      {"4.7k\x15M\x15\x19\x1by", "4.7k"},          // Alt-y after Ctrl-Y
      {"4.7 1k\x1bt", "4.1k 7"},                   // Alt-t
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.keys));
    Started s;
    const std::string drawn = s.answer(c.keys + "\r");
    EXPECT_NE(drawn.find(answer_to(c.line)), std::string::npos) << visible(drawn);
    // The prompt row shows the line as it ended, and the next prompt follows the answer.
    const EmulatedScreen& screen = s.session.screen();
    std::size_t row = 0;
    while (row < 24 && screen.row(row).rfind(std::string(prompt), 0) != 0) {
      ++row;
    }
    std::string expected_row = std::string(prompt) + c.line;
    expected_row.erase(expected_row.find_last_not_of(' ') + 1);
    EXPECT_EQ(screen.row(row), expected_row);
    const support::ScreenModel& model = s.session.model();
    EXPECT_TRUE(model.unexpected().empty()) << model.unexpected().front();
  }
}

TEST(Terminal, KeysTypedAheadWaitForTheirTurn) {
  Started s;
  s.session.type("4.7k\r220\r\r");  // in one go, as a paste
  s.expect_clean_end();
  s.session.read_rest();
  const std::string& received = s.session.received();
  EXPECT_EQ(received.substr(received.find(prompt)),
            echo("4.7k") + answer_to("4.7k") + echo("220") + answer_to("220") + echo(""))
      << visible(received);
}

TEST(Terminal, APastedEmptyLineEndsTheDialogueAndWhatFollowsIsNotAnswered) {
  Started s;
  s.session.type("4.7k\r\r220\r");
  s.expect_clean_end();
  s.session.read_rest();
  const std::string& received = s.session.received();
  EXPECT_EQ(received.substr(received.find(prompt)), echo("4.7k") + answer_to("4.7k") + echo(""))
      << visible(received);
}

// A shell at its prompt, given "\r" and a command in one write, runs the command: the keys after
// the line that ends the dialogue were never the program's, and the terminal keeps them for
// whoever reads next.
TEST(Terminal, KeysTypedAfterTheLastLineStayForTheNextReader) {
  for (const std::string& last_line : {std::string("\r"), std::string("4.7k\r\r")}) {
    SCOPED_TRACE(visible(last_line));
    Started s;
    s.session.type(last_line + "echo X\r");
    s.expect_clean_end();
    EXPECT_EQ(visible(s.session.left_for_next_reader()), visible("echo X\r"));
  }
}

// Ctrl-D on an empty line ends the input, and leaves the keys after it likewise.
TEST(Terminal, KeysAfterTheEndOfInputStayForTheNextReader) {
  Started s;
  s.session.type(std::string("\x04") + up + "echo Y\r");
  s.expect_clean_end();
  EXPECT_EQ(visible(s.session.left_for_next_reader()), visible(up + "echo Y\r"));
}

// A paste of a line of 2 MiB after the prompt is taken whole and answered as the same line
// piped in, and the screen keeps it above the answer; drawn from the whole line again for each
// part of it that arrived, it once took 25 s and 290 MiB.
TEST(Terminal, LongPasteIsTakenInTimeAndMemoryThatFollowTheLine) {
  constexpr std::size_t size = std::size_t{2} << 20;
  const std::string line = std::string(size - 3, '0') + "4.7";
  constexpr std::chrono::seconds deadline{20};
  Started s;
  const std::size_t from = s.session.received().size();
  ASSERT_TRUE(s.session.paste(line + "\r", deadline));
  ASSERT_TRUE(s.session.wait_for("Closest E24", deadline));
  ASSERT_TRUE(s.session.wait_for(prompt));
  s.session.type("\r");
  const std::optional<JobState> state = s.session.wait_for_job();
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->kind, JobState::exited);
  const std::string drawn = s.session.received().substr(from);
  std::string shown(1, '\r');  // the finished line written out whole, then its answer
  shown += echo(line);
  shown += answer_to(line);
  EXPECT_NE(drawn.find(shown), std::string::npos);
#if !defined(__SANITIZE_ADDRESS__)  // whose shadow memory and quarantine would count too
  EXPECT_LT(state->peak_memory, 64L << 10) << "KiB";
#endif
}

// A paste the terminal marks is read in blocks, not a byte at a time: its lines are answered one
// by one however the blocks cut them, and what it holds after the line that ends the dialogue is
// read and dropped, so that no part of it reaches the shell, which would run it as typed.
TEST(Terminal, MarkedPasteIsAnsweredLineByLineAndItsRestIsDropped) {
  const std::string long_entry = std::string(10000, '0') + "4.7";
  std::string rest;
  for (int i = 0; i < 2000; ++i) {
    rest += "echo PASTED\r";  // several blocks of it
  }
  Started s;
  ASSERT_TRUE(s.session.paste("\x1b[200~" + long_entry + "\r220\r\r" + rest + "\x1b[201~"));
  s.expect_clean_end();
  const std::string& received = s.session.received();
  const std::size_t first = received.find(answer_to(long_entry));
  ASSERT_NE(first, std::string::npos) << visible(received.substr(received.size() - 300));
  EXPECT_EQ(received.substr(first),
            answer_to(long_entry) + echo("220") + answer_to("220") + echo(""))
      << visible(received.substr(first));
  EXPECT_EQ(visible(s.session.left_for_next_reader()), "");
}

TEST(Terminal, TabsOnlyEndTheDialogue) {
  Started s;
  s.session.type("\t\t\r");
  s.expect_clean_end();
  s.session.read_rest();
  EXPECT_EQ(s.session.screen().row(4), std::string(prompt).substr(0, prompt.size() - 1));
}

TEST(Terminal, HistoryRecallsEarlierLines) {
  Started s;
  s.answer("4.7k\r");
  s.answer("220\r");
  EXPECT_NE(s.answer(up + up + "\r").find(answer_to("4.7k")), std::string::npos);
  // The newest line is 4.7k again; Down past it gives back what was being typed.
  EXPECT_NE(s.answer("1" + up + up + down + down + "5\r").find(answer_to("15")), std::string::npos);
  EXPECT_NE(s.answer("\x10\x10\x10\x0e\r").find(answer_to("4.7k")), std::string::npos);
  // Alt-< recalls the first line of the run; Alt-> comes back to the line being typed.
  EXPECT_NE(s.answer("22\x1b<\r").find(answer_to("4.7k")), std::string::npos);
  EXPECT_NE(s.answer("1\x1b<\x1b>5\r").find(answer_to("15")), std::string::npos);
  s.session.type("\r");
  s.expect_clean_end();
}

// The prompt row while the screen settles, read for two seconds at most.
std::string settled_row(PtySession& session, std::size_t row, std::string_view expected) {
  for (int wait = 0; wait < 40 && session.screen().row(row) != expected; ++wait) {
    static_cast<void>(session.wait_for("\x01", std::chrono::milliseconds(50)));
  }
  return session.screen().row(row);
}

TEST(Terminal, CtrlRSearchesTheHistoryInPlaceOfThePrompt) {
  Started s;
  s.answer("4.7k\r");
  s.answer("220\r");
  const EmulatedScreen& screen = s.session.screen();
  const std::size_t row = screen.cursor_row();
  s.session.type(
      "\x12"
      "4.");
  EXPECT_EQ(settled_row(s.session, row, "(reverse-i-search)`4.': 4.7k"),
            "(reverse-i-search)`4.': 4.7k");
  EXPECT_EQ(screen.cursor_column(), std::string_view("(reverse-i-search)`4.': ").size());
  // Enter ends the line with the line found, shown after the prompt.
  // (The row is drawn again after the prompt, so the answer is awaited rather than the prompt.)
  s.session.type("\r");
  ASSERT_TRUE(s.session.wait_for(answer_to("4.7k") + std::string(prompt)));
  EXPECT_EQ(screen.row(row), std::string(prompt) + "4.7k");

  // Ctrl-G goes back to the line as it was before the search.
  const std::size_t next_row = screen.cursor_row();
  s.session.type(
      "12\x12"
      "22");
  EXPECT_EQ(settled_row(s.session, next_row, "(reverse-i-search)`22': 220"),
            "(reverse-i-search)`22': 220");
  s.session.type("\x07");
  EXPECT_EQ(settled_row(s.session, next_row, std::string(prompt) + "12"),
            std::string(prompt) + "12");
  s.session.type("\r");
  ASSERT_TRUE(s.session.wait_for(answer_to("12") + std::string(prompt)));

  // So does Escape alone, once no key has followed it for a moment; an escape sequence typed
  // meanwhile is a key of its own (Left ends the search and moves).
  const std::size_t third_row = screen.cursor_row();
  s.session.type(
      "9\x12"
      "22");
  EXPECT_EQ(settled_row(s.session, third_row, "(reverse-i-search)`22': 220"),
            "(reverse-i-search)`22': 220");
  s.session.type("\x1b");
  EXPECT_EQ(settled_row(s.session, third_row, std::string(prompt) + "9"),
            std::string(prompt) + "9");
  s.session.type(
      "\x12"
      "22" +
      left + "1");
  EXPECT_EQ(settled_row(s.session, third_row, std::string(prompt) + "1220"),
            std::string(prompt) + "1220");
  s.session.type("\r");
  ASSERT_TRUE(s.session.wait_for(answer_to("1220") + std::string(prompt)));
  const support::ScreenModel& model = s.session.model();
  EXPECT_TRUE(model.unexpected().empty()) << model.unexpected().front();
  s.session.type("\r");
  s.expect_clean_end();
}

// Ctrl-S is the terminal's own stop key unless raw mode turns its flow control off: the search
// forward is drawn, and the program goes on.
TEST(Terminal, CtrlSSearchesForwardAndNeverStopsTheTerminal) {
  Started s;
  EXPECT_EQ(s.session.settings().c_iflag & IXON, 0U) << "flow control is off in raw mode";
  s.answer("4.7k\r");
  s.answer("220\r");
  const std::size_t row = s.session.screen().cursor_row();
  s.session.type(
      "\x1b<\x13"
      "22");
  EXPECT_EQ(settled_row(s.session, row, "(i-search)`22': 220"), "(i-search)`22': 220");
  s.session.type("\r");
  ASSERT_TRUE(s.session.wait_for(answer_to("220") + std::string(prompt)));
  s.session.type("\r");
  s.expect_clean_end();
}

TEST(Terminal, SearchWithOutputToAFileGivesPromptAndFinalLineOnly) {
  Started s(PtyOptions{.output_to_file = true});
  s.session.type("4.7k\r");
  ASSERT_TRUE(s.session.wait_for(prompt));
  s.session.type(
      "\x12"
      "4.\r");
  ASSERT_TRUE(s.session.wait_for(prompt));
  s.session.type("\r");
  s.expect_clean_end();
  EXPECT_EQ(s.session.output_file(), banner() + echo("4.7k") + answer_to("4.7k") + echo("4.7k") +
                                         answer_to("4.7k") + echo(""));
}

TEST(Terminal, CtrlDOnAnEmptyLineEndsTheDialogue) {
  Started s;
  s.session.type("4\x7f\x04");  // empty again after the Backspace
  s.expect_clean_end();
  s.session.read_rest();
  const std::string& received = s.session.received();
  EXPECT_EQ(received.substr(received.size() - prompt.size() - 2), echo("")) << visible(received);
}

TEST(Terminal, CtrlDOnALineDeletesUnderTheCursor) {
  Started s;
  EXPECT_NE(s.answer("4.7k\x04\x01\x04\r").find(answer_to(".7k")), std::string::npos);
  s.session.type("\r");
  s.expect_clean_end();
}

TEST(Terminal, CtrlCEndsByTheInterruptSignalWithTheTerminalRestored) {
  Started s;
  s.session.type("4.7\x03");
  const std::optional<JobState> state = s.session.wait_for_job();
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->kind, JobState::killed);
  EXPECT_EQ(state->code, SIGINT);
  EXPECT_TRUE(same_settings(s.session.settings(), s.before));
  s.session.read_rest();
  const std::string& received = s.session.received();
  EXPECT_EQ(received.substr(received.rfind(prompt)), echo("4.7")) << visible(received);
}

// Every signal whose default action ends the process, sent while a line is typed: the terminal
// gets its settings back and a line end after the line, and the process ends by that signal.
TEST(Terminal, TerminatingSignalsRestoreTheTerminal) {
  for (const int signal :
       {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
        SIGXCPU, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
    SCOPED_TRACE(strsignal(signal));
    Started s;
    s.session.type("4.7");
    ASSERT_TRUE(s.session.wait_for("4.7"));
    s.session.send_signal(signal);
    const std::optional<JobState> state = s.session.wait_for_job();
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->kind, JobState::killed);
    EXPECT_EQ(state->code, signal);
    EXPECT_TRUE(same_settings(s.session.settings(), s.before));
    s.session.read_rest();
    const std::string& received = s.session.received();
    EXPECT_EQ(received.substr(received.rfind(prompt)), echo("4.7")) << visible(received);
    EXPECT_TRUE(editing_modes_left_off(s.session.received_with_marks()));
  }
}

TEST(Terminal, CtrlZStopsWithTheTerminalRestoredAndResumesWithTheLine) {
  Started s;
  s.session.type("4.7\x1a");
  std::optional<JobState> state = s.session.wait_for_job();
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->kind, JobState::stopped);
  EXPECT_EQ(state->code, SIGTSTP);
  EXPECT_TRUE(same_settings(s.session.settings(), s.before));
  s.session.read_rest();
  EXPECT_TRUE(editing_modes_left_off(s.session.received_with_marks()));

  s.session.send_signal(SIGCONT);
  state = s.session.wait_for_job();
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->kind, JobState::continued);
  ASSERT_TRUE(s.session.wait_for(std::string("\r") + std::string(prompt) + "4.7"));
  EXPECT_EQ(s.session.settings().c_lflag & ECHO, 0U) << "raw mode is back";
  EXPECT_FALSE(editing_modes_left_off(s.session.received_with_marks())) << "and the marking";
  const std::string answered = s.answer("k\r");
  EXPECT_NE(answered.find(answer_to("4.7k")), std::string::npos) << visible(answered);

  // A stop signal from elsewhere, while waiting for keys, does the same.
  s.session.type("22");
  ASSERT_TRUE(s.session.wait_for("22"));
  s.session.send_signal(SIGTSTP);
  state = s.session.wait_for_job();
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->kind, JobState::stopped);
  EXPECT_TRUE(same_settings(s.session.settings(), s.before));
  s.session.send_signal(SIGCONT);
  state = s.session.wait_for_job();
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->kind, JobState::continued);
  ASSERT_TRUE(s.session.wait_for(std::string("\r") + std::string(prompt) + "22"));
  EXPECT_NE(s.answer("0\r").find(answer_to("220")), std::string::npos);
  s.session.type("\r");
  s.expect_clean_end();
}

// A row of a line wider than the screen as it is drawn: the marks of hidden text, '<' in its
// first column and '>' in its last, in place of the characters there.
std::string marked(std::string_view text, bool hidden_left, bool hidden_right = false) {
  std::string row(text);
  if (hidden_left) {
    row.front() = '<';
  }
  if (hidden_right) {
    row.back() = '>';
  }
  return row;
}

// A row drawn again from its first column.
std::string redrawn_row(std::string_view text) {
  std::string bytes(1, '\r');
  bytes.append(text);
  return bytes;
}

TEST(Terminal, LongLineScrollsAndFollowsTheWidth) {
  Started s(PtyOptions{.width = 30});
  const std::string digits = "1234567890123456789012345.5";
  const std::string all = std::string(prompt) + digits;  // 42 columns
  s.session.type(digits);
  ASSERT_TRUE(s.session.wait_for(".5"));
  const EmulatedScreen& screen = s.session.screen();
  const std::size_t row = screen.cursor_row();  // below the banner, which wrapped
  // The row shows the last 28 columns and the cursor after them, left of the last column.
  EXPECT_EQ(screen.row(row), marked(all.substr(14), true));
  EXPECT_EQ(screen.cursor_column(), 28U);

  // A re-wrapping terminal would have spread those 28 columns over two rows of 20, the cursor on
  // the second; libvterm cuts rows, as xterm does. The editor asks where the cursor is, and the
  // answer (column 19, not 8) says the row was cut: it is drawn where it is, and the banner row
  // above it stays.
  const std::string banner_row = screen.row(row - 1);
  s.session.resize(20, 24);
  ASSERT_TRUE(s.session.wait_for("\x1b[6n"));
  ASSERT_TRUE(s.session.wait_for("\x1b[J" + marked(all.substr(24), true)));  // 18 columns, cursor
  // cppcheck-suppress knownConditionTrueFalse ; the session redraws the screen between the reads
  EXPECT_EQ(screen.cursor_row(), row);
  EXPECT_EQ(screen.row(row), marked(all.substr(24), true));
  EXPECT_EQ(screen.row(row - 1), banner_row.substr(0, 20));
  s.session.type(home);  // jumps back by half a row, so some text stays left of the cursor
  // The row from its second column on: the first keeps its mark.
  const std::string after_home = marked(all.substr(6, 20), true, true);
  ASSERT_TRUE(s.session.wait_for(after_home.substr(1)));
  EXPECT_EQ(screen.row(row), after_home);
  EXPECT_EQ(screen.cursor_column(), 9U);
  // cppcheck-suppress knownConditionTrueFalse ; the session redraws the screen between the reads
  EXPECT_EQ(screen.cursor_row(), row);

  s.session.type(end + "\r");
  ASSERT_TRUE(s.session.wait_for("Value must be"));  // 1.2e25 is out of range
  // After Enter the whole line is written out, wrapped by the terminal.
  EXPECT_EQ(screen.row(row) + screen.row(row + 1) + screen.row(row + 2), all);
  const support::ScreenModel& model = s.session.model();
  EXPECT_TRUE(model.unexpected().empty()) << model.unexpected().front();
}

// The line the narrowing tests type at 30 columns, which wraps onto a second row at 20.
constexpr std::string_view narrowed_digits = "1234567890123456789012345.5";

// The cursor's row, and the row above it, before the window narrowed.
struct BeforeNarrowing {
  std::size_t row = 0;
  std::string row_above;
};

// The question the program asks after a resize: where the cursor is, and how wide the screen is
// (the cursor's column once moved as far right as it goes, and then put back).
constexpr std::string_view position_and_width_question = "\x1b[6n\0337\x1b[999C\x1b[6n\0338";

// Types narrowed_digits, then narrows the window to 20 columns and waits until the program asks
// its question (the session answers no query by itself).
void type_then_narrow(Started& s, BeforeNarrowing& before) {
  s.session.type(narrowed_digits);
  ASSERT_TRUE(s.session.wait_for(".5"));
  const EmulatedScreen& screen = s.session.screen();
  before.row = screen.cursor_row();
  before.row_above = screen.row(before.row - 1);
  s.session.resize(20, 24);
  ASSERT_TRUE(s.session.wait_for(position_and_width_question));
}

// A terminal that does not answer where the cursor is holds the drawing up only briefly; the row
// is then drawn where the cursor is, and nothing above it is erased. Such a terminal is then
// asked only where a narrowing needs the cursor's place: a widening is drawn at once.
TEST(Terminal, NarrowingWithoutAnAnswerDrawsTheRowWhereItIs) {
  Started s(PtyOptions{.width = 30, .answers_queries = false});
  const std::string all = std::string(prompt) + std::string(narrowed_digits);
  BeforeNarrowing before;
  ASSERT_NO_FATAL_FAILURE(type_then_narrow(s, before));
  const std::size_t row = before.row;
  const std::string& banner_row = before.row_above;
  const EmulatedScreen& screen = s.session.screen();
  ASSERT_TRUE(s.session.wait_for(marked(all.substr(24), true)));
  // cppcheck-suppress knownConditionTrueFalse ; the session redraws the screen between the reads
  EXPECT_EQ(screen.cursor_row(), row);
  EXPECT_EQ(screen.row(row), marked(all.substr(24), true));
  EXPECT_EQ(screen.row(row - 1), banner_row.substr(0, 20));

  const std::size_t widened = s.session.received().size();
  s.session.resize(50, 24);
  ASSERT_TRUE(s.session.wait_for(redrawn_row(all)));
  EXPECT_EQ(s.session.received().find("\x1b[6n", widened), std::string::npos);
  EXPECT_EQ(screen.row(row), all);
  s.session.resize(20, 24);
  ASSERT_TRUE(s.session.wait_for("\x1b[6n"));
  s.session.type("\r");
  ASSERT_TRUE(s.session.wait_for("Value must be"));
}

// The cursor where the emulated screen has it, then the last column of a screen width wide: the
// terminal's two answers to the question the program asks after a resize.
void answer_position_and_width(Started& s, std::size_t width) {
  const EmulatedScreen& screen = s.session.screen();
  const std::string row = std::to_string(screen.cursor_row() + 1);
  s.session.type("\x1b[" + row + ";" + std::to_string(screen.cursor_column() + 1) + "R\x1b[" + row +
                 ";" + std::to_string(width) + "R");
}

// tmux re-wraps its rows at each resize but tells the system of a new width as much as a
// quarter of a second later. After a resize the program asks the terminal where the cursor is
// and how wide the screen is, and draws for the width the terminal answers.
TEST(Terminal, AfterAResizeTheTerminalsAnswerGivesTheWidth) {
  Started s(PtyOptions{.width = 30, .answers_queries = false});
  const std::string all = std::string(prompt) + std::string(narrowed_digits);
  BeforeNarrowing before;
  ASSERT_NO_FATAL_FAILURE(type_then_narrow(s, before));
  answer_position_and_width(s, 15);  // narrower than the system says
  const EmulatedScreen& screen = s.session.screen();
  const std::string shown = marked(all.substr(all.size() - 13), true);  // and the cursor, in 15
  ASSERT_TRUE(s.session.wait_for("\x1b[J" + shown)) << visible(s.session.received());
  EXPECT_EQ(screen.row(before.row), shown);
  EXPECT_EQ(screen.cursor_column(), 13U);
  s.session.type("\r");
  ASSERT_TRUE(s.session.wait_for("Value must be"));
}

// For a while after a resize the screen may narrow again with no word to the system: each
// drawing waits for the terminal's answer, and an answer of another width is a resize.
TEST(Terminal, ForAWhileAfterAResizeEachDrawingAsksFirst) {
  Started s(PtyOptions{.width = 30, .answers_queries = false});
  const std::string all = std::string(prompt) + std::string(narrowed_digits);
  BeforeNarrowing before;
  ASSERT_NO_FATAL_FAILURE(type_then_narrow(s, before));
  answer_position_and_width(s, 20);
  ASSERT_TRUE(s.session.wait_for("\x1b[J" + marked(all.substr(24), true)));
  const EmulatedScreen& screen = s.session.screen();
  s.session.type("x");
  ASSERT_TRUE(s.session.wait_for(position_and_width_question)) << visible(s.session.received());
  EXPECT_EQ(screen.row(before.row), marked(all.substr(24), true))
      << "x is not drawn before the answer";
  answer_position_and_width(s, 16);
  const std::string typed = all + "x";
  const std::string shown = marked(typed.substr(typed.size() - 14), true);  // the cursor after
  ASSERT_TRUE(s.session.wait_for("\x1b[J" + shown)) << visible(s.session.received());
  EXPECT_EQ(screen.row(before.row), shown);
  EXPECT_EQ(screen.cursor_column(), 14U);
  s.session.type("\r");
  ASSERT_TRUE(s.session.wait_for("Don't understand"));
}

// Keys that go on coming while the terminal does not answer, never a pause as long as the wait
// for the answer between them, do not hold the drawing up: the wait counts from the question,
// and the keys show while they are still being typed.
TEST(Terminal, KeysTypedWhileAnAnswerIsAwaitedDoNotHoldTheDrawingUp) {
  Started s(PtyOptions{.width = 30, .answers_queries = false});
  s.session.type("1234567890123456789012345");
  ASSERT_TRUE(s.session.wait_for("12345"));
  s.session.resize(20, 24);
  ASSERT_TRUE(s.session.wait_for("\x1b[6n"));
  const std::size_t asked = s.session.received().size();
  // A key every 100 ms for two seconds; the program's drawings are read meanwhile.
  const std::string keys = "abcdefghijklmnopqrst";
  for (const char key : keys) {
    s.session.type(std::string(1, key));
    static_cast<void>(s.session.wait_for("\x01", std::chrono::milliseconds(100)));
  }
  // Typed a second after the question, with a second more to be drawn in.
  EXPECT_NE(s.session.received().find('k', asked), std::string::npos)
      << visible(s.session.received().substr(asked));
  s.session.type("\r");
  ASSERT_TRUE(s.session.wait_for("Don't understand"));
}

// Over ssh the terminal's answers are a round trip away: the dialogue may end (an empty line,
// Ctrl-D, Ctrl-C, a signal) after a resize made the program ask, before they come. They are
// awaited a moment and taken all the same, not left for the shell, which would read ";20R" as
// typed; the keys typed after them stay for it. Answers come with the key that ends the dialogue,
// or a moment after it or after the signal.
TEST(Terminal, AnswersOnTheirWayWhenTheDialogueEndsAreTaken) {
  struct Case {
    std::string last_key;  // or else
    int signal = 0;
    JobState::Kind end = JobState::exited;
    int code = 0;
  };
  const Case cases[] = {
      {"\r", 0, JobState::exited, 0},         {"\x04", 0, JobState::exited, 0},
      {"\x03", 0, JobState::killed, SIGINT},  {"", SIGTERM, JobState::killed, SIGTERM},
      {"", SIGHUP, JobState::killed, SIGHUP},
  };
  for (const Case& c : cases) {
    for (const auto round_trip : {std::chrono::milliseconds(0), std::chrono::milliseconds(60)}) {
      if (c.signal != 0 && round_trip.count() == 0) {
        continue;  // answers before the signal are the line's
      }
      SCOPED_TRACE((c.signal != 0 ? "signal " + std::to_string(c.signal) : visible(c.last_key)) +
                   " then answers after " + std::to_string(round_trip.count()) + " ms");
      Started s(PtyOptions{.width = 30, .answers_queries = false});
      s.session.resize(20, 24);
      ASSERT_TRUE(s.session.wait_for(position_and_width_question));
      const EmulatedScreen& screen = s.session.screen();
      // The cursor where the screen has it, then in the last of 20 columns.
      const std::string row = std::to_string(screen.cursor_row() + 1);
      std::string answers = "\x1b[";
      answers.append(row).append(";").append(std::to_string(screen.cursor_column() + 1));
      answers.append("R\x1b[").append(row).append(";20R");
      if (round_trip.count() == 0) {
        s.session.type(c.last_key + answers + "echo X\r");
      } else {
        if (c.signal != 0) {
          s.session.send_signal(c.signal);
        } else {
          s.session.type(c.last_key);
        }
        std::this_thread::sleep_for(round_trip);
        s.session.type(answers + "echo X\r");
      }
      const std::optional<JobState> state = s.session.wait_for_job();
      ASSERT_TRUE(state.has_value());
      EXPECT_EQ(state->kind, c.end);
      EXPECT_EQ(state->code, c.code);
      EXPECT_TRUE(same_settings(s.session.settings(), s.before));
      EXPECT_EQ(visible(s.session.left_for_next_reader()), visible("echo X\r"));
    }
  }
}

// Reads until the screen's cursor row shows text with the cursor in column, or for two seconds.
bool settles(PtySession& session, const std::string& text, std::size_t column) {
  const EmulatedScreen& screen = session.screen();
  for (int wait = 0; wait < 40; ++wait) {
    if (screen.row(screen.cursor_row()) == text && screen.cursor_column() == column) {
      return true;
    }
    static_cast<void>(session.wait_for("\x01", std::chrono::milliseconds(50)));
  }
  return false;
}

// A key drawn for 100 columns reaches the screen after it narrowed to 40, and the screen wraps
// that drawing into rows below the line's: they are all cleared, and the banner above stays.
TEST(Terminal, NarrowingWhileTypingLeavesNoStaleRows) {
  Started s(PtyOptions{.width = 200});
  std::string digits;
  for (int k = 0; k < 15; ++k) {
    digits += "1234567890";
  }
  s.session.type(digits);
  const EmulatedScreen& screen = s.session.screen();
  ASSERT_TRUE(settles(s.session, std::string(prompt) + digits, prompt.size() + digits.size()));
  const std::size_t row = screen.cursor_row();
  std::vector<std::string> banner_rows;
  for (std::size_t r = 0; r < row; ++r) {
    banner_rows.push_back(screen.row(r));
  }
  s.session.resize(100, 24);
  ASSERT_TRUE(s.session.wait_for("\x1b[J"));
  s.session.type("x");
  // Not read meanwhile, so that its drawing, made for 100 columns, meets a screen of 40.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  s.session.resize(40, 24);
  s.session.type("x");
  const std::string all = std::string(prompt) + digits + "xx";
  ASSERT_TRUE(settles(s.session, marked(all.substr(all.size() - 38), true), 38))
      << visible(s.session.received());
  // cppcheck-suppress knownConditionTrueFalse ; the session redraws the screen between the reads
  EXPECT_EQ(screen.cursor_row(), row);
  for (std::size_t r = 0; r < row; ++r) {
    std::string cut = banner_rows[r].substr(0, 40);
    cut.erase(cut.find_last_not_of(' ') + 1);
    EXPECT_EQ(screen.row(r), cut) << "row " << r;
  }
  for (std::size_t r = row + 1; r < 24; ++r) {
    EXPECT_EQ(screen.row(r), "") << "row " << r;
  }
  s.session.type("\r");
  ASSERT_TRUE(s.session.wait_for("Don't understand"));
}

// With no width from the system the program asks the terminal, which stops the cursor in its
// last column; a terminal that does not answer leaves it at 80 columns after a short wait.
TEST(Terminal, UnknownWidthIsAskedOfTheTerminal) {
  const std::string digits = "123456789012345678901234567890123456789012345.5";
  const std::string all = std::string(prompt) + digits;  // 62 columns
  {
    Started s(PtyOptions{.width = 50, .size_unknown = true});
    EXPECT_NE(s.session.received().find("\x1b[999C\x1b[6n"), std::string::npos);
    const std::size_t row = s.session.screen().cursor_row();
    s.session.type(digits);
    ASSERT_TRUE(settles(s.session, marked(all.substr(all.size() - 48), true), 48))
        << visible(s.session.received());
    EXPECT_EQ(s.session.screen().cursor_row(), row);
    EXPECT_EQ(s.session.screen().row(row + 1), "");
  }
  {
    Started s(PtyOptions{.width = 50, .answers_queries = false, .size_unknown = true});
    const std::string answered = s.answer("4.7k\r");
    EXPECT_NE(answered.find(answer_to("4.7k")), std::string::npos) << visible(answered);
    s.session.type("\r");
    s.expect_clean_end();
  }
}

// One or two columns: the character before the cursor shows, the last one typed at the end.
TEST(Terminal, NarrowScreensShowTheCharacterBeforeTheCursor) {
  struct Case {
    unsigned short width;
    std::string keys;
    std::string row;
    std::size_t column;
  };
  const Case cases[] = {
      {2, "4.7k", "k", 1},
      {2, "4.7k" + left, "7k", 1},
      {1, "4.7k", "k", 0},
      {1, "4.7k" + left + left, "7", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.keys) + " at " + std::to_string(c.width));
    PtySession session(PtyOptions{.width = c.width});
    // The prompt never shows whole here: at most its last characters.
    ASSERT_TRUE(session.wait_for(banner())) << visible(session.received());
    session.type(c.keys);
    EXPECT_TRUE(settles(session, c.row, c.column))
        << visible(session.screen().row(session.screen().cursor_row()));
    session.type("\r");
    EXPECT_TRUE(session.wait_for("Closest E24")) << visible(session.received());
  }
}

// Wide characters and combining marks, as a terminal emulator shows them: a wide character is two
// columns and one step, a mark goes with the character before it.
TEST(Terminal, WideCharactersAndMarksOnAnEmulatedScreen) {
  Started s(PtyOptions{.locale = "C.UTF-8"});
  const EmulatedScreen& screen = s.session.screen();
  const std::size_t row = screen.cursor_row();
  s.session.type(
      "1k\xe6\xbc\xa2\xe5\xad\x97"
      "ab" +
      left + left + left + "Z");
  const std::string shown = std::string(prompt) +
                            "1k\xe6\xbc\xa2Z\xe5\xad\x97"
                            "ab";
  // Reads until the screen settles, or for two seconds at most.
  for (int wait = 0; wait < 40 && (screen.row(row) != shown || screen.cursor_column() != 20);
       ++wait) {
    static_cast<void>(s.session.wait_for("\x01", std::chrono::milliseconds(50)));
  }
  EXPECT_EQ(screen.row(row), shown);
  EXPECT_EQ(screen.cursor_column(), prompt.size() + 5);  // after 1, k, the wide one and Z
  const std::string keys = std::string("\x05\x15") + "a" + "e\xcc\x81" + "b" + left + "\x7f\r";
  EXPECT_NE(s.answer(keys).find("Don't understand"), std::string::npos);
  EXPECT_EQ(screen.row(row), std::string(prompt) + "ab");  // the accent went with its e
  s.session.type("\r");
  s.expect_clean_end();
}

TEST(Terminal, Utf8CharacterIsOneBackspaceOnlyInAUtf8Locale) {
  {
    Started s(PtyOptions{.locale = "C.UTF-8"});
    EXPECT_NE(s.answer("\xc3\xa9\x7f"
                       "4.7k\r")
                  .find(answer_to("4.7k")),
              std::string::npos);
  }
  {
    Started s(PtyOptions{.locale = "C"});
    EXPECT_NE(s.answer("\xc3\xa9\x7f"
                       "4.7k\r")
                  .find(answer_to("\xc3"
                                  "4.7k")),
              std::string::npos);
  }
}

TEST(Terminal, OutputToAFileGetsPromptLineAndLineEndOnly) {
  Started s(PtyOptions{.output_to_file = true});
  s.session.type(
      "4.8x\x7f"
      "k" +
      left + left + "\x04\r");
  ASSERT_TRUE(s.session.wait_for(prompt));  // the editing is drawn on the terminal
  s.session.type("22" + up + up +
                 "\x15"
                 "220\r");
  ASSERT_TRUE(s.session.wait_for(prompt));
  s.session.type("\r");
  s.expect_clean_end();
  EXPECT_EQ(s.session.output_file(),
            banner() + echo("4.k") + answer_to("4.k") + echo("220") + answer_to("220") + echo(""));
}

// The row the prompt of the line just answered is on: the last one that starts with it above
// the cursor's.
std::size_t prompt_row(const EmulatedScreen& screen) {
  std::size_t row = screen.cursor_row();
  while (row > 0 && screen.row(--row).rfind(std::string(prompt), 0) != 0) {
  }
  return row;
}

// A typed byte that the terminal would read as a control reaches it only as a stand-in of one
// column, in a Latin-1 terminal (which takes 0x9B as CSI: here reverse video and a hidden
// cursor that would outlast the program) and in a UTF-8 one; the line keeps its bytes, and is
// answered as the same line piped in.
TEST(Terminal, ControlBytesTypedAreDrawnAsStandIns) {
  const std::string fffd = "\xef\xbf\xbd";
  struct Case {
    std::string locale;
    std::string typed;    // before Enter
    std::string shown;    // the line on the screen
    std::size_t columns;  // that it takes: one for each stand-in
  };
  const Case cases[] = {
      {"C",
       "4.7\x9b"
       "7m\x9b?25lk",
       "4.7?7m??25lk", 12},
      {"C.UTF-8",
       "4.7\xc2\x9b"
       "7m\x80k",
       "4.7" + fffd + "7m" + fffd + "k", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.typed) + " in " + c.locale);
    Started s(PtyOptions{.locale = c.locale});
    s.session.type(c.typed);
    ASSERT_TRUE(s.session.wait_for("k"));
    const EmulatedScreen& screen = s.session.screen();
    EXPECT_EQ(screen.row(screen.cursor_row()), std::string(prompt) + c.shown);
    EXPECT_EQ(screen.cursor_column(), prompt.size() + c.columns);
    const std::string answered = s.answer("\r");
    EXPECT_NE(answered.find(answer_to(c.typed)), std::string::npos) << visible(answered);
    const std::size_t row = prompt_row(screen);
    EXPECT_EQ(screen.row(row), std::string(prompt) + c.shown);
    EXPECT_FALSE(screen.reverse(row + 1, 0)) << "the answer is not in reverse video";
    s.session.type("\r");
    s.expect_clean_end();
    s.session.read_rest();
    const std::string& received = s.session.received();
    EXPECT_EQ(support::first_c1_or_malformed(received, c.locale != "C"), std::nullopt)
        << visible(received);
  }
}

// An escape sequence of any length, and a control string (a terminal's answer, or a paste's
// payload) up to its end, is dropped whole: nothing of it reaches the line or the screen, and
// the key typed after it acts as it always does.
// The case keys, the kill ring around a kill that removes nothing, a yank's own undo step, and
// control sequences that break their grammar, each as the program at a terminal answers them.
TEST(Terminal, CaseKeysKillsYanksAndBrokenSequences) {
  struct Case {
    std::string keys;  // typed before Enter
    std::string line;  // what the line became
  };
  const Case cases[] = {
      {"4.7k\x01\x1bu\x1bu", "4.7K"},  // Alt-u: 4, then 7k
      {"4.7K\x01\x1bl\x1bl", "4.7k"},  // Alt-l
      {"4.7K\x01\x1b"
       "c\x1b"
       "c",
       "4.7k"},  // Alt-c: 7 is the word's first character, K the rest
      {"ab \x17"
       "4.7k\x0b\x17\x19",
       "4.7k"},                                // an empty Ctrl-K joins no kills
      {"4.7k\x0b\x15x\x15\x19\x1by", "4.7k"},  // and loses none
      {"ab\x1b\x7f"
       "4.7k\x19\x1f",
       "4.7k"},  // undo takes back the yank alone
      {"4.7\x1b[-1;5Rk", "4.7k"},
      {"4.7\x1b[!1;5Rk", "4.7k"},
      {"4.7\x1b[1 ;5Rk", "4.7k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.keys));
    Started s;
    const std::string drawn = s.answer(c.keys + "\r");
    EXPECT_NE(drawn.find(answer_to(c.line)), std::string::npos) << visible(drawn);
    EXPECT_EQ(s.session.screen().row(prompt_row(s.session.screen())), std::string(prompt) + c.line);
  }
}

TEST(Terminal, LongSequencesAndControlStringsAreDroppedWhole) {
  const std::string st = "\x1b\\";
  const std::string dropped[] = {
      "\x1b[" + std::string(63, '1') + "~",
      "\x1b[5z",  // a final byte with no key
      "\x1b]0;title\x07",
      "\x1b]2;title" + st,
      "\x1bP1$r0m" + st,
      "\x1b_Gi=1;OK" + st,
      "\x1b^private" + st,
      "\x1bXanything" + st,
      "\x1b]2;cut short" + left + right,  // no ST: cut off by the next sequence
  };
  for (const std::string& sequence : dropped) {
    SCOPED_TRACE(visible(sequence));
    Started s;
    const std::string answered = s.answer("4.7" + sequence + "k\r");
    EXPECT_NE(answered.find(answer_to("4.7k")), std::string::npos) << visible(answered);
    EXPECT_EQ(s.session.screen().row(prompt_row(s.session.screen())), std::string(prompt) + "4.7k");
    s.session.type("\r");
    s.expect_clean_end();
  }
}

// Whether every LF in bytes ends its line as CR LF: one CR right before it, never two.
bool every_line_ends_with_one_carriage_return(std::string_view bytes) {
  for (std::size_t at = bytes.find('\n'); at != std::string_view::npos;
       at = bytes.find('\n', at + 1)) {
    if (at == 0 || bytes[at - 1] != '\r' || (at >= 2 && bytes[at - 2] == '\r')) {
      return false;
    }
  }
  return true;
}

// The terminal's output processing adds a CR before each LF unless it is in raw mode; whatever
// the mode, the bytes that reach the terminal end every line with exactly one CR.
TEST(Terminal, EveryLineReachesTheTerminalAsCrLf) {
  const std::string input = "4.7k\n220\n\n";
  struct Case {
    const char* name;
    PtyOptions options;
    std::vector<std::string> lines;  // typed, each after its prompt, unless the input is piped
  };
  const Case cases[] = {
      {"raw mode", PtyOptions{}, {"4.7k\r", "220\r", "\r"}},
      {"line mode", PtyOptions{.term = "dumb"}, {"4.7k\r", "220\r", "\r"}},
      {"input piped, output to the terminal", PtyOptions{.piped_input = input}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtySession session(c.options);
    for (const std::string& line : c.lines) {
      ASSERT_TRUE(session.wait_for(prompt)) << visible(session.received());
      session.type(line);
    }
    const std::optional<JobState> state = session.wait_for_job();
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->kind, JobState::exited);
    session.read_rest();
    const std::string& received = session.received();
    EXPECT_TRUE(every_line_ends_with_one_carriage_return(received)) << visible(received);
    EXPECT_EQ(received.substr(0, banner().size()), banner()) << visible(received);
    if (c.options.piped_input) {
      // The terminal shows the very transcript that a pipe gets.
      EXPECT_EQ(received, run_program(input).output) << visible(received);
    }
  }
}

// With TERM unset or naming a terminal that cannot move its cursor, the terminal reads the line
// in its own line mode (it echoes, Backspace erases), and the program writes no escape sequence
// and does not echo the line a second time.
TEST(Terminal, WithoutCursorControlTheTerminalKeepsItsLineMode) {
  const std::optional<std::string> terms[] = {std::nullopt, "", "dumb", "cons25", "emacs", "Dumb"};
  for (const std::optional<std::string>& term : terms) {
    SCOPED_TRACE(term ? "TERM=" + *term : "TERM unset");
    Started s(PtyOptions{.term = term}, Keys::line_mode);
    s.session.type("4.7x\x7fk\r");
    ASSERT_TRUE(s.session.wait_for(prompt));
    EXPECT_TRUE(same_settings(s.session.settings(), s.before));
    s.session.type("\r");
    s.expect_clean_end();
    s.session.read_rest();
    const std::string& received = s.session.received();
    EXPECT_EQ(received.find('\x1b'), std::string::npos) << visible(received);
    // Backspace is the terminal's own erase, which it echoes as BS, blank, BS.
    EXPECT_EQ(received,
              banner() + std::string(prompt) + "4.7x\b \bk\r\n" + answer_to("4.7k") + echo(""))
        << visible(received);
    EXPECT_EQ(s.session.screen().row(4), std::string(prompt) + "4.7k");
  }
}

// In line mode the ways out are those of raw mode: the end of input (Ctrl-D) ends as an empty
// entry does, once a line cut short by it has been answered; Ctrl-C ends by SIGINT.
TEST(Terminal, LineModeEndsAsRawModeDoes) {
  struct Case {
    std::string typed;  // before the key, and echoed by the terminal
    std::string key;
    std::string tail;  // what the terminal shows after the echo
    JobState end;
  };
  const Case cases[] = {
      {"", "\x04", "\r\n", {JobState::exited, 0}},
      {"4.7k", "\x04\x04", "\r\n" + answer_to("4.7k") + echo(""), {JobState::exited, 0}},
      {"4.7", "\x03", "^C", {JobState::killed, SIGINT}},  // the terminal echoes the key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.typed + c.key));
    Started s(PtyOptions{.term = "dumb"}, Keys::line_mode);
    // Ctrl-C makes the terminal drop echoes not yet shown, so the key waits for the echo.
    s.session.type(c.typed);
    ASSERT_TRUE(c.typed.empty() || s.session.wait_for(c.typed));
    s.session.type(c.key);
    const std::optional<JobState> state = s.session.wait_for_job();
    ASSERT_TRUE(state.has_value());
    EXPECT_EQ(state->kind, c.end.kind);
    EXPECT_EQ(state->code, c.end.code);
    EXPECT_TRUE(same_settings(s.session.settings(), s.before));
    s.session.read_rest();
    const std::string& received = s.session.received();
    EXPECT_EQ(received, banner() + std::string(prompt) + c.typed + c.tail) << visible(received);
  }
}

// Output to a file gets what piped input would give; the terminal shows the prompts, and its
// own echo, and still no escape sequence.
TEST(Terminal, LineModeWithOutputToAFile) {
  Started s(PtyOptions{.term = "dumb", .output_to_file = true}, Keys::line_mode);
  s.session.type("4.7x\x7fk\r");
  ASSERT_TRUE(s.session.wait_for(prompt));
  s.session.type("\x04");
  s.expect_clean_end();
  s.session.read_rest();
  EXPECT_EQ(s.session.output_file(), banner() + echo("4.7k") + answer_to("4.7k") + echo(""));
  EXPECT_EQ(s.session.received(), std::string(prompt) + "4.7x\b \bk\r\n" + echo(""))
      << visible(s.session.received());
}

// `tavrimel < /dev/tty > file`: standard input holds the terminal for reading only, so nothing
// can be drawn there. The terminal keeps its own line mode and echoes the keys, so the user sees
// them; the file gets the transcript that piped input would give.
TEST(Terminal, ReadOnlyTerminalWithOutputToAFileEchoesTheKeys) {
  PtySession session(PtyOptions{.output_to_file = true, .input_read_only = true});
  const termios before = session.initial_settings();
  // Waits until the file holds text, reading the terminal meanwhile, for five seconds at most.
  const auto file_holds = [&session](const std::string& text) {
    for (int wait = 0; wait < 100 && session.output_file().find(text) == std::string::npos;
         ++wait) {
      static_cast<void>(session.wait_for("\x01", std::chrono::milliseconds(50)));
    }
    return session.output_file().find(text) != std::string::npos;
  };
  ASSERT_TRUE(file_holds(banner() + std::string(prompt)));  // waiting for the first line
  EXPECT_TRUE(same_settings(session.settings(), before)) << "the terminal keeps its line mode";
  session.type("4.7x\x7fk\r");
  ASSERT_TRUE(session.wait_for("4.7x\b \bk\r\n")) << visible(session.received());
  ASSERT_TRUE(file_holds(echo("4.7k") + answer_to("4.7k") + std::string(prompt)));
  session.type("\r");
  const std::optional<JobState> state = session.wait_for_job();
  ASSERT_TRUE(state.has_value());
  EXPECT_EQ(state->kind, JobState::exited);
  EXPECT_EQ(state->code, 0);
  EXPECT_TRUE(same_settings(session.settings(), before));
  session.read_rest();
  EXPECT_EQ(visible(session.received()), visible("4.7x\b \bk\r\n\r\n"));
  EXPECT_EQ(session.output_file(), banner() + echo("4.7k") + answer_to("4.7k") + echo(""));
}

// `tavrimel | head`: once the reader of the output has gone, the program stops asking, at once
// and with the terminal as it was, whether it waits for keys in raw mode or in line mode.
TEST(Terminal, OutputReaderGoneEndsTheDialogue) {
  struct Case {
    const char* term;
    Keys keys;
    bool answered_first;  // a line is answered before the reader goes
  };
  const Case cases[] = {
      {"xterm", Keys::raw, false},
      {"xterm", Keys::raw, true},
      {"dumb", Keys::line_mode, false},
      {"dumb", Keys::line_mode, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + (c.answered_first ? ", after an answer" : ""));
    Started s(PtyOptions{.term = c.term, .output_to_pipe = true}, c.keys);
    ASSERT_TRUE(s.session.wait_for_output(banner() + std::string(prompt)));
    if (c.answered_first) {
      s.session.type("4.7k\r");
      ASSERT_TRUE(s.session.wait_for_output("4.7k\r\n" + answer_to("4.7k") + std::string(prompt)));
      ASSERT_TRUE(s.session.wait_for(prompt));
    }
    const std::size_t at_close = s.session.received().size();
    s.session.close_output();
    s.expect_clean_end();  // with no key typed
    s.session.read_rest();
    EXPECT_EQ(s.session.received().find(prompt, at_close), std::string::npos)
        << visible(s.session.received());
  }
}

// A signal that whoever started the program ignored (nohup, a script) stays ignored, from
// elsewhere and as a key: Ctrl-C and Ctrl-Z then do nothing and the line goes on.
TEST(Terminal, SignalsIgnoredAtTheStartStayIgnored) {
  struct Case {
    int signal;
    std::string key;  // the key that sends it, or empty: sent from elsewhere
  };
  const Case cases[] = {
      {SIGINT, "\x03"}, {SIGTSTP, "\x1a"}, {SIGINT, ""},  {SIGTERM, ""},
      {SIGHUP, ""},     {SIGTSTP, ""},     {SIGUSR1, ""}, {SIGALRM, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.key.empty() ? " sent" : " typed"));
    Started s(PtyOptions{.ignored_signals = {c.signal}});
    s.session.type("4.7");
    ASSERT_TRUE(s.session.wait_for("4.7"));
    const std::size_t drawn = s.session.received().size();
    if (c.key.empty()) {
      s.session.send_signal(c.signal);
    } else {
      s.session.type(c.key);
    }
    // Nothing happens: not even a redraw (read for a tenth of a second).
    static_cast<void>(s.session.wait_for("\x01", std::chrono::milliseconds(100)));
    EXPECT_EQ(visible(s.session.received().substr(drawn)), "");
    const std::string answered = s.answer("k\r");
    EXPECT_NE(answered.find(answer_to("4.7k")), std::string::npos) << visible(answered);
    EXPECT_EQ(s.session.settings().c_lflag & ECHO, 0U) << "still in raw mode";
    s.session.type("\r");
    s.expect_clean_end();  // the first change of state: it was never stopped
  }
}

}  // namespace
}  // namespace e2e
