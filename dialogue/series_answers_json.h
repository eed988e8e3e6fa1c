// The series answers (dialogue/series_answers.h) as the JSON text the web page's module hands
// to its callers (app/web_exports.cpp, web/host_contract.md): an array of one object per series,
// E3 first, "[]" where the dialogue gives no answer.
//   {"series":"E96","tolerance":1,"closest":"4.75K","exact":false,"lower":"4.75K",
//    "upper":"4.87K","below":"1.04","above":"1.45","low":"4702.5","high":"4797.5"}
// The tolerance is a number in percent, the window ("low", "high") plain decimal ohms in strings,
// and an exact match has null for "lower", "upper", "below" and "above". Every text a row holds is
// a notation, a deviation or a plain decimal, none with a character that JSON escapes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "dialogue/series_answers.h"
#include "series/fixed_text.h"
#include "series/series_table.h"

namespace dialogue {
namespace answer_keys {

inline constexpr std::string_view series = "series";
inline constexpr std::string_view tolerance = "tolerance";
inline constexpr std::string_view closest = "closest";
inline constexpr std::string_view exact = "exact";
inline constexpr std::string_view lower = "lower";
inline constexpr std::string_view upper = "upper";
inline constexpr std::string_view below = "below";
inline constexpr std::string_view above = "above";
inline constexpr std::string_view low = "low";
inline constexpr std::string_view high = "high";
inline constexpr std::array<std::string_view, 10> every_key = {
    series, tolerance, closest, exact, lower, upper, below, above, low, high};

// A row at its longest: braces, each key quoted with its colon, the commas between, and each
// value at most a quoted ShortText (a name, a number, false and null are shorter).
constexpr std::size_t longest_row() {
  constexpr std::size_t quoted_value = series::ShortText::capacity + 2;
  std::size_t size = 2 + (every_key.size() - 1);
  for (const std::string_view key : every_key) {
    size += key.size() + 3 + quoted_value;
  }
  return size;
}

}  // namespace answer_keys

inline constexpr std::size_t series_answers_json_capacity =
    2 + series::preferred_series_count * answer_keys::longest_row() +
    (series::preferred_series_count - 1);
using SeriesAnswersJson = series::FixedText<series_answers_json_capacity>;

[[nodiscard]] SeriesAnswersJson series_answers_json(const SeriesAnswers& answers);

}  // namespace dialogue
