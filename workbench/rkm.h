// Values as parts lists write them, with the multiplier letter in place of the decimal point
// (4K7 for 4.7K, 4R7 for 4.7 ohms, R47 for 0.47, 47R for 47, 1M0 for 1.0M), turned into the
// entry the dialogue reads. Only the parts list reads this form (workbench/parts_list.h), and only
// for a line the dialogue does not understand; the console's grammar stays as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace workbench {

// The dialogue's entry for an RKM value: digits, one letter R (no multiplier) or one of the
// dialogue's suffixes (K, M; lower case alike, kept as written), then digits, at least one digit
// in all and none but R leading: "4K7" gives "4.7K", "4r7" "4.7", "R47" "0.47", "47R" "47".
// None for anything else ("4K7K", "K47", "4R7R", "R", "", "4.7K", blanks around it).
[[nodiscard]] std::optional<std::string> rkm_entry(std::string_view text);

}  // namespace workbench
