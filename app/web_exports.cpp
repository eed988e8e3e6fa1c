// The functions the web page calls beside the dialogue, for the WebAssembly module alone
// (app/CMakeLists.txt builds this file only there): the native program has no use for them.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "dialogue/colour_bands.h"
#include "dialogue/series_answers.h"
#include "dialogue/series_answers_json.h"

namespace {

// The latest text handed to the page, NUL-terminated: the page reads it before the next call.
std::array<char, dialogue::colour_bands_capacity + 1> latest_bands{};
std::array<char, dialogue::series_answers_json_capacity + 1> latest_answers{};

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
