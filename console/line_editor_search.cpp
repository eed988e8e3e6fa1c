// The incremental search of the history: LineEditor's (line_editor.h), kept apart from its other
// edits so that each file stays small. Its keys are bound in line_editor.cpp with all the others.
#include <optional>
#include <string_view>

#include "console/line_editor.h"

namespace console {

const Bytes& LineEditor::draft_line(std::size_t draft) const {
  if (draft == draft_index_) {
    return line_;
  }
  if (const Draft* kept = edited_draft(draft)) {
    return kept->line;
  }
  static const Bytes new_line;  // the new line, when it is not being edited, is still empty
  return draft < history_.size() ? history_[draft] : new_line;
}

// The first place at or after from (forward), or at or before it (back), where a line holds
// search_text_, going on through newer or older lines from their start or end.
std::optional<LineEditor::Place> LineEditor::find(Place from, bool forward) const {
  for (std::size_t draft = from.draft; draft < draft_count();) {
    const std::string_view text = draft_line(draft);
    const std::size_t at = draft != from.draft ? (forward ? 0 : text.size()) : from.at;
    const std::size_t found =
        forward ? (at <= text.size() ? text.find(search_text_, at) : std::string_view::npos)
                : text.rfind(search_text_, at);
    if (found != std::string_view::npos) {
      return Place{draft, found};
    }
    if (!forward && draft == 0) {
      break;
    }
    draft = forward ? draft + 1 : draft - 1;
  }
  return std::nullopt;
}

void LineEditor::show(Place place) {
  if (place.draft != draft_index_) {
    recall(place.draft);
  }
  cursor_ = place.at;
}

// Shows the match at or beyond from, or, with none, keeps the last match and says so.
void LineEditor::search_from(Place from) {
  const std::optional<Place> found = find(from, search_forward_);
  search_failed_ = !found;
  if (found) {
    show(*found);
  }
}

// Where the search stands now, for Backspace to go back to.
void LineEditor::push_search_step() {
  search_steps_.push_back(
      SearchStep{{draft_index_, cursor_}, search_text_.size(), search_forward_, search_failed_});
}

void LineEditor::end_search() {
  searching_ = false;
  if (!search_text_.empty()) {
    last_search_text_ = search_text_;
  }
}

Bytes LineEditor::search_prompt() const {
  Bytes prompt(search_failed_ ? "(failed " : "(");
  prompt += search_forward_ ? "i-search)`" : "reverse-i-search)`";
  prompt += search_text_;
  prompt += "': ";
  return prompt;
}

EditOutcome LineEditor::search_older(const Key& /*key*/) {
  return search_again(false);
}

EditOutcome LineEditor::search_newer(const Key& /*key*/) {
  return search_again(true);
}

// The first Ctrl-R or Ctrl-S starts a search for nothing yet, from the cursor. Each one after it
// finds the next match in its direction; right at the start, it searches again for what the last
// search found.
EditOutcome LineEditor::search_again(bool forward) {
  const Place here{draft_index_, cursor_};
  if (!searching_) {
    searching_ = true;
    search_forward_ = forward;
    search_failed_ = false;
    search_text_.clear();
    search_steps_.clear();
    search_origin_ = here;
    return EditOutcome::editing;
  }
  push_search_step();
  search_forward_ = forward;
  if (search_text_.empty()) {
    search_text_ = last_search_text_;
    search_from(here);
    return EditOutcome::editing;
  }
  if (forward) {
    search_from(Place{here.draft, here.at + 1});
  } else if (here.at > 0) {
    search_from(Place{here.draft, here.at - 1});
  } else if (here.draft > 0) {
    search_from(Place{here.draft - 1, draft_line(here.draft - 1).size()});
  } else {
    search_failed_ = true;
  }
  return EditOutcome::editing;
}

EditOutcome LineEditor::search_for_more(const Key& key) {
  search_for(key.text);
  return EditOutcome::editing;
}

void LineEditor::search_for(std::string_view more) {
  push_search_step();
  search_text_ += more;
  search_from(Place{draft_index_, cursor_});
}

// The text after the match takes no step when there is none, nor while no line holds what is
// searched for: the line shown then holds less of it than the search.
EditOutcome LineEditor::search_for_word(const Key& /*key*/) {
  const std::size_t from = cursor_ + search_text_.size();
  if (search_failed_ || from >= line_.size()) {
    return EditOutcome::editing;
  }
  const std::size_t to = word_at(from) ? word_end_after(from) : next_boundary(from);
  search_for(slice(line_, from, to - from));
  return EditOutcome::editing;
}

EditOutcome LineEditor::search_for_rest(const Key& /*key*/) {
  const std::size_t from = cursor_ + search_text_.size();
  if (search_failed_ || from >= line_.size()) {
    return EditOutcome::editing;
  }
  search_for(slice(line_, from));
  return EditOutcome::editing;
}

EditOutcome LineEditor::search_step_back(const Key& /*key*/) {
  if (search_steps_.empty()) {
    return EditOutcome::editing;
  }
  const SearchStep step = search_steps_.back();
  search_steps_.pop_back();
  search_text_.erase(step.text_size, search_text_.size() - step.text_size);
  search_forward_ = step.forward;
  search_failed_ = step.failed;
  show(step.place);
  return EditOutcome::editing;
}

EditOutcome LineEditor::accept_search(const Key& key) {
  end_search();
  return end_line(key);
}

EditOutcome LineEditor::abort_search(const Key& /*key*/) {
  end_search();
  show(search_origin_);
  return EditOutcome::editing;
}

EditOutcome LineEditor::leave_search_then(const Key& key) {
  end_search();
  return (this->*bindings[static_cast<std::size_t>(key.kind)].edit)(key);
}

}  // namespace console
