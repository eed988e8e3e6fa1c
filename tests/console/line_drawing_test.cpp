#include "console/line_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "console/keys_of.h"
#include "console/line_editor.h"
#include "console/typed_characters.h"
#include "console/utf8.h"
#include "support/screen_model.h"
#include "support/terminal_controls.h"
#include "support/visible.h"

namespace console {
namespace {

constexpr std::string_view prompt = "Desired value: ";

using console::testing::acute;
using console::testing::cat;
using console::testing::e_acute;
using console::testing::feed;
using console::testing::keys_of;
using console::testing::left;
using console::testing::right;
using console::testing::wide;
using console::testing::wide2;
using line_sequence::backspace;
using line_sequence::carriage_return;
using line_sequence::clear_screen;
using line_sequence::cursor_left;
using line_sequence::cursor_right;
using line_sequence::cursor_up;
using line_sequence::erase_to_end_of_row;
using line_sequence::erase_to_end_of_screen;
using support::visible;

// The names that the tests below expect the drawing's bytes by.
TEST(LineSequence, NamesTheBytesTheyStandFor) {
  EXPECT_EQ(carriage_return, "\r");
  EXPECT_EQ(backspace, "\b");
  EXPECT_EQ(erase_to_end_of_row, "\x1b[K");
  EXPECT_EQ(erase_to_end_of_screen, "\x1b[J");
  EXPECT_EQ(clear_screen, "\x1b[H\x1b[2J");
  EXPECT_EQ(cursor_left(1), "\x1b[1D");
  EXPECT_EQ(cursor_left(4), "\x1b[4D");
  EXPECT_EQ(cursor_right(1), "\x1b[1C");
  EXPECT_EQ(cursor_right(1234), "\x1b[1234C");
  EXPECT_EQ(cursor_up(2), "\x1b[2A");
  // The largest count of the machine's size_t, all its digits.
  const std::size_t largest = std::numeric_limits<std::size_t>::max();
  EXPECT_EQ(cursor_up(largest), "\x1b[" + std::to_string(largest) + "A");
}

// A line editor and its drawing, wired as the terminal reader wires them.
struct EditedRow {
  explicit EditedRow(bool utf8) : editor(utf8, c_utf8_columns), drawing(utf8, c_utf8_columns) {}

  void start() {
    editor.start_line();
    drawing.start_row(prompt);
  }

  void apply(const Key& key) {
    if (editor.apply(key) == EditOutcome::clear_screen) {
      drawing.clear_screen();
    }
  }

  std::string render(std::size_t width) {
    return std::string(
        drawing.render(editor.line(), editor.cursor(), width, editor.take_unchanged_prefix())
            .view());
  }

  [[nodiscard]] std::string render_finished() const {
    return std::string(drawing.render_finished(editor.line()).view());
  }

  LineEditor editor;
  LineDrawing drawing;
};

// Plays the editor's drawings on a model screen, after whatever the screen showed before.
struct Session : EditedRow {
  // With learnt, the drawing has first seen a narrowing of such a terminal, and knows its kind.
  Session(std::size_t width, bool utf8, std::size_t height = 1000, std::string_view before = {},
          std::optional<support::ScreenModel::Resize> learnt = std::nullopt)
      : EditedRow(utf8), decoder(utf8), screen(width, height, utf8) {
    if (learnt) {
      learn(*learnt);
    }
    screen.show(before);
    screen.show(line_sequence::autowrap_off);  // as the terminal's side sets it for a line
    start();
    screen.show(render(width));
  }

  // A long line narrowed from 80 to 40 columns, with the cursor in column 76: the terminal's
  // answer (column 36 after a re-wrap, 39 after a cut) tells the drawing which kind it is.
  void learn(support::ScreenModel::Resize how) {
    support::ScreenModel lesson(80, 10, false);
    start();
    apply(Key{KeyKind::insert, Bytes(std::string(61, 'a'))});
    lesson.show(render(80));
    lesson.resize(40, how);
    drawing.screen_resized();
    ASSERT_TRUE(drawing.needs_cursor_position(40));
    drawing.cursor_position_reported({lesson.cursor_row(), lesson.cursor_column()});
    static_cast<void>(render(40));
  }

  // Types bytes, drawing after every one of them as the terminal reader does; returns what was
  // drawn.
  std::string type(std::string_view bytes) { return type_at(bytes, screen.width()); }

  // The same, drawn for width: a narrower screen shows drawings still on their way when it
  // narrowed.
  std::string type_at(std::string_view bytes, std::size_t width) {
    std::string drawn;
    for (const char b : bytes) {
      for (const Key& key : feed(decoder, b)) {
        apply(key);
      }
      drawn += render(width);
    }
    screen.show(drawn);
    return drawn;
  }

  // As the terminal reader does: when the drawing asks, the terminal reports the cursor's column.
  std::string resize(std::size_t width, support::ScreenModel::Resize how, bool answers = true) {
    screen.resize(width, how);
    drawing.screen_resized();
    if (answers && drawing.needs_cursor_position(width)) {
      drawing.cursor_position_reported({screen.cursor_row(), screen.cursor_column()});
    }
    std::string drawn = render(width);
    screen.show(drawn);
    return drawn;
  }

  // Enter: the finished line written out, then the line end the dialogue writes.
  void finish() {
    screen.show(line_sequence::autowrap_on);
    screen.show(render_finished() + "\r\n");
  }

