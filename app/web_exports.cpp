// The functions the web page calls beside the dialogue, for the WebAssembly module alone
// (app/CMakeLists.txt builds this file only there): the native program has no use for them.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialogue/colour_bands.h"
#include "dialogue/series_answers.h"
#include "dialogue/series_answers_json.h"
#include "workbench/json_text.h"
#include "workbench/parts_list.h"
#include "workbench/queries.h"

namespace {

// The latest text handed to the page, NUL-terminated: the page reads it before the next call.
std::array<char, dialogue::colour_bands_capacity + 1> latest_bands{};
std::array<char, dialogue::series_answers_json_capacity + 1> latest_answers{};
std::string latest_workbench;

const char* handed(std::string json) {
  latest_workbench = std::move(json);
  return latest_workbench.c_str();
}

workbench::Search search_of(int every_pair) {
  return every_pair != 0 ? workbench::Search::every_pair : workbench::Search::bisection;
}

}  // namespace

// The colour bands of the answer to typed, the size bytes of a line as the user entered it
// (UTF-8, any byte a line may hold), as dialogue::colour_bands_text gives them, "" where the
// dialogue gives no answer. The bytes of typed may be changed. The text returned is
// NUL-terminated and stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tavrimel_colour_bands(char* typed, std::size_t size) {
  const dialogue::BandsText text = dialogue::colour_bands_text({typed, size});
  std::copy_n(text.view().data(), text.size(), latest_bands.begin());
  latest_bands[text.size()] = '\0';
  return latest_bands.data();
}

// Every series' answer to typed (the size bytes of a line, as for tavrimel_colour_bands) as the
// JSON text of dialogue::series_answers_json, "[]" where the dialogue gives no answer. The bytes
// of typed may be changed. The text returned is NUL-terminated and stays valid until the next
// call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tavrimel_series_answers(char* typed, std::size_t size) {
  const dialogue::SeriesAnswersJson json =
      dialogue::series_answers_json(dialogue::series_answers({typed, size}));
  std::copy_n(json.view().data(), json.size(), latest_answers.begin());
  latest_answers[json.size()] = '\0';
  return latest_answers.data();
}

// The best count pairs of a set for a target, in series or in parallel, as the JSON text of
// workbench::pairs_json. Each text is given as its bytes and their count: set is a series name,
// "E24+E96", or (set_is_list) entries one a line; kind is "series" or "parallel". every_pair
// searches every pair instead, for comparison. The text returned is NUL-terminated and stays
// valid until the next call of this or tavrimel_divider.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tavrimel_pairs(const char* target,
                                                           std::size_t target_size, const char* set,
                                                           std::size_t set_size, const char* kind,
                                                           std::size_t kind_size, int set_is_list,
                                                           int count, int every_pair) {
  return handed(workbench::pairs_json({target, target_size}, {{set, set_size}, set_is_list != 0},
                                      {kind, kind_size}, count, search_of(every_pair)));
}

// The best count dividers, as the JSON text of workbench::divider_json: vin and vout in volts,
// or an empty vin and the ratio in vout; the bounds on R1 + R2 in ohms, empty for none; the set
// and every_pair as for tavrimel_pairs, and the text returned alike.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tavrimel_divider(
    const char* vin, std::size_t vin_size, const char* vout, std::size_t vout_size, const char* set,
    std::size_t set_size, const char* min_total, std::size_t min_size, const char* max_total,
    std::size_t max_size, int set_is_list, int count, int every_pair) {
  const workbench::DividerTexts texts = {
      {vin, vin_size}, {vout, vout_size}, {min_total, min_size}, {max_total, max_size}};
  return handed(workbench::divider_json(texts, {{set, set_size}, set_is_list != 0}, count,
                                        search_of(every_pair)));
}

// ---- The parts list (workbench/parts_list.h): one text held, answered a slice at a time ----

namespace {

workbench::ListSession list_session;
std::string list_result;  // the latest answer's text, or its error message

}  // namespace

// Room for the list's text, size bytes, which the caller writes there before asking about it;
// the text stays held (and slices resume in it) until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE char* tavrimel_list_text(std::size_t size) {
  return list_session.hold(size);
}

// The rows from value row from (0-based), count of them or all where count is negative, of the
// held text: the column named (has_column) or the plain list. 1 with the CSV text, 0 with the
// error message; either in tavrimel_list_result, until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE int tavrimel_answer_list(const char* column,
                                                         std::size_t column_size, int has_column,
                                                         int from, int count) {
  workbench::ListQuery query;
  if (has_column != 0) {
    query.column = std::string_view(column, column_size);
  }
  query.from = static_cast<std::size_t>(std::max(from, 0));
  if (count >= 0) {
    query.count = static_cast<std::size_t>(count);
  }
  workbench::ListAnswer answer = list_session.answer(query);
  list_result = std::move(answer.text);
  return answer.answered ? 1 : 0;
}

// The header names of the held text as a JSON array of strings, in tavrimel_list_result.
extern "C" EMSCRIPTEN_KEEPALIVE void tavrimel_list_columns() {
  const std::vector<std::string> names = workbench::list_columns(list_session.text());
  list_result = workbench::string_array_of({names.begin(), names.end()});
}

// The latest list result's bytes and their count.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tavrimel_list_result() {
  return list_result.data();
}
extern "C" EMSCRIPTEN_KEEPALIVE std::size_t tavrimel_list_result_size() {
  return list_result.size();
}
