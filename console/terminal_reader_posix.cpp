#include <algorithm>
#include <chrono>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

#include "console/line_drawing.h"
#include "console/line_editor.h"
#include "console/terminal.h"
#include "console/terminal_posix.h"
#include "console/terminal_reader.h"

namespace console {
namespace {

// The screen is drawn once this many bytes have been applied, or sooner when no byte is waiting,
// so that a long paste shows its progress without drawing the row for every byte.
constexpr std::size_t bytes_per_drawing = 4096;

// A paste the terminal marks is read in blocks of this size: a byte a time would cost a system
// call for every byte of it.
constexpr std::size_t paste_block = 4096;
// The rest of a paste comes at once; a terminal that sent no end mark is not waited for long.
constexpr std::chrono::milliseconds paste_end_timeout{100};

// A terminal answers at once; one that does not answer at all must not hold up the drawing.
constexpr std::chrono::milliseconds report_timeout{300};
// The width taken when neither the system nor the terminal tells it.
constexpr std::size_t fallback_width = 80;

// tmux re-wraps its rows at each resize but tells the system of a new width at most every
// quarter of a second, so for a while after a resize the screen may narrow under the row with
// no word of it: until this long after the last resize heard of (from the system, or from an
// answer), every drawing first asks the terminal where the cursor is and how wide the screen
// is, and takes its answer as the truth.
constexpr std::chrono::milliseconds resize_watch{400};

// The two answers to position_and_width_request, in the order they come.
enum class Question { cursor_position, width };

// An ESC with nothing after it for this long is the Escape key alone, which ends a search. As
// readline's default, long enough that a sequence split on a slow link is not taken for it.
constexpr std::chrono::milliseconds lone_escape_timeout{500};

struct Keyboard {
  explicit Keyboard(bool utf8) : decoder(utf8), editor(utf8), drawing(utf8) {}

  // The terminal's answer since the last resize, or else the system's width as last read, or
  // else the fallback.
  [[nodiscard]] std::size_t width() const {
    if (answered_width > 0) {
      return answered_width;
    }
    return system_width > 0 ? system_width : fallback_width;
  }

  // What the screen is to show now: a search shows its own prompt.
  Bytes render(const Screen& screen) {
    system_width = screen_width(screen.fd);
    answered_since_drawing = false;
    drawing.change_prompt(editor.searching() ? editor.search_prompt() : prompt);
    drawn_at_width = width();
    return drawing.render(editor.line(), editor.cursor(), drawn_at_width,
                          editor.take_unchanged_prefix());
  }

  // The question goes out at once, even while keys are still waiting to be read, and its
  // answers are awaited from then on for report_timeout at most, however many keys come first.
  void ask(const Screen& screen) {
    screen.write(line_sequence::position_and_width_request);
    screen.flush();
    awaited.push_back(Question::cursor_position);
    awaited.push_back(Question::width);
    answer_deadline = std::chrono::steady_clock::now() + report_timeout;
  }
  // Whether the next drawing must wait for the terminal to say how the screen is now. A terminal
  // that left the last question unanswered is asked only where the drawing cannot do without
  // the cursor's place, after a narrowing: one wait per narrowing, no wait for a widening.
  [[nodiscard]] bool must_ask_first() const {
    if (answered_since_drawing || std::chrono::steady_clock::now() >= watch_until) {
      return false;
    }
    return !terminal_silent || drawing.needs_cursor_position(width());
  }
  // The terminal said where the cursor is and how wide the screen is: a width other than the
  // drawing's is a resize that nothing else told of, and the window may still be changing.
  void take_answers(ScreenPosition position, std::size_t columns) {
    answered_width = columns;
    answered_since_drawing = true;
    terminal_silent = false;
    if (columns != drawn_at_width) {
      drawing.screen_resized();
      if (drawn_at_width > 0) {
        watch_until = std::chrono::steady_clock::now() + resize_watch;
      }
    }
    if (drawing.needs_cursor_position(columns)) {
      drawing.cursor_position_reported(position);
    }
  }
  // No answer in time: the row is drawn where the cursor is, at the width known, and the
  // terminal is asked no more until the next resize, and then only as must_ask_first says.
  void answers_missed() {
    forget_questions();
    watch_until = {};
    terminal_silent = true;
  }
  [[nodiscard]] bool reports_awaited() const { return answered < awaited.size(); }
  // How long the answers may still take: none once the deadline has passed.
  [[nodiscard]] std::chrono::milliseconds time_for_answers() const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        answer_deadline - std::chrono::steady_clock::now());
    return std::max(left, std::chrono::milliseconds::zero());
  }
  // Their answers, still on their way, are told apart from those of later questions.
  void forget_questions() {
    stale_reports += awaited.size() - answered;
    awaited.clear();
    answered = 0;
  }
  void resized(const Screen& screen) {
    system_width = screen_width(screen.fd);
    answered_width = 0;
    width_asked = false;
    drawing.screen_resized();
    forget_questions();  // their answers tell of a width already gone
    watch_until = std::chrono::steady_clock::now() + resize_watch;
  }
  // The system tells of a new width at once, and the signal may come later: a row drawn
  // meanwhile for the old width would be left in pieces.
  bool resized_unannounced(const Screen& screen) {
    if (screen_width(screen.fd) == system_width) {
      return false;
    }
    resized(screen);
    return true;
  }