  KeyDecoder decoder;
  support::ScreenModel screen;
};

// A character as the row should show it, worked out apart from the editor: the tests type only
// the characters named above, ASCII and bytes of their own (a C1 byte among them is drawn as
// `?`).
struct Drawn {
  std::string bytes;
  std::size_t columns = 0;
};

std::vector<Drawn> expected_cells(std::string_view line, bool utf8) {
  std::vector<Drawn> cells;
  const auto add = [&](std::string_view bytes, std::size_t columns) {
    cells.emplace_back();
    cells[cells.size() - 1].bytes.assign(bytes);
    cells[cells.size() - 1].columns = columns;
  };
  for (std::size_t i = 0; i < prompt.size(); ++i) {
    add(prompt.substr(i, 1), 1);
  }
  for (std::size_t p = 0; p < line.size();) {
    const std::string_view rest = line.substr(p);
    if (utf8 && (rest.starts_with(wide) || rest.starts_with(wide2))) {
      add(rest.substr(0, 3), 2);
      p += 3;
    } else if (utf8 && rest.starts_with(acute)) {
      if (cells.size() == prompt.size()) {
        add(" ", 1);  // a mark at the start of the line is drawn on a blank of its own
      }
      cells[cells.size() - 1].bytes.append(acute);
      p += acute.size();
    } else if (utf8 && rest.starts_with(e_acute)) {
      add(e_acute, 1);
      p += e_acute.size();
    } else if (!utf8 && static_cast<unsigned char>(rest[0]) >= 0x80 &&
               static_cast<unsigned char>(rest[0]) <= 0x9F) {
      add("?", 1);  // a C1 control's stand-in
      ++p;
    } else {
      add(rest.substr(0, 1), 1);
      ++p;
    }
  }
  return cells;
}

std::string trimmed(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// What the cursor's row shows: its bytes untrimmed, their columns, the column of prompt and line
// where it starts, and the cursor's column on it.
struct RowShown {
  std::string bytes;
  std::size_t columns = 0;
  std::size_t view = 0;
  std::size_t cursor = 0;
};

// Checks the cursor's row: from a character boundary it shows the characters of prompt and line
// that fit in the width, none cut, and the cursor where the editor's is, never in the last
// column; while scrolled no room is wasted right of the text.
void check_row(const Session& s, bool utf8, RowShown& shown) {
  const std::size_t width = s.screen.width();
  const std::vector<Drawn> cells = expected_cells(s.editor.line(), utf8);
  const std::size_t cursor_cells =
      expected_cells(std::string_view(s.editor.line()).substr(0, s.editor.cursor()), utf8).size();
  std::vector<std::size_t> starts{0};
  for (const Drawn& cell : cells) {
    starts.push_back(starts.back() + cell.columns);
  }
  const std::size_t total = starts.back();
  const std::size_t cursor_column = starts.at(cursor_cells);
  const std::size_t on_screen = s.screen.cursor_column();
  // Below three columns the cursor may stand in the last, and at one column on the character
  // before it when nothing is under it, so that this character shows.
  ASSERT_LE(on_screen, width >= 3 ? width - 2 : width - 1) << "the cursor is in the last column";
  ASSERT_LE(on_screen, cursor_column);
  const bool on_previous = width == 1 && cursor_cells == cells.size() && cursor_cells > 0 &&
                           cells[cursor_cells - 1].columns == 1;
  const std::size_t view = on_previous ? cursor_column - 1 : cursor_column - on_screen;
  const auto first = std::find(starts.begin(), starts.end(), view);
  ASSERT_NE(first, starts.end()) << "the row starts inside a character";
  ASSERT_TRUE(view == 0 || total - view + 3 >= width) << "blank room while scrolled";
  // From three columns on, '<' stands for the first character while text is hidden left of the
  // row (unless the cursor is there), and '>' in the last column while text is hidden right of it,
  // after the characters that end before that column and blanks.
  const auto begin = static_cast<std::size_t>(first - starts.begin());
  std::size_t end = begin;
  while (end < cells.size() && starts[end + 1] - view <= width) {
    ++end;
  }
  const bool hidden_right = width >= 3 && end < cells.size();
  while (hidden_right && starts[end] - view > width - 1) {
    --end;
  }
  std::string row;
  for (std::size_t i = begin; i < end; ++i) {
    const bool left_mark = i == begin && width >= 3 && view > 0 && on_screen > 0;
    row += left_mark ? "<" + std::string(cells[i].columns - 1, ' ') : cells[i].bytes;
  }
  std::size_t columns = starts[end] - view;
  if (hidden_right) {
    row += std::string(width - 1 - columns, ' ') + ">";
    columns = width;
  }
  ASSERT_EQ(visible(s.screen.row(s.screen.cursor_row())), visible(trimmed(row)));
  shown = {row, columns, view, on_screen};
}

// Whether bytes only move the cursor along the row: BS, CR, ESC [ n C and ESC [ n D.
bool only_cursor_moves(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\b' || bytes[i] == '\r') {
      continue;
    }
    if (!bytes.substr(i).starts_with("\x1b[")) {
      return false;
    }
    i += 2;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
      ++i;
    }
    if (i == bytes.size() || (bytes[i] != 'C' && bytes[i] != 'D')) {
      return false;
    }
  }
  return true;
}

