// What in the bytes sent to a terminal it would take as a C1 control or could not decode: an
// oracle of its own for the tests, apart from the console's UTF-8 code.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace support {

// Where the first byte lies that an 8-bit terminal (utf8 false) would read as a C1 control
// (0x80-0x9F), or that starts a C1 code point (U+0080-U+009F) or is no part of well-formed
// UTF-8 in a UTF-8 terminal; empty when there is none.
[[nodiscard]] std::optional<std::size_t> first_c1_or_malformed(std::string_view bytes, bool utf8);

}  // namespace support
