#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <string_view>

#include "console/line_drawing.h"
#include "console/line_editor.h"
#include "console/terminal.h"
#include "console/terminal_posix.h"
#include "console/terminal_reader.h"

namespace console {
namespace {

// A paste arrives in chunks of about this size; the screen is drawn once per chunk.
constexpr std::size_t key_chunk_size = 4096;

// A terminal answers at once; one that does not answer at all must not hold up the drawing.
constexpr std::chrono::milliseconds report_timeout{300};
// The width taken when neither the system nor the terminal tells it.
constexpr std::size_t fallback_width = 80;

// What an awaited cursor position report answers.
enum class Question { cursor_position, width };

// An ESC with nothing after it for this long is the Escape key alone, which ends a search. As
// readline's default, long enough that a sequence split on a slow link is not taken for it.
constexpr std::chrono::milliseconds lone_escape_timeout{500};

struct Keyboard {
  explicit Keyboard(bool utf8) : decoder(utf8), editor(utf8), drawing(utf8) {}

  // The system's width, or else the terminal's answer, or else the fallback.
  [[nodiscard]] std::size_t width(const Screen& screen) const {
    const std::size_t columns = screen_width(screen.fd);
    if (columns > 0) {
      return columns;
    }
    return answered_width > 0 ? answered_width : fallback_width;
  }

  // What the screen is to show now: a search shows its own prompt.
  Bytes render(const Screen& screen) {
    drawing.change_prompt(editor.searching() ? editor.search_prompt() : prompt);
    return drawing.render(editor.line(), editor.cursor(), width(screen));
  }

  void ask(const Screen& screen, Question question) {
    screen.write(question == Question::width ? line_sequence::width_request
                                             : line_sequence::cursor_position_request);
    awaited.push_back(question);
  }
  [[nodiscard]] bool reports_awaited() const { return answered < awaited.size(); }
  void forget_questions() {
    awaited.clear();
    answered = 0;
  }

  KeyDecoder decoder;
  LineEditor editor;
  LineDrawing drawing;
  Bytes prompt;  // of the line being read
  Sequence<Key> keys;
  std::array<char, key_chunk_size> bytes{};
  std::size_t begin = 0;
  std::size_t end = 0;
  // Questions asked of the terminal, in order, and how many it has answered; no drawing
  // until it has answered them all.
  Sequence<Question> awaited;
  std::size_t answered = 0;
  // Known from the terminal while the system gives no width, until the next resize; whether
  // it has been asked since, so that a terminal that does not answer costs one wait.
  std::size_t answered_width = 0;
  bool width_asked = false;
};

Keyboard& keyboard() {
  static Keyboard instance(locale_uses_utf8());  // one keyboard per process, with its history
  return instance;
}

// Applies buffered keys until the line ends or the buffer is used up.
EditOutcome apply_buffered_keys(Keyboard& kb, const Screen& screen) {
  while (kb.begin < kb.end) {
    kb.keys.clear();
    kb.decoder.feed(kb.bytes[kb.begin++], kb.keys);
    for (const Key& key : kb.keys) {
      if (key.kind == KeyKind::cursor_report) {
        if (kb.reports_awaited()) {
          const ScreenPosition position = reported_position(key.text);
          if (kb.awaited[kb.answered++] == Question::width) {
            kb.answered_width = position.column + 1;  // the cursor stopped in the last column
          } else {
            kb.drawing.cursor_position_reported(position);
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
  set_line_in_progress(screen.fd);
  EditOutcome outcome = EditOutcome::editing;
  while (outcome == EditOutcome::editing) {
    if (!kb.width_asked && screen_width(screen.fd) == 0) {
      // The request ends in the first column of the row it was made on: drawn from there again.
      kb.width_asked = true;
      kb.ask(screen, Question::width);
      kb.drawing.invalidate_screen();
    }
    if (!kb.reports_awaited()) {
      screen.write(kb.render(screen));
    }
    if (kb.begin == kb.end) {
      screen.flush();
      const bool escape_pending = kb.editor.searching() && kb.decoder.holds_lone_escape();
      const TerminalInput input = wait_for_keys(keyboard_fd, kb.bytes,
                                                kb.reports_awaited() ? report_timeout
                                                : escape_pending     ? lone_escape_timeout
                                                                 : std::chrono::milliseconds(-1));
      if (input.event == TerminalEvent::ended) {
        outcome = EditOutcome::end_of_input;
        break;
      }
      if (input.event == TerminalEvent::timed_out) {
        if (!kb.reports_awaited() && kb.decoder.take_lone_escape()) {
          kb.editor.apply(Key{KeyKind::escape, {}});
        }
        kb.forget_questions();  // no answer: draw where the cursor is, at the width known
        continue;
      }
      if (input.event == TerminalEvent::resized) {
        kb.answered_width = 0;
        kb.width_asked = false;
        kb.drawing.screen_resized();
        if (kb.drawing.needs_cursor_position(kb.width(screen))) {
          kb.ask(screen, Question::cursor_position);
        }
        continue;
      }
      if (input.event != TerminalEvent::keys) {
        kb.drawing.invalidate_screen();
        continue;
      }
      kb.begin = 0;
      kb.end = input.size;
    }
    outcome = apply_buffered_keys(kb, screen);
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

}  // namespace console
