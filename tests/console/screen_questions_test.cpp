// When the reader asks the terminal where the cursor is and how wide the screen is, driven by
// tables of events at given times, each with what ScreenQuestions answers to it. The scenarios
// are those the terminal tests play at a real pseudo-terminal, and the turns between them.
#include "console/screen_questions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "console/line_drawing.h"

namespace console {
namespace {

using std::chrono::milliseconds;

enum class Event {
  line,           // a line starts; value: the system's width
  resize,         // the system tells of a resize; value: its width
  unknown_width,  // whether to ask for want of a width
  draw,           // the row would be drawn; value: the system's width; and whether narrowed
  answer,         // the terminal answers both: the cursor at row 5 column 3, the width value
  report,         // one answer alone, the cursor at column value - 1
  tick,           // time passed; shows the state
  typed,          // a key came after the dialogue had ended
  owed,           // how many answers are owed, until when (in ms from the start)
};

struct Step {
  int at_ms;
  Event event;
  std::size_t value = 0;
  bool narrowed = false;  // the drawing at that width needs the cursor's place
  std::string shown;      // what the step gives, as happened() writes it
};

const char* state_name(ScreenQuestions::State state) {
  switch (state) {
    case ScreenQuestions::State::idle:
      return "idle";
    case ScreenQuestions::State::awaiting_position:
      return "awaiting position";
    case ScreenQuestions::State::awaiting_width:
      return "awaiting width";
    case ScreenQuestions::State::answered:
      return "answered";
  }
  return "?";
}

std::string answers_shown(const std::optional<ScreenQuestions::Answers>& answers) {
  if (!answers) {
    return "none";
  }
  EXPECT_EQ(answers->position, (ScreenPosition{4, 2}));
  return "answers " + std::to_string(answers->width) + (answers->resized ? " resized" : "");
}

std::string before_shown(ScreenQuestions& q, ScreenQuestions::Before before, std::size_t width) {
  switch (before) {
    case ScreenQuestions::Before::draw:
      return "draw " + std::to_string(q.drawing(width));
    case ScreenQuestions::Before::ask_first:
      return "ask";
    case ScreenQuestions::Before::resized:
      return "resized";
    case ScreenQuestions::Before::hold:
      return "hold";
  }
  return "?";
}

// What the step gives: "" for an event that gives nothing.
std::string happened(ScreenQuestions& q, ScreenQuestions::Time start, const Step& step) {
  const ScreenQuestions::Time now = start + milliseconds(step.at_ms);
  switch (step.event) {
    case Event::line:
      q.start_line(step.value);
      return "";
    case Event::resize:
      q.resized(now, step.value);
      return "";
    case Event::unknown_width:
      return q.asks_for_unknown_width(now) ? "ask" : "no";
    case Event::draw:
      return before_shown(q, q.before_drawing(now, step.value, step.narrowed), step.value);
    case Event::answer: {
      const std::string first = answers_shown(q.reported(now, {4, 2}));
      const std::string second = answers_shown(q.reported(now, {4, step.value - 1}));
      return first == "none" ? second : first + ", " + second;
    }
    case Event::report:
      return answers_shown(q.reported(now, {4, step.value - 1}));
    case Event::tick:
      q.time_passed(now);
      return state_name(q.state());
    case Event::typed:
      q.typed_ahead();
      return "";
    case Event::owed: {
      const auto owed = q.answers_owed();
      if (!owed) {
        return "none";
      }
      const auto until = std::chrono::duration_cast<milliseconds>(owed->until - start);
      return "owed " + std::to_string(owed->count) + " until " + std::to_string(until.count());
    }
  }
  return "?";
}

void play(const std::vector<Step>& steps) {
  ScreenQuestions q;
  const ScreenQuestions::Time start{std::chrono::seconds(100)};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(happened(q, start, steps[i]), steps[i].shown) << "step " << i;
  }
}

// For 400 ms after a resize every drawing asks first, and draws once answered; the answer of the
// width the system tells is a resize the drawing has not drawn for, which watches on from then.
TEST(ScreenQuestions, ForAWhileAfterAResizeEveryDrawingAsksFirst) {
  play({
      {0, Event::line, 30, false, ""},
      {0, Event::unknown_width, 0, false, "no"},
      {0, Event::draw, 30, false, "draw 30"},
      {10, Event::draw, 30, false, "draw 30"},
      {1000, Event::resize, 20, false, ""},
      {1000, Event::draw, 20, false, "ask"},
      {1005, Event::draw, 20, false, "hold"},
      {1010, Event::answer, 20, false, "answers 20 resized"},
      {1010, Event::tick, 0, false, "answered"},
      {1010, Event::draw, 20, false, "draw 20"},
      {1300, Event::draw, 20, false, "ask"},
      {1310, Event::answer, 20, false, "answers 20"},
      {1310, Event::draw, 20, false, "draw 20"},
      {1409, Event::draw, 20, false, "ask"},
      {1410, Event::answer, 20, false, "answers 20"},
      {1410, Event::draw, 20, false, "draw 20"},
      // 400 ms after the answer that told of the resize: drawn at once.
      {1410, Event::draw, 20, false, "draw 20"},
      {5000, Event::draw, 20, false, "draw 20"},
  });
}

// An answer of a width other than the drawing's is a resize that the system did not tell of (tmux
// tells late): it is drawn at the terminal's width, and the watch starts again from it.
TEST(ScreenQuestions, AnAnswerOfAnotherWidthIsAResize) {
  play({
      {0, Event::line, 30, false, ""},
      {0, Event::draw, 30, false, "draw 30"},
      {100, Event::resize, 20, false, ""},
      {100, Event::draw, 20, false, "ask"},
      {110, Event::answer, 15, false, "answers 15 resized"},
      {110, Event::draw, 20, false, "draw 15"},
      {400, Event::draw, 20, false, "ask"},
      {410, Event::answer, 16, false, "answers 16 resized"},
      {410, Event::draw, 20, false, "draw 16"},
      {800, Event::draw, 20, false, "ask"},
      {810, Event::answer, 16, false, "answers 16"},
      {810, Event::draw, 20, false, "draw 16"},
      {810, Event::draw, 20, false, "draw 16"},
      // The system's next resize forgets the terminal's width.
      {2000, Event::resize, 40, false, ""},
      {2000, Event::draw, 40, false, "ask"},
      {2010, Event::answer, 40, false, "answers 40 resized"},
      {2010, Event::draw, 40, false, "draw 40"},
  });
}

// A question left unanswered for 300 ms holds the drawing up no longer. The terminal is then
// asked after a resize only where the screen narrowed below the row, which needs the cursor's
// place; a widening is drawn at once. Any answer in time puts the asking back; late ones count
// for nothing.
TEST(ScreenQuestions, AnUnansweredQuestionStopsTheAskingUntilANarrowingOrAnAnswer) {
  play({
      {0, Event::line, 30, false, ""},
      {0, Event::draw, 30, false, "draw 30"},
      {100, Event::resize, 20, false, ""},
      {100, Event::draw, 20, true, "ask"},
      {399, Event::tick, 0, false, "awaiting position"},
      {399, Event::draw, 20, true, "hold"},
      {400, Event::tick, 0, false, "idle"},
      {400, Event::draw, 20, true, "draw 20"},
      {401, Event::draw, 20, true, "draw 20"},
      {450, Event::answer, 20, false, "none"},  // late: told apart, and taken for nothing
      {1000, Event::resize, 50, false, ""},
      {1000, Event::draw, 50, false, "draw 50"},
      {2000, Event::resize, 20, false, ""},
      {2000, Event::draw, 20, true, "ask"},
      {2300, Event::tick, 0, false, "idle"},
      {2300, Event::draw, 20, true, "draw 20"},
      {2350, Event::answer, 20, false, "none"},
      {3000, Event::resize, 18, false, ""},
      {3000, Event::draw, 18, true, "ask"},
      {3010, Event::answer, 18, false, "answers 18 resized"},
      {3010, Event::draw, 18, false, "draw 18"},
      {3100, Event::resize, 40, false, ""},
      {3100, Event::draw, 40, false, "ask"},
  });
}

// The first answer alone, the cursor's place, does not end the wait; the second, late, is not
// taken once the question has gone unanswered, and neither is an answer nobody asked for.
TEST(ScreenQuestions, AnswersCountOnlyForTheQuestionOut) {
  play({
      {0, Event::line, 30, false, ""},
      {0, Event::report, 10, false, "none"},
      {0, Event::draw, 30, false, "draw 30"},
      {100, Event::resize, 20, false, ""},
      {100, Event::draw, 20, false, "ask"},
      {110, Event::report, 3, false, "none"},
      {110, Event::tick, 0, false, "awaiting width"},
      {110, Event::draw, 20, false, "hold"},
      {400, Event::tick, 0, false, "idle"},
      {450, Event::report, 20, false, "none"},  // the missing second, late
      {450, Event::report, 20, false, "none"},  // asked by nobody
      {450, Event::draw, 20, false, "draw 20"},
  });
}

// A question forgotten (by a resize, a new line) still gets its answers: they are told apart
// from those of the next question by their count.
TEST(ScreenQuestions, AnswersToAForgottenQuestionAreNotTakenForTheNext) {
  play({
      {0, Event::line, 30, false, ""},
      {0, Event::draw, 30, false, "draw 30"},
      {100, Event::resize, 20, false, ""},
      {100, Event::draw, 20, false, "ask"},
      {150, Event::resize, 25, false, ""},
      {150, Event::draw, 25, false, "ask"},
      {160, Event::answer, 20, false, "none"},
      {160, Event::answer, 25, false, "answers 25 resized"},
      {160, Event::draw, 25, false, "draw 25"},
      {200, Event::draw, 25, false, "ask"},
      {210, Event::line, 25, false, ""},
      {220, Event::answer, 25, false, "none"},
      {220, Event::draw, 25, false, "ask"},  // the watch goes on from line to line
  });
}

// The system says one width at the drawing and another at the resize's signal, which may come
// later: the new one is a resize at once, and the next drawing asks.
TEST(ScreenQuestions, AWidthTheSystemTellsBeforeItsSignalIsAResize) {
  play({
      {0, Event::line, 30, false, ""},
      {0, Event::draw, 30, false, "draw 30"},
      {50, Event::draw, 20, false, "resized"},
      {50, Event::draw, 20, false, "ask"},
      {60, Event::answer, 20, false, "answers 20 resized"},
      {60, Event::draw, 20, false, "draw 20"},
  });
}

// Without a width from the system the terminal is asked once per resize; a terminal that answers
// gives the width, one that does not leaves the fallback's 80 columns after one wait.
TEST(ScreenQuestions, AnUnknownWidthIsAskedOncePerResize) {
  play({
      {0, Event::line, 0, false, ""},
      {0, Event::unknown_width, 0, false, "ask"},
      {0, Event::unknown_width, 0, false, "no"},
      {0, Event::draw, 0, false, "hold"},
      {10, Event::answer, 50, false, "answers 50 resized"},
      {10, Event::draw, 0, false, "draw 50"},
      {20, Event::unknown_width, 0, false, "no"},
      {30, Event::line, 0, false, ""},
      {30, Event::unknown_width, 0, false, "no"},
      {30, Event::draw, 0, false, "draw 50"},
      {1000, Event::resize, 0, false, ""},
      {1000, Event::unknown_width, 0, false, "ask"},
      {1300, Event::tick, 0, false, "idle"},
      {1300, Event::unknown_width, 0, false, "no"},
      {1300, Event::draw, 0, false, "draw 80"},
  });
}

// When the dialogue ends, answers still owed, to the question out and to forgotten ones, are
// awaited until the last question's deadline; a key typed ahead leaves them to the next reader.
TEST(ScreenQuestions, AnswersOwedWhenTheDialogueEnds) {
  play({
      {0, Event::line, 30, false, ""},
      {0, Event::owed, 0, false, "none"},
      {0, Event::draw, 30, false, "draw 30"},
      {100, Event::resize, 20, false, ""},
      {100, Event::draw, 20, false, "ask"},
      {100, Event::owed, 0, false, "owed 2 until 400"},
      {150, Event::resize, 25, false, ""},
      {150, Event::draw, 25, false, "ask"},
      {150, Event::owed, 0, false, "owed 4 until 450"},
      {160, Event::answer, 20, false, "none"},
      {160, Event::owed, 0, false, "owed 2 until 450"},
      {160, Event::answer, 25, false, "answers 25 resized"},
      {160, Event::owed, 0, false, "none"},
      // Unanswered: its answers may still come, until its deadline.
      {160, Event::draw, 25, false, "draw 25"},
      {200, Event::draw, 25, false, "ask"},
      {210, Event::report, 25, false, "none"},
      {210, Event::owed, 0, false, "owed 1 until 500"},
      {500, Event::tick, 0, false, "idle"},
      {500, Event::owed, 0, false, "owed 1 until 500"},
      {510, Event::line, 25, false, ""},
      {510, Event::draw, 25, false, "draw 25"},
      {520, Event::draw, 25, false, "draw 25"},
      {1000, Event::resize, 20, false, ""},
      {1000, Event::draw, 20, true, "ask"},
      {1000, Event::owed, 0, false, "owed 3 until 1300"},
      {1010, Event::typed, 0, false, ""},
      {1010, Event::owed, 0, false, "none"},
      {1010, Event::tick, 0, false, "idle"},
  });
}

}  // namespace
}  // namespace console
