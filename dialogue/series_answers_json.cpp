#include "dialogue/series_answers_json.h"

#include <cassert>
#include <cstdint>
#include <string_view>

#include "series/exact_value.h"

namespace dialogue {
namespace {

// Appends the members of one object, a comma before every one but the first.
class ObjectWriter {
 public:
  explicit ObjectWriter(SeriesAnswersJson& json) : json_(json) { json_.push_back('{'); }
  ObjectWriter(const ObjectWriter&) = delete;
  ObjectWriter& operator=(const ObjectWriter&) = delete;
  ~ObjectWriter() { json_.push_back('}'); }

  void raw(std::string_view key, std::string_view value) {
    if (!first_) {
      json_.push_back(',');
    }
    first_ = false;
    json_.push_back('"');
    json_.append(key);
    json_.append("\":");
    json_.append(value);
  }

  void text(std::string_view key, std::string_view value) {
    assert(value.find_first_of("\"\\") == std::string_view::npos);
    raw(key, "\"");
    json_.append(value);
    json_.push_back('"');
  }

  // The text, or null for an exact match, which names no neighbours.
  void text_unless_exact(std::string_view key, bool exact, std::string_view value) {
    if (exact) {
      raw(key, "null");
    } else {
      text(key, value);
    }
  }

 private:
  SeriesAnswersJson& json_;
  bool first_ = true;
};

// Percent in tenths: 5 per mille is 0.5%.
series::ExactValue percent_of(int per_mille) {
  return {static_cast<std::uint64_t>(per_mille), -1};
}

void append_row(const SeriesAnswer& row, SeriesAnswersJson& json) {
  ObjectWriter object(json);
  object.text(answer_keys::series, row.series);
  object.raw(answer_keys::tolerance,
             series::plain_text(percent_of(row.tolerance_per_mille)).view());
  object.text(answer_keys::closest, row.closest.view());
  object.raw(answer_keys::exact, row.exact ? "true" : "false");
  object.text_unless_exact(answer_keys::lower, row.exact, row.lower.view());
  object.text_unless_exact(answer_keys::upper, row.exact, row.upper.view());
  object.text_unless_exact(answer_keys::below, row.exact, row.below.view());
  object.text_unless_exact(answer_keys::above, row.exact, row.above.view());
  object.text(answer_keys::low, series::plain_text(row.low).view());
  object.text(answer_keys::high, series::plain_text(row.high).view());
}

}  // namespace

SeriesAnswersJson series_answers_json(const SeriesAnswers& answers) {
  SeriesAnswersJson json;
  json.push_back('[');
  for (const SeriesAnswer& row : answers.view()) {
    if (json.size() > 1) {
      json.push_back(',');
    }
    append_row(row, json);
  }
  json.push_back(']');
  return json;
}

}  // namespace dialogue
