#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "console/line_drawing.h"
#include "console/line_editor.h"
#include "console/screen_questions.h"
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

using Clock = std::chrono::steady_clock;

// An ESC with nothing after it for this long is the Escape key alone, which ends a search. As
// readline's default, long enough that a sequence split on a slow link is not taken for it.
constexpr std::chrono::milliseconds lone_escape_timeout{500};

struct Keyboard {
  explicit Keyboard(bool utf8) : decoder(utf8), editor(utf8), drawing(utf8) {}

  // What the screen is to show now: a search shows its own prompt.
  Bytes render(const Screen& screen) {
    drawing.change_prompt(editor.searching() ? editor.search_prompt() : prompt);
    const std::size_t width = questions.drawing(screen_width(screen.fd));
    return drawing.render(editor.line(), editor.cursor(), width, editor.take_unchanged_prefix());
  }
  // The question, where the cursor is and how wide the screen is, once the questions said to ask.
  void ask(const Screen& screen) const {
    screen.write(line_sequence::position_and_width_request);
    screen.flush();
    tell_answers_owed();
  }
  // A signal that ends the process meanwhile takes the answers owed first (terminal_posix.h).
  void tell_answers_owed() const {
    const auto owed = questions.answers_owed();
    owe_answers(owed ? owed->count : 0, owed ? owed->until : Clock::time_point{});
  }
  void resized(const Screen& screen) {
    questions.resized(Clock::now(), screen_width(screen.fd));
    drawing.screen_resized();
  }
  // The terminal's answers, as ScreenQuestions takes them, passed on to the drawing.
  void take_report(std::string_view report) {
    const auto answers = questions.reported(Clock::now(), reported_position(report));
    tell_answers_owed();
    if (!answers) {
      return;
    }
    if (answers->resized) {
      drawing.screen_resized();
    }
    if (drawing.needs_cursor_position(answers->width)) {
      drawing.cursor_position_reported(answers->position);
    }
  }
  // Draws, asks or holds, as the questions say, where the row would be drawn; true when drawn.
  bool draw_or_ask(const Screen& screen) {
    const bool narrowed = drawing.needs_cursor_position(questions.width());
    switch (questions.before_drawing(Clock::now(), screen_width(screen.fd), narrowed)) {
      case ScreenQuestions::Before::draw:
        screen.write(render(screen));
        return true;
      case ScreenQuestions::Before::ask_first:
        ask(screen);
        return false;
      case ScreenQuestions::Before::resized:
        drawing.screen_resized();
        return false;
      case ScreenQuestions::Before::hold:
        return false;
    }
    return false;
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
  ScreenQuestions questions;
  bool in_paste = false;  // between the terminal's marks
  Bytes unread;           // read from the terminal, not yet applied from unread_from on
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
      kb.take_report(key.text);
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

// How long a wait for keys may last: until the answers are due, else while a search holds an
// ESC, the wait that tells the Escape key alone, else for as long as it takes.
std::chrono::milliseconds wait_limit(const Keyboard& kb) {
  if (const auto due = kb.questions.answers_due()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - Clock::now());
    return std::max(left, std::chrono::milliseconds::zero());
  }
  if (kb.editor.searching() && kb.decoder.holds_lone_escape()) {
    return lone_escape_timeout;
  }
  return std::chrono::milliseconds(-1);
}

// What one wait for keys brought: the byte of a key, or the end of the input.
struct Waited {
  std::optional<char> byte;
  bool ended = false;
};

// Waits for the keyboard, and answers all that comes but a key.
Waited wait_for_input(Keyboard& kb, int keyboard_fd, const Screen& screen) {
  char byte = 0;
  const bool answers_awaited = kb.questions.answers_due().has_value();
  const TerminalInput input = wait_for_keys(keyboard_fd, std::span<char>(&byte, 1), wait_limit(kb));
  switch (input.event) {
    case TerminalEvent::keys:
      return {byte, false};
    case TerminalEvent::ended:
      return {std::nullopt, true};
    case TerminalEvent::timed_out:
      if (answers_awaited) {
        kb.questions.time_passed(Clock::now());
      } else if (kb.decoder.take_lone_escape()) {
        kb.editor.apply(Key{KeyKind::escape, {}});
      }
      break;
    case TerminalEvent::resized:
      kb.resized(screen);
      break;
    case TerminalEvent::resumed:
      kb.drawing.invalidate_screen();
      break;
  }
  return {};
}

// The keys of one line applied until one ends it: those waiting first, and when none is (or
// after bytes_per_drawing of them) the row drawn, then a wait for more.
EditOutcome edit_line(Keyboard& kb, int keyboard_fd, const Screen& screen) {
  EditOutcome outcome = EditOutcome::editing;
  std::size_t applied = 0;  // bytes applied since the screen was last drawn
  while (outcome == EditOutcome::editing) {
    if (kb.questions.asks_for_unknown_width(Clock::now())) {
      kb.ask(screen);
    }
    kb.questions.time_passed(Clock::now());
    char byte = 0;
    if (applied < bytes_per_drawing && kb.next_waiting_byte(keyboard_fd, byte)) {
      ++applied;
      outcome = apply_byte(kb, byte, screen);
      continue;
    }
    if (kb.draw_or_ask(screen)) {
      applied = 0;
    }
    screen.flush();
    if (kb.take_unread_byte(byte)) {
      ++applied;
      outcome = apply_byte(kb, byte, screen);
      continue;
    }
    const Waited waited = wait_for_input(kb, keyboard_fd, screen);
    if (waited.ended) {
      return EditOutcome::end_of_input;
    }
    if (waited.byte) {
      ++applied;
      outcome = apply_byte(kb, *waited.byte, screen);
    }
  }
  return outcome;
}

}  // namespace

TypedLine read_terminal_line(int keyboard_fd, std::string_view prompt, const Screen& screen) {
  Keyboard& kb = keyboard();
  kb.editor.start_line();
  kb.prompt = prompt;
  kb.drawing.start_row(prompt);
  kb.questions.start_line(screen_width(screen.fd));
  set_line_in_progress(screen.fd);
  const EditOutcome outcome = edit_line(kb, keyboard_fd, screen);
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

void take_awaited_answers(int keyboard_fd) {
  Keyboard& kb = keyboard();
  for (auto owed = kb.questions.answers_owed(); owed && Clock::now() < owed->until;
       owed = kb.questions.answers_owed()) {
    char byte = 0;
    if (!kb.next_waiting_byte(keyboard_fd, byte)) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(owed->until - Clock::now());
      const TerminalInput input = wait_for_keys(keyboard_fd, std::span<char>(&byte, 1), left);
      if (input.event == TerminalEvent::ended) {
        return;
      }
      if (input.event != TerminalEvent::keys) {
        continue;  // the time is up, or a resize or a continue that no row is drawn for now
      }
    }
    kb.keys.clear();
    kb.decoder.feed(byte, kb.keys);
    for (const Key& key : kb.keys) {
      if (key.kind == KeyKind::cursor_report) {
        kb.take_report(key.text);
      } else {
        kb.questions.typed_ahead();
        kb.tell_answers_owed();
      }
    }
  }
}

}  // namespace console
