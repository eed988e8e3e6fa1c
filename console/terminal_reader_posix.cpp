#include <algorithm>
#include <chrono>
#include <cstddef>
#include <span>
#include <string_view>

#include "console/line_drawing.h"
#include "console/line_editor.h"
#include "console/terminal.h"
#include "console/terminal_posix.h"
#include "console/terminal_reader.h"

namespace console {
namespace {

// A paste is taken a byte at a time like any key; the screen is drawn once this many bytes have
// been applied, or sooner when no byte is waiting, so that a long paste shows its progress
// without drawing the row for every byte.
constexpr std::size_t bytes_per_drawing = 4096;

// Asks the terminal where the cursor is; it answers ESC [ row ; column R among the keys.
constexpr std::string_view cursor_position_request = "\x1b[6n";
// A terminal answers at once; one that does not answer at all must not hold up the drawing.
constexpr std::chrono::milliseconds report_timeout{300};

struct Keyboard {
  explicit Keyboard(bool utf8) : decoder(utf8), editor(utf8), drawing(utf8) {}

  // What the screen is to show now.
  Bytes render(const Screen& screen) {
    return drawing.render(editor.line(), editor.cursor(), screen_width(screen.fd),
                          editor.take_unchanged_prefix());
  }

  KeyDecoder decoder;
  LineEditor editor;
  LineDrawing drawing;
  Sequence<Key> keys;
  int reports_awaited = 0;  // cursor position requests not answered yet; no drawing meanwhile
};

// The column of a cursor position report "row;column", counted from 0.
std::size_t reported_column(std::string_view report) {
  std::size_t column = 0;
  for (const char c : slice(report, report.find(';') + 1)) {  // a report has its ';'
    column = std::min<std::size_t>(column * 10 + static_cast<std::size_t>(c - '0'), 1U << 16);
  }
  return column > 0 ? column - 1 : 0;
}

Keyboard& keyboard() {
  static Keyboard instance(locale_uses_utf8());  // one keyboard per process, with its history
  return instance;
}

// Applies the keys that byte completes; anything but EditOutcome::editing ends the line.
EditOutcome apply_byte(Keyboard& kb, char byte, const Screen& screen) {
  kb.keys.clear();
  kb.decoder.feed(byte, kb.keys);
  for (const Key& key : kb.keys) {
    if (key.kind == KeyKind::cursor_report) {
      if (kb.reports_awaited > 0) {
        --kb.reports_awaited;
        kb.drawing.cursor_column_reported(reported_column(key.text));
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
  kb.drawing.start_row(prompt);
  kb.reports_awaited = 0;  // an answer still on its way belongs to no request of this line
  set_line_in_progress(screen.fd);
  EditOutcome outcome = EditOutcome::editing;
  std::size_t applied = 0;  // bytes applied since the screen was last drawn
  while (outcome == EditOutcome::editing) {
    char byte = 0;
    if (applied >= bytes_per_drawing || !read_waiting_byte(keyboard_fd, byte)) {
      if (kb.reports_awaited == 0) {
        screen.write(kb.render(screen));
        applied = 0;
      }
      screen.flush();
      const TerminalInput input =
          wait_for_keys(keyboard_fd, std::span<char>(&byte, 1),
                        kb.reports_awaited > 0 ? report_timeout : std::chrono::milliseconds(-1));
      if (input.event == TerminalEvent::ended) {
        outcome = EditOutcome::end_of_input;
        break;
      }
      if (input.event == TerminalEvent::timed_out) {
        kb.reports_awaited = 0;  // no answer: draw where the cursor is
        continue;
      }
      if (input.event == TerminalEvent::resized) {
        kb.drawing.screen_resized();
        if (kb.drawing.needs_cursor_column(screen_width(screen.fd))) {
          screen.write(cursor_position_request);
          ++kb.reports_awaited;
        }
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

}  // namespace console
