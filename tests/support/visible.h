// Bytes made readable in failure messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace support {

// Control bytes written out: \r, \n, \e, or \x and two hex digits.
[[nodiscard]] std::string visible(std::string_view bytes);

// A transcript as visible() writes it, but broken into lines after each \n, and cut after its
// first `shown` bytes, followed by its whole length.
[[nodiscard]] std::string visible_transcript(std::string_view text, std::size_t shown = 400);

}  // namespace support