  // The next byte waiting on fd, without blocking. Within a marked paste it comes from a block
  // read at once: what the block holds past the line's end is kept for the next line, and what
  // it holds past the dialogue's end was pasted into the tool too.
  bool next_waiting_byte(int fd, char& byte) {
    if (take_unread_byte(byte)) {
      return true;
    }
    unread.clear();
    unread_from = 0;
    unread.append(in_paste ? paste_block : 1, '\0');
    const std::size_t got = read_waiting_bytes(fd, {unread.data(), unread.size()});
    unread.erase(got, unread.size() - got);
    return take_unread_byte(byte);
  }
  bool take_unread_byte(char& byte) {
    if (unread_from == unread.size()) {
      return false;
    }
    byte = unread[unread_from++];
    return true;
  }

  KeyDecoder decoder;
  LineEditor editor;
  LineDrawing drawing;
  Bytes prompt;  // of the line being read
  Sequence<Key> keys;
  // Answers awaited from the terminal, in order, and how many have come; no drawing until they
  // all have, or the time for them is up.
  Sequence<Question> awaited;
  std::size_t answered = 0;
  std::size_t stale_reports = 0;  // answers still due to questions forgotten
  std::chrono::steady_clock::time_point answer_deadline;
  ScreenPosition answered_position;  // the first answer, until the second
  std::size_t system_width = 0;      // the system's, read at each drawing and resize
  // The terminal's, until the next resize; whether it was asked since while the system gives
  // no width, so that a terminal that does not answer costs one wait.
  std::size_t answered_width = 0;
  bool width_asked = false;
  std::size_t drawn_at_width = 0;  // the width of the last drawing
  bool answered_since_drawing = false;
  std::chrono::steady_clock::time_point watch_until;  // see resize_watch
  bool terminal_silent = false;                       // the last question went unanswered
  bool in_paste = false;                              // between the terminal's marks
  Bytes unread;  // read from the terminal, not yet applied from unread_from on
  std::size_t unread_from = 0;
};

Keyboard& keyboard() {
  static Keyboard instance(locale_uses_utf8());  // one keyboard per process, with its history
  return instance;
}

// Applies the keys that byte completes; anything but EditOutcome::editing ends the line. The
// terminal's answers to the questions come among the keys, a byte at a time like them.
EditOutcome apply_byte(Keyboard& kb, char byte, const Screen& screen) {
  kb.keys.clear();
  kb.decoder.feed(byte, kb.keys);
  for (const Key& key : kb.keys) {
    if (key.kind == KeyKind::paste_start || key.kind == KeyKind::paste_end) {
      kb.in_paste = key.kind == KeyKind::paste_start;
      continue;
    }
    if (key.kind == KeyKind::cursor_report) {
      if (kb.stale_reports > 0) {
        --kb.stale_reports;
      } else if (kb.reports_awaited()) {
        const ScreenPosition position = reported_position(key.text);
        if (kb.awaited[kb.answered++] == Question::cursor_position) {
          kb.answered_position = position;
        } else {
          kb.take_answers(kb.answered_position, position.column + 1);  // stopped in the last column
        }
      }
      continue;
    }
    const EditOutcome outcome = kb.editor.apply(key);
    if (outcome == EditOutcome::clear_screen) {
      kb.drawing.clear_screen();
    } else if (outcome == EditOutcome::suspend) {
      screen.write(kb.render(screen));
      screen.flush();
      if (suspend_process()) {
        kb.drawing.invalidate_screen();  // the shell wrote on the screen meanwhile
      }
      // With SIGTSTP ignored by whoever started the tool, so is its key: nothing is drawn.
    } else if (outcome == EditOutcome::interrupted && !interrupt_key_enabled()) {
      // SIGINT was ignored by whoever started the tool: so is its key, and the line goes on.
    } else if (outcome != EditOutcome::editing) {
      return outcome;  // only the last key of a byte can end a line
    }
  }
  return EditOutcome::editing;
}

}  // namespace

