#include "console/screen_questions.h"

namespace console {

void ScreenQuestions::start_line(std::size_t system_width) {
  forget_question();
  system_width_ = system_width;
  if (system_width_ > 0) {
    answered_width_ = 0;
  }
  drawn_at_width_ = 0;
}

void ScreenQuestions::resized(Time now, std::size_t system_width) {
  system_width_ = system_width;
  answered_width_ = 0;
  width_asked_ = false;
  forget_question();
  watch_until_ = now + resize_watch;
}

bool ScreenQuestions::asks_for_unknown_width(Time now) {
  if (width_asked_ || system_width_ > 0 || answered_width_ > 0) {
    return false;
  }
  width_asked_ = true;
  ask(now);
  return true;
}

void ScreenQuestions::time_passed(Time now) {
  if (!awaiting() || now < deadline_) {
    return;
  }
  forget_question();
  watch_until_ = {};
  silent_ = true;
}

ScreenQuestions::Before ScreenQuestions::before_drawing(Time now, std::size_t system_width,
                                                        bool narrowed_below_row) {
  if (awaiting()) {
    return Before::hold;
  }
  // The system tells of a new width at once, and the signal may come later: a row drawn
  // meanwhile for the old width would be left in pieces.
  if (system_width != system_width_) {
    resized(now, system_width);
    return Before::resized;
  }
  if (must_ask_first(now, narrowed_below_row)) {
    ask(now);
    return Before::ask_first;
  }
  return Before::draw;
}

std::size_t ScreenQuestions::drawing(std::size_t system_width) {
  system_width_ = system_width;
  // A question still out stays out: its answers, which come after this drawing, count for the next.
  if (awaiting()) {
    before_question_ = State::idle;
  } else {
    state_ = State::idle;
  }
  drawn_at_width_ = width();
  return drawn_at_width_;
}

std::optional<ScreenQuestions::Answers> ScreenQuestions::reported(Time now, ScreenPosition at) {
  if (stale_answers_ > 0) {
    --stale_answers_;
    return std::nullopt;
  }
  if (state_ == State::awaiting_position) {
    position_ = at;
    state_ = State::awaiting_width;
    return std::nullopt;
  }
  if (state_ != State::awaiting_width) {
    return std::nullopt;  // nothing was asked
  }
  // Stopped in the last column: an answer of another width than the drawing's is a resize that
  // nothing else told of, and the window may still be changing.
  const std::size_t columns = at.column + 1;
  answered_width_ = columns;
  state_ = State::answered;
  silent_ = false;
  const bool resize = columns != drawn_at_width_;
  if (resize && drawn_at_width_ > 0) {
    watch_until_ = now + resize_watch;
  }
  return Answers{position_, columns, resize};
}

void ScreenQuestions::typed_ahead() {
  stale_answers_ = 0;
  if (awaiting()) {
    state_ = before_question_;
  }
}

std::size_t ScreenQuestions::width() const {
  if (answered_width_ > 0) {
    return answered_width_;
  }
  return system_width_ > 0 ? system_width_ : fallback_width;
}

std::optional<ScreenQuestions::Time> ScreenQuestions::answers_due() const {
  if (!awaiting()) {
    return std::nullopt;
  }
  return deadline_;
}

std::optional<ScreenQuestions::Owed> ScreenQuestions::answers_owed() const {
  std::size_t count = stale_answers_;
  if (state_ == State::awaiting_position) {
    count += 2;
  } else if (state_ == State::awaiting_width) {
    count += 1;
  }
  if (count == 0) {
    return std::nullopt;
  }
  return Owed{count, deadline_};
}

// One wait per narrowing from a terminal that left its last question unanswered, none for a
// widening.
bool ScreenQuestions::must_ask_first(Time now, bool narrowed_below_row) const {
  if (state_ == State::answered || now >= watch_until_) {
    return false;
  }
  return !silent_ || narrowed_below_row;
}

// The question goes out at once, even while keys are still waiting to be read, and its answers
// are awaited from then on for answer_timeout at most, however many keys come first.
void ScreenQuestions::ask(Time now) {
  forget_question();
  before_question_ = state_;
  state_ = State::awaiting_position;
  deadline_ = now + answer_timeout;
}

// Answers still on their way are told apart from those of later questions.
void ScreenQuestions::forget_question() {
  if (state_ == State::awaiting_position) {
    stale_answers_ += 2;
  } else if (state_ == State::awaiting_width) {
    stale_answers_ += 1;
  }
  if (awaiting()) {
    state_ = before_question_;
  }
}

}  // namespace console