// A byte of the line that the terminal would take as a control, or could not decode, reaches it
// only as a stand-in of one column: typed, edited before, and written out after Enter, the row
// shows the stand-ins where the editor counts them, and the line keeps its bytes.
TEST(LineDrawing, ControlsAndMalformedBytesAreDrawnAsStandIns) {
  const std::string fffd = "\xef\xbf\xbd";
  struct Case {
    bool utf8;
    std::string typed;
    std::string shown;  // the line as the row shows it: each stand-in one column
  };
  const Case cases[] = {
      {false,
       "4.7\x9b"
       "7m\x9b?25lk",
       "4.7?7m??25lk"},
      {false, "\x80\x9f\xa0\xe9\xff", "??\xa0\xe9\xff"},  // Latin-1 letters are printable
      {true,
       "4.7\xc2\x9b"
       "7mk",
       "4.7" + fffd + "7mk"},
      {true, "\x80\xc2\x85\xc3\xa9\xff", fffd + fffd + "\xc3\xa9" + fffd},
      {true, "\xe2\x82k", fffd + fffd + "k"},  // a character cut short: each byte on its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.typed) + (c.utf8 ? " (UTF-8)" : ""));
    Session s(80, c.utf8);
    const std::size_t row = s.screen.cursor_row();
    std::string drawn = s.type(c.typed);
    const std::size_t columns = screen_columns(c.typed, c.utf8, c_utf8_columns);
    EXPECT_EQ(visible(s.screen.row(row)), visible(std::string(prompt) + c.shown));
    EXPECT_EQ(s.screen.cursor_column(), prompt.size() + columns);
    EXPECT_EQ(s.editor.line(), c.typed);
    drawn += s.type(cat({"\x01", "1", right}));  // Home, a digit before them, a step right
    EXPECT_EQ(visible(s.screen.row(row)), visible(std::string(prompt) + "1" + c.shown));
    EXPECT_EQ(s.screen.cursor_column(), prompt.size() + 2);
    const std::string finished = s.render_finished();
    drawn += finished;
    s.finish();
    EXPECT_EQ(visible(s.screen.row(row)), visible(std::string(prompt) + "1" + c.shown));
    EXPECT_EQ(support::first_c1_or_malformed(drawn, c.utf8), std::nullopt) << visible(drawn);
    EXPECT_TRUE(s.screen.unexpected().empty()) << s.screen.unexpected().front();
  }
}

TEST(LineDrawing, TypingAtTheEndIsPlainEcho) {
  EditedRow row(false);
  row.start();
  EXPECT_EQ(row.render(80), prompt);
  std::string echo;
  for (const Key& key : keys_of("4.7k", false)) {
    row.apply(key);
    echo += row.render(80);
  }
  EXPECT_EQ(echo, "4.7k");
  EXPECT_EQ(row.render(80), "");  // nothing changed, nothing drawn
  EXPECT_EQ(row.render_finished(), "");
}

// The drawing takes the line and cursor as plain values, whoever edits them.
TEST(LineDrawing, DrawsAnyLineAndCursorGiven) {
  LineDrawing drawing(false);
  drawing.start_row(prompt);
  EXPECT_EQ(drawing.render("4.7k", 4, 80), cat({prompt, "4.7k"}));
  EXPECT_EQ(visible(drawing.render("4.7k", 1, 80)), visible(cursor_left(3)));
  EXPECT_EQ(visible(drawing.render("4k", 1, 80)),
            visible(cat({"k", erase_to_end_of_row, backspace})));
  EXPECT_EQ(drawing.render_finished("4k"), "");
  EXPECT_EQ(visible(drawing.render_finished("4.7k")),
            visible(cat({carriage_return, prompt, "4.7k"})));
}

TEST(LineDrawing, EditsRedrawTheRow) {
  struct Case {
    std::string bytes;
    std::string row;
    std::size_t column;
  };
  const Case cases[] = {
      {"4.7k\x7f", "Desired value: 4.7", 18},
      {"4.7k\x02\x02", "Desired value: 4.7k", 17},
      {"4.7k\x01x", "Desired value: x4.7k", 16},
      {"4.7k\x01\x0b", "Desired value:", 15},  // the row's trailing blank is not shown
      {"4.7k\x15", "Desired value:", 15},
      {"abc\x0c", "Desired value: abc", 18},
      {"\t|", "Desired value:         |", 24},
      {"abc\x02\x02\x7f", "Desired value: bc", 15},
      {"abcdef\x02\x02\x02\x0b", "Desired value: abc", 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.bytes));
    Session session(80, false);
    session.type(c.bytes);
    EXPECT_EQ(session.screen.text(), c.row);
    EXPECT_EQ(session.screen.cursor_row(), 0U);
    EXPECT_EQ(session.screen.cursor_column(), c.column);
    EXPECT_EQ(session.screen.unexpected(), std::vector<std::string>{});
  }
}

