// The values a pair or a divider is made of: a series of IEC 60063 in every decade from 0.1 ohm
// to 100M (series/series_table.h), two series together ("E24+E96"), or the values of a list the
// user keeps (the parts in a drawer), each an entry of the dialogue's grammar within 0.1 to 100M.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "series/series_table.h"
#include "workbench/exact_decimal.h"

namespace workbench {

struct SetValue {
  Decimal value;
  // As the tool writes it: a series value in the notation of its series' figures, the dialogue's
  // (for two series, of the first that holds it); a value of a list with every digit and the
  // tool's suffix.
  std::string text;
};

struct ValueSet {
  std::vector<SetValue> values;  // increasing, no value twice
  // The series it is made of, in the order named; none for a list.
  std::vector<const series::PreferredSeries*> series;
};

namespace messages {
inline constexpr std::string_view unknown_set =
    "The set is a series from E3 to E192, E24+E96, or a list of values";
inline constexpr std::string_view empty_list = "The list holds no value";
}  // namespace messages

struct SetReading {
  std::optional<ValueSet> set;
  std::string message;  // when there is no set
};

// The set a name gives ("E96", "E24+E96"), or none.
[[nodiscard]] std::optional<ValueSet> named_set(std::string_view name);

// The set of a list of entries, one a line (LF or CR LF); blank lines are left out. An entry
// the dialogue rejects, or one of more than 12 significant figures, names its line.
[[nodiscard]] SetReading listed_set(std::string_view lines);

// named_set or listed_set, as is_list says, with the message for an unknown name.
[[nodiscard]] SetReading read_set(std::string_view text, bool is_list);

// The finest power of ten of the values: the unit that makes them all whole numbers.
[[nodiscard]] int finest_unit(std::span<const SetValue> values);

}  // namespace workbench
