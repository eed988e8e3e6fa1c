// Decimal text to double, for the value text of an entry.
#pragma once

#include <string_view>

namespace dialogue {

// Requires digits with at most one "." and at least one digit; either side of the point may be
// empty ("1.", ".5"). Returns the double nearest the exact value, ties to even. Too large a
// number gives infinity and too small a one zero, as a correctly rounding reader would. Any
// number of digits is read. Pure; never throws.
[[nodiscard]] double read_decimal(std::string_view value_text);

}  // namespace dialogue