// Each kind of change writes only what changed: a cursor step is a cursor move, Backspace at the
// end goes back and erases, an edit in the middle rewrites the row from the cursor.
TEST(LineDrawing, ExactBytesForEachKindOfChange) {
  struct Step {
    std::string keys;  // "!" for invalidate_screen
    std::string drawn;
  };
  const Step bytes_steps[] = {
      {"", "Desired value: "},
      {"12", "12"},
      {"\x02", std::string(backspace)},  // Left
      {"\x02", std::string(backspace)},
      {"\x06", cat({cursor_right(1)})},  // Right
      {"\x05", cat({cursor_right(1)})},  // End
      {"\x05", ""},                      // nothing moves, nothing drawn
      {"\x7f", cat({backspace, erase_to_end_of_row})},
      {"abc", "abc"},
      {"\x01", cat({cursor_left(4)})},        // Home: four columns back
      {"x", cat({"x1abc", cursor_left(4)})},  // typed in the middle: the row from there, then back
      {"\x0b", std::string(erase_to_end_of_row)},       // Ctrl-K
      {"\x7f", cat({backspace, erase_to_end_of_row})},  // Backspace at the end
      // Left to the prompt's end, nothing before it to delete
      {"5\x02\x7f", cat({"5", backspace})},
      {"\x01\x7f", ""},
      {"\x05", cat({cursor_right(1)})},
      // as after the process was stopped and continued
      {"!", cat({carriage_return, "Desired value: 5", erase_to_end_of_row})},
      {"\x0c", cat({clear_screen, "Desired value: 5"})},
      {"\x06", ""},
  };
  EditedRow row(false);
  row.start();
  for (const Step& step : bytes_steps) {
    SCOPED_TRACE(visible(step.keys));
    std::string drawn;
    if (step.keys == "!") {
      row.drawing.invalidate_screen();
    }
    for (const Key& key : keys_of(step.keys == "!" ? "" : step.keys, false)) {
      row.apply(key);
      drawn += row.render(80);
    }
    drawn += row.render(80);
    EXPECT_EQ(visible(drawn), visible(step.drawn));
  }

  // Wide characters are two columns to step over and to erase; a mark goes with its base.
  const std::string e_with_acute = cat({"e", acute});
  const Step utf8_steps[] = {
      {"", "Desired value: "},
      {cat({wide, wide2}), cat({wide, wide2})},
      {std::string(left), cat({cursor_left(2)})},
      {std::string(right), cat({cursor_right(2)})},
      {"\x7f", cat({cursor_left(2), erase_to_end_of_row})},
      {e_with_acute, e_with_acute},  // the mark is echoed: it joins the e on the screen too
      {std::string(left), std::string(backspace)},
      {std::string(left), cat({cursor_left(2)})},
      // Delete: the row from the cursor, then back
      {"\x04", cat({e_with_acute, erase_to_end_of_row, backspace})},
      {"\x05\x7f", cat({cursor_right(1), backspace, erase_to_end_of_row})},
  };
  EditedRow wide_row(true);
  wide_row.start();
  for (const Step& step : utf8_steps) {
    SCOPED_TRACE(visible(step.keys));
    std::string drawn;
    for (const Key& key : keys_of(step.keys, true)) {
      wide_row.apply(key);
      drawn += wide_row.render(80);
    }
    drawn += wide_row.render(80);
    EXPECT_EQ(visible(drawn), visible(step.drawn));
  }
}

// On a line of 57 characters at 80 columns, a cursor step is a byte or four, not the row again.
TEST(LineDrawing, StepsAlongALongLineWriteOnlyCursorMoves) {
  Session session(80, false);
  session.type(std::string(57, '7'));
  for (int step = 0; step < 20; ++step) {
    EXPECT_EQ(visible(session.type("\x1b[D")), visible(backspace)) << step;
  }
  for (int step = 0; step < 20; ++step) {
    EXPECT_EQ(visible(session.type("\x1b[C")), visible(cursor_right(1))) << step;
  }
  for (int step = 0; step < 20; ++step) {
    EXPECT_EQ(visible(session.type("\x7f")), visible(cat({backspace, erase_to_end_of_row})))
        << step;
  }
  EXPECT_EQ(session.screen.text(), std::string(prompt) + std::string(37, '7'));
  EXPECT_EQ(session.screen.cursor_column(), prompt.size() + 37);
}

TEST(LineDrawing, CtrlLDrawsAtTheTopOfAClearedScreen) {
  support::ScreenModel screen(40, 5);
  screen.show("old output\r\nmore\r\n");
  EditedRow row(false);
  row.start();
  screen.show(row.render(40));
  for (const Key& key : keys_of("12\x0c", false)) {
    row.apply(key);
  }
  screen.show(row.render(40));
  EXPECT_EQ(screen.text(), "Desired value: 12");
  EXPECT_EQ(screen.cursor_row(), 0U);
  EXPECT_EQ(screen.cursor_column(), 17U);
}

// At every width, walking a line longer than the row to its end and back: the cursor never
// stands in the last column, though a character fills it when the cursor is elsewhere.
TEST(LineDrawing, TheCursorNeverStandsInTheLastColumn) {
  for (const bool utf8 : {false, true}) {
    for (std::size_t width = 2; width <= 90; ++width) {
      SCOPED_TRACE("width " + std::to_string(width) + (utf8 ? " utf8" : ""));
      Session session(width, utf8);
      RowShown shown;
      const std::string letter = utf8 && width % 2 == 0 ? std::string(wide) : std::string("a");
      bool filled = false;
      const auto check = [&](std::string_view key, std::size_t times) {
        for (std::size_t k = 0; k < times; ++k) {
          session.type(key);
          ASSERT_EQ(session.screen.cursor_row(), 0U);
          ASSERT_NO_FATAL_FAILURE(check_row(session, utf8, shown)) << visible(key) << " " << k;
          filled = filled || shown.columns == width;
        }
      };
      ASSERT_NO_FATAL_FAILURE(check(letter, width + 5));
      ASSERT_NO_FATAL_FAILURE(check("\x01", 1));
      ASSERT_NO_FATAL_FAILURE(check(right, width + 6));
      ASSERT_NO_FATAL_FAILURE(check(left, width + 6));
      EXPECT_TRUE(filled || width < 3) << "no row filled the width";
      EXPECT_TRUE(session.screen.unexpected().empty()) << session.screen.unexpected().front();
    }
  }
}

