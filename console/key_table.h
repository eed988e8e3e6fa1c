// What each key does: the one table from a named key (key_decoder.h) to the edit it is bound to
// (KeyKind), read by KeyDecoder. To bind a key to another edit, change its line in key_table.cpp;
// a key the table does not name is an ignored key.
#pragma once

#include <optional>

#include "console/key_decoder.h"

namespace console {

// What a key does: its edit, or, for the first key of a pair (Ctrl-X), to wait for the second.
struct KeyBinding {
  KeyKind edit = KeyKind::ignored;
  bool starts_pair = false;
};
[[nodiscard]] KeyBinding binding_of(const NamedKey& key);

// The edit of the pair first, second; empty when the table has no such pair.
[[nodiscard]] std::optional<KeyKind> edit_of_pair(const NamedKey& first, const NamedKey& second);

}  // namespace console
