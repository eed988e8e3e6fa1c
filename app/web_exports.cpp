// The functions the web page calls beside the dialogue, for the WebAssembly module alone
// (app/CMakeLists.txt builds this file only there): the native program has no use for them.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "dialogue/colour_bands.h"

namespace {

// The latest text handed to the page, NUL-terminated: the page reads it before the next call.
std::array<char, dialogue::colour_bands_capacity + 1> latest_bands{};

}  // namespace

// The colour bands of the answer to typed, a NUL-terminated line as the user typed it (UTF-8),
// as dialogue::colour_bands_text gives them, "" where the dialogue gives no answer. The bytes of
// typed may be changed. The text returned stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tavrimel_colour_bands(char* typed) {
  const dialogue::BandsText text = dialogue::colour_bands_text({typed, std::strlen(typed)});
  std::copy_n(text.view().data(), text.size(), latest_bands.begin());
  latest_bands[text.size()] = '\0';
  return latest_bands.data();
}