// Where prompt and line do not fit, the row shows a window of them, as wide as the screen, that
// holds the cursor left of the last column; after Enter the whole line is written out. Only what
// changed is drawn: a row that stays as it was gets cursor moves alone, and a character typed
// at the end is echoed alone.
TEST(LineDrawing, LongLinesScrollSideways) {
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed gives the same keys every run
  std::mt19937 random(20261222);
  const std::string typing[] = {"a", std::string(wide), std::string(acute), "b",
                                std::string(wide2)};
  const std::string keys[] = {"a",
                              "b",
                              "7",
                              " ",
                              std::string(e_acute),
                              "\x7f",
                              "\x7f",
                              "\x01",
                              "\x05",
                              std::string(left),
                              "\x1b[D",
                              "\x04",
                              "\x17",
                              "\t",
                              std::string(right),
                              "\x0b",
                              "\x15",
                              "x",
                              std::string(acute)};
  for (const bool utf8 : {false, true}) {
    for (const std::size_t width : {std::size_t{2}, std::size_t{3}, std::size_t{10},
                                    std::size_t{16}, std::size_t{17}, std::size_t{40}}) {
      SCOPED_TRACE("width " + std::to_string(width) + (utf8 ? " utf8" : ""));
      Session session(width, utf8);
      RowShown before;
      ASSERT_NO_FATAL_FAILURE(check_row(session, utf8, before));
      for (int step = 0; step < 400; ++step) {
        // Mostly typing, so that the line grows well past the width.
        const std::string& key = random() % 3 == 0 ? keys[random() % std::size(keys)]
                                                   : typing[random() % std::size(typing)];
        for (const char byte : key) {  // drawn after each byte, as the terminal reader does
          const std::string drawn = session.type(std::string_view(&byte, 1));
          ASSERT_EQ(session.screen.cursor_row(), 0U) << "step " << step;
          ASSERT_EQ(session.screen.scrolled(), 0U) << "step " << step;
          ASSERT_TRUE(session.screen.unexpected().empty()) << session.screen.unexpected().front();
          RowShown after;
          ASSERT_NO_FATAL_FAILURE(check_row(session, utf8, after)) << "step " << step;
          if (after.view == before.view && after.bytes == before.bytes) {
            ASSERT_TRUE(only_cursor_moves(drawn)) << "step " << step << ": " << visible(drawn);
          } else if (after.view == before.view && after.bytes.starts_with(before.bytes) &&
                     before.cursor == before.columns && after.cursor == after.columns) {
            ASSERT_EQ(visible(drawn), visible(after.bytes.substr(before.bytes.size())))
                << "step " << step;
          }
          before = after;
        }
      }
      session.finish();
      // The rows from the first on hold the whole entry, wrapped from one to the next.
      std::string text;
      for (const Drawn& cell : expected_cells(session.editor.line(), utf8)) {
        text += cell.bytes;
      }
      EXPECT_EQ(visible(session.screen.wrapped_line(0)), visible(trimmed(text)));
    }
  }
}

// A row that shows part of prompt and line marks the hidden text at its ends: '<' in the first
// column, '>' in the last, each in place of the character there. At two columns there is no
// room for them.
TEST(LineDrawing, HiddenTextIsMarkedAtTheRowsEnds) {
  struct Case {
    std::size_t width;
    bool utf8;
    std::string keys;
    std::string row;
    std::size_t cursor;
  };
  const std::string wides = cat({wide, wide2, wide, wide2, wide, wide2});
  const Case cases[] = {
      {20, false, "abcdefghij", "<value: abcdefghij", 18},  // hidden left
      {30, false,
       "0123456789\x01"
       "abcdefghij",
       "Desired value: abcdefghij0123>", 25},
      {20, false, "abcdefghijklmnopqrstuvwxyz\x01" + std::string(10, '\x06'),
       "<value: abcdefghijk>", 18},  // hidden at both ends
      {12, false, "abcdefghijklmnopqrstuvwxyz\x01", "<ue: abcdef>", 5},
      {3, false, "abcdef\x02\x02\x02", "<d>", 1},  // the narrowest row with marks
      {3, false, "abcdef\x02\x02", "<ef", 1},      // not on the cursor's column
      {2, false, "abcdef\x02\x02", "de", 1},       // no room for marks
      // A wide character that does not fit before the last column leaves a blank there.
      {30, true, wides + "q\x01xyz",
       cat({"Desired value: xyz", wide, wide2, wide, wide2, wide, " >"}), 18},
      {9, true, wides + "\x02\x02", cat({"< ", wide2, wide, wide2}), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width) + " " + visible(c.keys));
    Session session(c.width, c.utf8);
    session.type(c.keys);
    EXPECT_EQ(visible(session.screen.text()), visible(c.row));
    EXPECT_EQ(session.screen.cursor_column(), c.cursor);
    // Enter writes the whole line out over the marks.
    session.finish();
    EXPECT_EQ(session.screen.wrapped_line(0).find_first_of("<>"), std::string::npos);
  }
}

using Resize = support::ScreenModel::Resize;

