#include "console/terminal_reader.h"

#include <array>
#include <cstddef>
#include <vector>

#include "console/line_editor.h"
#include "console/terminal.h"

namespace console {
namespace {

// A paste arrives in chunks of about this size; the screen is drawn once per chunk.
constexpr std::size_t key_chunk_size = 4096;

struct Keyboard {
  explicit Keyboard(bool utf8) : decoder(utf8), editor(utf8) {}

  KeyDecoder decoder;
  LineEditor editor;
  std::vector<Key> keys;
  std::array<char, key_chunk_size> bytes{};
  std::size_t begin = 0;
  std::size_t end = 0;
};

Keyboard& keyboard() {
  static Keyboard instance(locale_uses_utf8());  // one keyboard per process, with its history
  return instance;
}

// Applies buffered keys until the line ends or the buffer is used up.
EditOutcome apply_buffered_keys(Keyboard& kb, const Screen& screen) {
  while (kb.begin < kb.end) {
    kb.keys.clear();
    kb.decoder.feed(kb.bytes.at(kb.begin++), kb.keys);
    for (const Key& key : kb.keys) {
      const EditOutcome outcome = kb.editor.apply(key);
      if (outcome == EditOutcome::suspend) {
        screen.write(kb.editor.render(screen_width(screen.fd)));
        screen.flush();
        suspend_process();
        kb.editor.invalidate_screen();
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
  kb.editor.start_line(prompt);
  set_line_in_progress(screen.fd);
  EditOutcome outcome = EditOutcome::editing;
  while (outcome == EditOutcome::editing) {
    screen.write(kb.editor.render(screen_width(screen.fd)));
    if (kb.begin == kb.end) {
      screen.flush();
      const TerminalInput input = wait_for_keys(keyboard_fd, kb.bytes);
      if (input.event == TerminalEvent::ended) {
        outcome = EditOutcome::end_of_input;
        break;
      }
      if (input.event == TerminalEvent::resized) {
        kb.editor.screen_resized();
        continue;
      }
      if (input.event != TerminalEvent::keys) {
        kb.editor.invalidate_screen();
        continue;
      }
      kb.begin = 0;
      kb.end = input.size;
    }
    outcome = apply_buffered_keys(kb, screen);
  }
  set_line_in_progress(-1);

  TypedLine typed;
  std::string drawing = kb.editor.render(screen_width(screen.fd));
  switch (outcome) {
    case EditOutcome::line_ended:
      drawing += kb.editor.render_finished();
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
