/*
 * Writes the answers as a JSON array into a fixed-capacity buffer. Each row is first laid out as a
 * table of members, then one loop writes them, so commas and quotes are handled in one place.
 * Nothing is escaped: the values must hold no quote or backslash, which an assert checks.
 */
#include "dialogue/series_answers_json.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "series/exact_value.h"

namespace dialogue {
namespace {

// A member of a row's object: its key, and its value as JSON writes it, quoted or not.
struct Member {
  std::string_view key;
  std::string_view value;
  bool quoted;
};

constexpr std::string_view null = "null";

// Percent in tenths: 5 per mille is 0.5%.
series::ExactValue percent_of(int per_mille) {
  // per_mille must not be negative, as the cast would wrap it to a huge number.
  return {static_cast<std::uint64_t>(per_mille), -1};
}

void append_row(const SeriesAnswer& row, SeriesAnswersJson& json) {
  // The members below only view these three texts, which must live until the loop has written
  // them.
  const series::ShortText tolerance = series::plain_text(percent_of(row.tolerance_per_mille));
  const series::ShortText low = series::plain_text(row.low);
  const series::ShortText high = series::plain_text(row.high);
  // An exact match names no neighbours.
  const auto neighbour = [&](std::string_view key, const series::ShortText& text) {
    return row.exact ? Member{key, null, false} : Member{key, text.view(), true};
  };
  // A member left out would leave an empty one at the end, which the key assert catches where
  // asserts are on.
  const std::array<Member, answer_keys::every_key.size()> members = {{
      {answer_keys::series, row.series, true},
      {answer_keys::tolerance, tolerance.view(), false},
      {answer_keys::closest, row.closest.view(), true},
      {answer_keys::exact, row.exact ? "true" : "false", false},
      neighbour(answer_keys::lower, row.lower),
      neighbour(answer_keys::upper, row.upper),
      neighbour(answer_keys::below, row.below),
      neighbour(answer_keys::above, row.above),
      {answer_keys::low, low.view(), true},
      {answer_keys::high, high.view(), true},
  }};
  json.push_back('{');
  for (std::size_t i = 0; i < members.size(); ++i) {
    const Member& member = members.at(i);
    assert(member.key == answer_keys::every_key.at(i));  // the keys the capacity counts
    assert(member.value.find_first_of("\"\\") == std::string_view::npos);
    if (i != 0) {
      json.push_back(',');
    }
    json.push_back('"');
    json.append(member.key);
    json.append("\":");
    if (member.quoted) {
      json.push_back('"');
    }
    json.append(member.value);
    if (member.quoted) {
      json.push_back('"');
    }
  }
  json.push_back('}');
}

}  // namespace

SeriesAnswersJson series_answers_json(const SeriesAnswers& answers) {
  SeriesAnswersJson json;
  json.push_back('[');
  for (const SeriesAnswer& row : answers.view()) {
    // The opening bracket alone makes the size 1, so the comma precedes each row but the first.
    if (json.size() > 1) {
      json.push_back(',');
    }
    append_row(row, json);
  }
  json.push_back(']');
  return json;
}

}  // namespace dialogue