// Checks the whole screen after a resize: the rows above the cursor's row hold only what was
// there before the line (rows of '-', or rows it left blank), the cursor's row is right, and
// the rows below are blank: no piece of an old row is left anywhere.
void check_screen(const Session& s, bool utf8) {
  RowShown shown;
  ASSERT_NO_FATAL_FAILURE(check_row(s, utf8, shown));
  for (std::size_t r = 0; r < s.screen.cursor_row(); ++r) {
    ASSERT_EQ(s.screen.row(r).find_first_not_of('-'), std::string::npos)
        << "row " << r << ": " << visible(s.screen.row(r));
  }
  for (std::size_t r = s.screen.cursor_row() + 1; r < s.screen.height(); ++r) {
    ASSERT_EQ(s.screen.row(r), "") << "row " << r;
  }
  ASSERT_EQ(s.screen.unexpected(), std::vector<std::string>{});
}

std::string earlier_rows(std::size_t count) {
  std::string rows;
  for (std::size_t r = 0; r < count; ++r) {
    rows += "--------\r\n";
  }
  return rows;
}

// Narrowing a terminal that re-wraps (tmux) spreads the old row over several rows; they are all
// cleared, and the row is drawn once at the first of them. The cases cut the old row at every
// kind of place: the cursor at its end or start, on a wide character, behind erased cells.
TEST(LineDrawing, NarrowingARewrappingTerminalLeavesNoStaleRows) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghi";
  std::string wides;
  for (int k = 0; k < 15; ++k) {
    wides += cat({wide, wide2});
  }
  struct Case {
    std::size_t from;
    std::size_t to;
    std::string keys;
    bool utf8;
  };
  const Case cases[] = {
      {80, 40, letters, false},           // the cursor at the end
      {80, 40, letters + "\x01", false},  // within the first 40 columns
      {80, 25, letters + "\x01" + std::string(30, '\x06'), false},
      {80, 40, letters + std::string(20, '\x7f'), false},  // erased cells still count
      {80, 40, letters + std::string(36, '\x7f'), false},  // 40 columns left, 36 erased
      {80, 40, letters + "\x15", false},
      {80, 13, wides, true},
      {80, 9, wides + "\x01" + cat({right, right, right}), true},
      {80, 37, cat({"x", wides}), true},
      {40, 39, letters + "\x01", false},  // a full row, one column narrower
      {40, 2, letters, false},
      {17, 3, cat({acute, "abc", acute}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.keys) + " from " + std::to_string(c.from) + " to " +
                 std::to_string(c.to));
    constexpr std::size_t height = 60;  // room for the whole entry at two columns
    Session session(c.from, c.utf8, height, earlier_rows(height - 1), Resize::rewrap);
    session.type(c.keys);
    ASSERT_EQ(session.screen.cursor_row(), height - 1);
    session.resize(c.to, Resize::rewrap);
    ASSERT_NO_FATAL_FAILURE(check_screen(session, c.utf8));
    session.type("\x05");
    ASSERT_NO_FATAL_FAILURE(check_screen(session, c.utf8));
    // After Enter the entry is there once, whole, and nothing of it above.
    session.finish();
    std::size_t first = session.screen.cursor_row() - 1;
    while (first > 0 && session.screen.wrapped(first - 1)) {
      --first;
    }
    std::string text;
    for (const Drawn& cell : expected_cells(session.editor.line(), c.utf8)) {
      text += cell.bytes;
    }
    EXPECT_EQ(visible(session.screen.wrapped_line(first)), visible(trimmed(text)));
    for (std::size_t r = 0; r < first; ++r) {
      EXPECT_EQ(session.screen.row(r).find_first_not_of('-'), std::string::npos) << "row " << r;
    }
  }
}

// Where the row's first row is now the screen's top one, that row is erased apart from the rows
// below it: ESC [ J from the top left corner would have tmux push the whole screen into its
// scrollback first. On a screen one row high there is no row below, and the cursor stays.
TEST(LineDrawing, NarrowingToTheTopRowErasesItApart) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghi";
  for (const std::size_t height : {1U, 3U}) {
    SCOPED_TRACE(std::to_string(height) + " rows");
    Session session(80, false, height, {}, Resize::rewrap);
    session.type(letters);
    const std::string drawn = session.resize(40, Resize::rewrap);
    EXPECT_EQ(session.screen.cursor_row(), 0U);
    EXPECT_NE(drawn.find("\r\x1b[K\x1b[1B\x1b[J\x1b[1A"), std::string::npos) << visible(drawn);
    ASSERT_NO_FATAL_FAILURE(check_screen(session, false));
  }
}

// A terminal that cuts its rows instead (xterm) keeps the cursor on the cut row, at its column or
// the last one: the cursor's reported column tells it from a re-wrap, so the row is drawn where
// it was, once, and the rows of earlier output above it stay. A terminal that does not answer
// is treated alike.
TEST(LineDrawing, NarrowingACuttingTerminalDrawsTheRowOnce) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghi";
  struct Case {
    std::string keys;
    std::size_t to;
  };
  const Case cases[] = {
      {letters, 40},           // the cursor in column 76: a re-wrap would make it row 2 of 40
      {letters, 25},           // the fourth of 25
      {letters, 39},           // column 38 either way: taken as a cut
      {letters + "\x01", 40},  // in column 15
      {"4.7k", 10},            // a short row is cut too
      {"4.7k", 19},            // but not when it fits
  };
  for (const bool answers : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(visible(c.keys) + " to " + std::to_string(c.to) +
                   (answers ? "" : ", no answer"));
      Session session(80, false, 6, "1\r\n2\r\n3\r\n4\r\n5\r\n");
      session.type(c.keys);
      session.resize(c.to, Resize::cut, answers);
      RowShown shown;
      ASSERT_NO_FATAL_FAILURE(check_row(session, false, shown));
      EXPECT_EQ(session.screen.cursor_row(), 5U);
      EXPECT_EQ(session.screen.text(), "1\n2\n3\n4\n5\n" + trimmed(shown.bytes));
    }
  }
}

