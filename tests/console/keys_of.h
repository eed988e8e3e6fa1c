// Keyboard bytes run through a fresh KeyDecoder, for tests that type whole strings of keys.
#pragma once

#include <string_view>
#include <vector>

#include "console/key_decoder.h"

namespace console::testing {

// The keys that bytes make, in order, in UTF-8 mode or not.
inline std::vector<Key> keys_of(std::string_view bytes, bool utf8) {
  KeyDecoder decoder(utf8);
  std::vector<Key> keys;
  for (const char b : bytes) {
    decoder.feed(b, keys);
  }
  return keys;
}

}  // namespace console::testing