TypedLine read_terminal_line(int keyboard_fd, std::string_view prompt, const Screen& screen) {
  Keyboard& kb = keyboard();
  kb.editor.start_line();
  kb.prompt = prompt;
  kb.drawing.start_row(prompt);
  kb.forget_questions();  // an answer still on its way belongs to no question of this line
  kb.system_width = screen_width(screen.fd);
  if (kb.system_width > 0) {
    kb.answered_width = 0;
  }
  kb.drawn_at_width = 0;
  set_line_in_progress(screen.fd);
  EditOutcome outcome = EditOutcome::editing;
  std::size_t applied = 0;  // bytes applied since the screen was last drawn
  while (outcome == EditOutcome::editing) {
    if (!kb.width_asked && kb.system_width == 0 && kb.answered_width == 0) {
      kb.width_asked = true;
      kb.ask(screen);
    }
    if (kb.reports_awaited() && kb.time_for_answers().count() == 0) {
      kb.answers_missed();
    }
    char byte = 0;
    if (applied >= bytes_per_drawing || !kb.next_waiting_byte(keyboard_fd, byte)) {
      if (!kb.reports_awaited() && !kb.resized_unannounced(screen)) {
        if (kb.must_ask_first()) {
          kb.ask(screen);
        } else {
          screen.write(kb.render(screen));
          applied = 0;
        }
      }
      screen.flush();
      if (kb.take_unread_byte(byte)) {
        ++applied;
        outcome = apply_byte(kb, byte, screen);
        continue;
      }
      const bool escape_pending = kb.editor.searching() && kb.decoder.holds_lone_escape();
      const bool answers_awaited = kb.reports_awaited();
      const TerminalInput input = wait_for_keys(keyboard_fd, std::span<char>(&byte, 1),
                                                answers_awaited  ? kb.time_for_answers()
                                                : escape_pending ? lone_escape_timeout
                                                                 : std::chrono::milliseconds(-1));
      if (input.event == TerminalEvent::ended) {
        outcome = EditOutcome::end_of_input;
        break;
      }
      if (input.event == TerminalEvent::timed_out) {
        if (answers_awaited) {
          kb.answers_missed();
        } else if (kb.decoder.take_lone_escape()) {
          kb.editor.apply(Key{KeyKind::escape, {}});
        }
        continue;
      }
      if (input.event == TerminalEvent::resized) {
        kb.resized(screen);
        continue;
      }
      if (input.event != TerminalEvent::keys) {
        kb.drawing.invalidate_screen();
        continue;
      }
    }
    ++applied;
    outcome = apply_byte(kb, byte, screen);
  }
  set_line_in_progress(-1);

  TypedLine typed;
  Bytes drawing = kb.render(screen);
  switch (outcome) {
    case EditOutcome::line_ended:
      drawing += kb.drawing.render_finished(kb.editor.line());
      kb.editor.remember_line();
      typed = {kb.editor.line(), LineEnding::entered};
      break;
    case EditOutcome::interrupted:
      typed.ending = LineEnding::interrupted;
      break;
    default:
      typed.ending = LineEnding::end_of_input;
      break;
  }
  screen.write(drawing);
  return typed;
}

void drop_rest_of_paste(int keyboard_fd) {
  Keyboard& kb = keyboard();
  while (kb.in_paste) {
    char byte = 0;
    if (!kb.next_waiting_byte(keyboard_fd, byte) &&
        wait_for_keys(keyboard_fd, std::span<char>(&byte, 1), paste_end_timeout).event !=
            TerminalEvent::keys) {
      break;
    }
    kb.keys.clear();
    kb.decoder.feed(byte, kb.keys);
    kb.in_paste = std::none_of(kb.keys.begin(), kb.keys.end(),
                               [](const Key& key) { return key.kind == KeyKind::paste_end; });
  }
  kb.in_paste = false;
}

}  // namespace console