// A drawing that has not yet seen its terminal narrow learns from the first answer that tells a
// re-wrap from a cut; until then, where the answer cannot tell, it erases nothing above the row.
TEST(LineDrawing, TheCursorsColumnTellsARewrapFromACut) {
  const std::string letters(61, 'a');  // the cursor in column 76
  {
    Session session(80, false, 8, earlier_rows(7));
    session.type(letters);
    session.resize(40, Resize::rewrap);  // answered: column 36, not 39
    ASSERT_NO_FATAL_FAILURE(check_screen(session, false));
    session.drawing.screen_resized();
    // Learnt, it still asks: drawings on their way may have wrapped at the next narrowing.
    EXPECT_TRUE(session.drawing.needs_cursor_position(20));
  }
  {
    // 74 columns at 37: column 0 after a re-wrap, 36 after a cut; the cursor after the last
    // cell at a row's end reads 36 either way.
    Session session(80, false, 8, earlier_rows(7));
    session.type(std::string(59, 'a'));
    session.resize(37, Resize::rewrap);
    RowShown shown;
    ASSERT_NO_FATAL_FAILURE(check_row(session, false, shown));
    for (std::size_t r = 0; r + 2 < 8; ++r) {
      EXPECT_EQ(session.screen.row(r), "--------") << "row " << r;  // nothing lost
    }
  }
  {
    Session session(80, false, 8, earlier_rows(7));
    session.type(letters);
    session.resize(40, Resize::rewrap, false);  // no answer: as if cut
    RowShown shown;
    ASSERT_NO_FATAL_FAILURE(check_row(session, false, shown));
    session.drawing.screen_resized();
    EXPECT_TRUE(session.drawing.needs_cursor_position(20)) << "nothing learnt yet";
  }
}

// Keys and resizes at random, on both kinds of terminal: the screen holds the row once, right,
// and nothing stale, after every one of them.
TEST(LineDrawing, RandomResizesKeepTheScreenClean) {
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed gives the same keys every run
  std::mt19937 random(20260105);
  const std::string keys[] = {"a",
                              "b",
                              std::string(wide),
                              std::string(acute),
                              "7",
                              "\x7f",
                              "\x01",
                              "\x05",
                              "\t",
                              "\x0b",
                              "\x15",
                              std::string(left),
                              "z",
                              "\x7f",
                              std::string(right),
                              std::string(wide2)};
  const std::size_t widths[] = {1, 2, 3, 5, 9, 10, 16, 17, 40, 80};
  for (const Resize how : {Resize::rewrap, Resize::cut}) {
    for (const bool utf8 : {false, true}) {
      SCOPED_TRACE(std::string(how == Resize::rewrap ? "re-wrapping" : "cutting") +
                   (utf8 ? " utf8" : ""));
      Session session(40, utf8, 6, earlier_rows(5), how);
      for (int step = 0; step < 400; ++step) {
        if (random() % 8 == 0) {
          session.resize(widths[random() % std::size(widths)], how);
        } else {
          // Mostly letters, so that the line grows well past the width.
          session.type(random() % 3 == 0 ? keys[random() % std::size(keys)] : keys[0]);
        }
        ASSERT_NO_FATAL_FAILURE(check_screen(session, utf8))
            << "step " << step << " at width " << session.screen.width();
      }
    }
  }
}

// Drawings made for the old width that reach the terminal after it narrowed, with nothing to
// tell of it yet, are cut at the screen's edge, since its wrapping is off while a row is edited:
// no row below the line's holds any of them, and the next answer places the row again. The line
// here is 150 characters, narrowed from 200 to 100 first, as a user drags a window, then to 40
// with keys typed meanwhile. On a terminal that re-wraps, a late row drawn whole would leave the
// first rows of the re-wrapped one out of reach of any answer (which is why the reader asks
// before every drawing while a resize may be under way); moves of the cursor are mended.
TEST(LineDrawing, LateDrawingsAreCutAtTheEdgeAndMendedAtTheNextAnswer) {
  const std::string digits = [] {
    std::string text;
    for (int k = 0; k < 15; ++k) {
      text += "1234567890";
    }
    return text;
  }();
  struct Case {
    Resize how;
    std::string late;  // typed, and drawn for 100 columns, while the screen narrows to 40
    std::size_t to;
  };
  const Case cases[] = {
      {Resize::cut, "x", 40},           {Resize::cut, "xx", 40},
      {Resize::cut, "xyz", 25},         {Resize::cut, "\x01x", 40},
      {Resize::cut, "\x7f", 40},        {Resize::rewrap, "\x02", 40},
      {Resize::rewrap, "\x02\x02", 25}, {Resize::rewrap, "\x02\x06\x02", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.late) + (c.how == Resize::cut ? " cut" : " re-wrapped") + " to " +
                 std::to_string(c.to));
    Session session(200, false, 40, earlier_rows(5));
    session.type(digits);
    session.resize(100, c.how);
    ASSERT_NO_FATAL_FAILURE(check_screen(session, false));
    session.screen.resize(c.to, c.how);
    const std::size_t row = session.screen.cursor_row();
    session.type_at(c.late, 100);
    ASSERT_EQ(session.screen.cursor_row(), row) << "the late drawing wrapped";
    for (std::size_t r = row + 1; r < session.screen.height(); ++r) {
      ASSERT_EQ(session.screen.row(r), "") << "row " << r;
    }
    session.drawing.screen_resized();
    ASSERT_TRUE(session.drawing.needs_cursor_position(c.to));
    session.drawing.cursor_position_reported(
        {session.screen.cursor_row(), session.screen.cursor_column()});
    session.screen.show(session.render(c.to));
    ASSERT_NO_FATAL_FAILURE(check_screen(session, false));
    if (c.how == Resize::cut) {
      EXPECT_EQ(session.screen.cursor_row(), 5U) << "back where the prompt began";
    }
    session.type("x");
    ASSERT_NO_FATAL_FAILURE(check_screen(session, false));
  }
}

