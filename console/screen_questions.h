// When the line reader asks the terminal where the cursor is and how wide the screen is, and what
// it makes of the answers: the whole policy as plain values, with the time of every event passed
// in, so that a table of events can drive it. The reader writes the question, reads the answers
// and draws; this says when.
//
// A drawing that meets a screen narrower than it was made for leaves pieces of the row on rows
// above the cursor, and only the terminal knows where: after a resize the terminal is asked before
// the row is drawn again. tmux re-wraps its rows at each resize but tells the system of a new
// width at most every quarter of a second, so for resize_watch after the last resize heard of
// (from the system, or from an answer of another width), every drawing asks first and takes the
// answer as the truth. A terminal that leaves a question unanswered for answer_timeout holds the
// drawing up no longer, and is then asked after a resize only where the drawing cannot do without
// the cursor's place (a narrowing below the row); any answer puts the asking back.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>

#include "console/line_drawing.h"

namespace console {

class ScreenQuestions {
 public:
  using Time = std::chrono::steady_clock::time_point;

  // A terminal answers at once; one that does not answer at all must not hold up the drawing.
  static constexpr std::chrono::milliseconds answer_timeout{300};
  // See above: how long after a resize every drawing asks first.
  static constexpr std::chrono::milliseconds resize_watch{400};
  // The width taken when neither the system nor the terminal tells it.
  static constexpr std::size_t fallback_width = 80;

  // The exchange with the terminal. The question has two answers, in this order: where the
  // cursor is, then where it stops in the last column (the width).
  enum class State {
    idle,               // nothing answered since the last drawing, nothing asked
    awaiting_position,  // the question is out: no drawing until its answers or its deadline
    awaiting_width,     // its first answer came
    answered,           // both came since the last drawing: the next drawing draws at once
  };

  // What to do where the reader would draw the row.
  enum class Before {
    draw,       // draw at width()
    ask_first,  // write the question, and draw once it is answered or has gone unanswered
    resized,    // the system tells of a width not heard of: a resize, tell the drawing
    hold,       // answers are due: wait for them until answers_due()
  };

  // Both answers to a question: where the cursor was, the screen's width, and whether that width
  // is a resize the drawing was not told of.
  struct Answers {
    ScreenPosition position;
    std::size_t width = 0;
    bool resized = false;
  };

  // A line starts; an answer still on its way belongs to no question of it. system_width is 0
  // when the system does not say.
  void start_line(std::size_t system_width);
  // The system told of a resize (a signal); its answers to earlier questions tell of a width
  // already gone.
  void resized(Time now, std::size_t system_width);
  // Whether to ask now because nobody has told the width since the last resize: once per resize,
  // so that a terminal that does not answer costs one wait. True means asked, from now.
  [[nodiscard]] bool asks_for_unknown_width(Time now);
  // No answer by the deadline: the row is drawn at the width known, and the terminal is asked no
  // more until the next resize, and then only as Before::ask_first says.
  void time_passed(Time now);
  // Where the reader would draw. narrowed_below_row: whether the drawing at width() must know
  // where the cursor is (LineDrawing::needs_cursor_position). Before::ask_first means asked.
  [[nodiscard]] Before before_drawing(Time now, std::size_t system_width, bool narrowed_below_row);
  // The row is drawn now: the width to draw it at.
  std::size_t drawing(std::size_t system_width);
  // The terminal reported the cursor at `at`: both answers once the second has come.
  std::optional<Answers> reported(Time now, ScreenPosition at);
  // A key other than an answer came when the dialogue had ended: answers behind it are left to
  // whoever reads the terminal next, with it.
  void typed_ahead();

  [[nodiscard]] State state() const { return state_; }
  // The terminal's answer since the last resize, else the system's width, else the fallback.
  [[nodiscard]] std::size_t width() const;
  // Until when the answers to the question out are awaited; nothing when none is out.
  [[nodiscard]] std::optional<Time> answers_due() const;
  // Answers to any question, forgotten ones too, that may still come: when the dialogue ends they
  // are taken, until the last question's deadline, rather than left for the next program.
  struct Owed {
    std::size_t count = 0;
    Time until;
  };
  // Nothing when none is owed.
  [[nodiscard]] std::optional<Owed> answers_owed() const;

 private:
  [[nodiscard]] bool awaiting() const {
    return state_ == State::awaiting_position || state_ == State::awaiting_width;
  }
  [[nodiscard]] bool must_ask_first(Time now, bool narrowed_below_row) const;
  void ask(Time now);
  void forget_question();

  State state_ = State::idle;
  State before_question_ = State::idle;  // what a forgotten or unanswered question returns to
  Time deadline_{};                      // for the answers to the last question asked
  ScreenPosition position_;              // the first answer, until the second
  std::size_t stale_answers_ = 0;        // still due to questions forgotten
  std::size_t system_width_ = 0;         // as last read, at a drawing or a resize
  std::size_t answered_width_ = 0;       // the terminal's, until the next resize
  bool width_asked_ = false;             // since the last resize, for want of the system's
  std::size_t drawn_at_width_ = 0;       // the last drawing's, 0 before the line's first
  Time watch_until_{};                   // see resize_watch
  bool silent_ = false;                  // the last question went unanswered
};

}  // namespace console
