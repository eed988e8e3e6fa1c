// Typed lines from the keyboard when the console's input is a terminal: the line editor fed
// with keys as they arrive, its drawing sent to the screen, and the signals that come meanwhile
// (resize, stop and continue) answered with a fresh drawing.
#pragma once

#include <string_view>

#include "console/bytes.h"

namespace console {

// Where the editing is drawn: the console's output when that is a terminal, otherwise the
// keyboard's terminal itself.
struct Screen {
  int fd = -1;  // for its width, and for a CR LF from a signal handler
  void (*write)(std::string_view) = nullptr;
  void (*flush)() = nullptr;  // called before every blocking read
};

enum class LineEnding {
  entered,       // Enter
  end_of_input,  // Ctrl-D on an empty line, a hang-up, a read error, the output's reader gone
  interrupted,   // Ctrl-C
};

struct TypedLine {
  Bytes text;  // empty unless entered
  LineEnding ending = LineEnding::end_of_input;
};

// Draws prompt, reads and edits one line from the keys on keyboard_fd, and leaves the cursor
// after the finished row (no line end written). The terminal must be in raw mode. Ctrl-C and
// Ctrl-Z do nothing when their signals were ignored before raw mode began. No typed byte past
// the key that ends the line is read: keys typed beyond it stay in the terminal for whoever
// reads next, this console or another program. A paste the terminal marks is read in blocks;
// what a block holds past the line's end is the next line's. Lines entered earlier come back
// with Up and Down.
TypedLine read_terminal_line(int keyboard_fd, std::string_view prompt, const Screen& screen);

// Once the last line has been read: the rest of a marked paste that the last line ended in is
// read and dropped, up to the terminal's mark of its end, so that no part of it reaches whoever
// reads the terminal next, who would take it as typed (a shell, as commands). Keys typed after
// the paste stay, unless they came in its last block. A paste whose end mark does not come
// within a short wait is taken to have none.
void drop_rest_of_paste(int keyboard_fd);

// Once the last line has been read, and before the process ends by Ctrl-C: the terminal's answers
// still due to the questions asked of it (after a resize, say, where the dialogue ended before
// they came) are awaited until the last question's deadline and taken, so that whoever reads the
// terminal next does not get them as typed (a shell, as ";16R;10R"). Other keys stay for that
// reader; only one typed before an answer is taken with it, and ends the wait.
void take_awaited_answers(int keyboard_fd);

}  // namespace console