// Below three columns the character before the cursor stays in sight: at two columns the
// cursor stands in the last one, at one it stands on that character when nothing is under it.
TEST(LineDrawing, TheCharacterBeforeTheCursorShowsAtOneAndTwoColumns) {
  struct Case {
    std::size_t width;
    std::string keys;
    std::string row;
    std::size_t column;
  };
  const Case cases[] = {
      {2, "", " ", 1},
      {2, "4.7k", "k", 1},
      {2, "4.7k\x02", "7k", 1},
      {2, "4.7k\x01", " 4", 1},
      {2, "4.7k\x7f", "7", 1},
      {1, "", " ", 0},
      {1, "4.7k", "k", 0},
      {1, "4.7k\x02", "k", 0},
      {1, "4.7k\x02\x02", "7", 0},
      {1, "4.7k\x7f\x7f", ".", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(visible(c.keys) + " at " + std::to_string(c.width));
    Session session(c.width, false);
    session.type(c.keys);
    EXPECT_EQ(session.screen.row(0), trimmed(c.row));
    EXPECT_EQ(session.screen.cursor_row(), 0U);
    EXPECT_EQ(session.screen.cursor_column(), c.column);
    EXPECT_EQ(session.screen.unexpected(), std::vector<std::string>{});
  }
}

// The layout kept between renders draws what a layout made afresh at every render draws: over
// long lines with edits anywhere, pastes, cursor moves, resizes to any width (one and two
// columns among them) and the answers to the narrowings, the bytes are the same.
TEST(LineDrawing, TheKeptLayoutDrawsAsAFreshOneAtEveryWidth) {
  // NOLINTNEXTLINE(cert-msc32-c,cert-msc51-cpp): a fixed seed gives the same keys every run
  std::mt19937 random(20260214);
  const std::string keys[] = {"a",
                              "\xe9",
                              "\x9b",
                              std::string(wide),
                              std::string(acute),
                              "\x7f",
                              "\x01",
                              "\x05",
                              "\x02\x02\x02",
                              "\x06",
                              "\x0b",
                              "\x15",
                              "\x17",
                              "\x19",
                              std::string(left),
                              std::string(right)};
  const std::size_t widths[] = {1, 2, 3, 7, 40, 80, 200};
  for (const bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "utf8" : "bytes");
    LineEditor editor(utf8, c_utf8_columns);
    LineDrawing kept(utf8, c_utf8_columns);
    LineDrawing fresh(utf8, c_utf8_columns);
    KeyDecoder decoder(utf8);
    editor.start_line();
    kept.start_row(prompt);
    fresh.start_row(prompt);
    std::size_t width = 80;
    for (int step = 0; step < 3000; ++step) {
      const std::size_t pick = random() % 16;
      if (pick == 0) {
        width = widths[random() % std::size(widths)];
        kept.screen_resized();
        fresh.screen_resized();
        if (kept.needs_cursor_position(width)) {
          ASSERT_TRUE(fresh.needs_cursor_position(width));
          const ScreenPosition answer{random() % 8, random() % width};
          kept.cursor_position_reported(answer);
          fresh.cursor_position_reported(answer);
        }
      } else {
        // A paste of up to 300 bytes now and then, so that the line soon passes many landmarks.
        const std::string typed =
            pick == 1 ? std::string(1 + random() % 300, 'p') : keys[random() % std::size(keys)];
        for (const char b : typed) {
          for (const Key& key : feed(decoder, b)) {
            static_cast<void>(editor.apply(key));
          }
        }
      }
      const std::string from_kept(
          kept.render(editor.line(), editor.cursor(), width, editor.take_unchanged_prefix())
              .view());
      const std::string from_fresh(fresh.render(editor.line(), editor.cursor(), width, 0).view());
      ASSERT_EQ(visible(from_kept), visible(from_fresh))
          << "step " << step << " at width " << width << ", line of " << editor.line().size();
    }
    EXPECT_EQ(visible(std::string(kept.render_finished(editor.line()).view())),
              visible(std::string(fresh.render_finished(editor.line()).view())));
  }
}

// A report's "row;column", counted from 1, as the key decoder passes it on.
TEST(LineDrawing, ReportedPositionCountsFromZero) {
  struct Case {
    std::string report;
    ScreenPosition position;
  };
  const Case cases[] = {
      {"1;1", {0, 0}},
      {"5;66", {4, 65}},
      {"24;50", {23, 49}},
      {"0;0", {0, 0}},                         // no row 0: taken as the first
      {"99999999999999999999;3", {65535, 2}},  // cut, never overflowing
      {"3;" + std::string(40, '9'), {2, 65535}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    EXPECT_EQ(reported_position(c.report), c.position);
  }
}

}  // namespace
}  // namespace console
