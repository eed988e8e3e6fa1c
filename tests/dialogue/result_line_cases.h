// Complete result lines for typed entries.
#pragma once

#include <array>
#include <string_view>

namespace dialogue::testing {

// One of the two lines that an entry gives; an entry appears twice where both are pinned. Tests
// read the series from characters 8 to 10 of the line, so a line must begin with "Closest E96" or
// "Closest E24".
struct ResultLineCase {
  std::string_view entry;  // as typed
  std::string_view line;   // without its CR LF
};

// Deviations are percentages of the desired value, cut and not rounded: for 4.7K, 0.06 / 4.7 is
// 1.276%, shown as 1.27, and 0.05 / 4.7 is 1.063%, shown as 1.06. Where both neighbours are
// equally far away the upper one is named, as 11 is for 10.5. An exact match is wider than
// equality: 0.10005 still matches 0.100, while 0.1001 gets deviations.
inline constexpr std::array<ResultLineCase, 27> result_line_cases = {{
    {"4.8K", "Closest E96 value = 4.75K  (-1.04%=4.75K,+1.45%=4.87K)"},
    {"4.8K", "Closest E24 value = 4.7K   (-2.08%=4.7K,+6.25%=5.1K)"},
    {"4.7K", "Closest E96 value = 4.75K  (-1.27%=4.64K,+1.06%=4.75K)"},
    {"4.7K", "Closest E24 value = 4.7K   (exact match)"},
    {"0.1", "Closest E96 value = 0.100  (exact match)"},
    {"0.1", "Closest E24 value = 0.10   (exact match)"},
    {"100M", "Closest E96 value = 100M   (exact match)"},
    {"100M", "Closest E24 value = 100M   (exact match)"},
    {"100000000", "Closest E96 value = 100M   (exact match)"},
    {"10", "Closest E24 value = 10     (exact match)"},
    {"101", "Closest E96 value = 102    (-0.99%=100,+0.99%=102)"},
    {"101", "Closest E24 value = 100    (-0.99%=100,+8.91%=110)"},
    {"10.5", "Closest E96 value = 10.5   (exact match)"},
    {"10.5", "Closest E24 value = 11     (-4.76%=10,+4.76%=11)"},
    {"2.2M", "Closest E96 value = 2.21M  (-2.27%=2.15M,+0.45%=2.21M)"},
    {"2.2M", "Closest E24 value = 2.2M   (exact match)"},
    {"116.1615", "Closest E96 value = 115    (-1%=115,+1.58%=118)"},
    {"101.79651", "Closest E96 value = 102    (-1.76%=100,+0.2%=102)"},
    {"1000001", "Closest E96 value = 1.00M  (-0.00%=1.00M,+1.99%=1.02M)"},
    {"1000001", "Closest E24 value = 1.0M   (-0.00%=1.0M,+9.99%=1.1M)"},
    {"4.7501K", "Closest E96 value = 4.75K  (-0.00%=4.75K,+2.52%=4.87K)"},
    {"999", "Closest E96 value = 1.00K  (-2.30%=976,+0.10%=1.00K)"},
    {"999", "Closest E24 value = 1.0K   (-8.90%=910,+0.10%=1.0K)"},
    {"9.999", "Closest E96 value = 10.0   (-2.39%=9.76,+0.01%=10.0)"},
    {"1301", "Closest E24 value = 1.3K   (-0.07%=1.3K,+15.2%=1.5K)"},
    {"0.10005", "Closest E96 value = 0.100  (exact match)"},
    {"0.1001", "Closest E96 value = 0.100  (-0.10%=0.100,+1.89%=0.102)"},
}};

}  // namespace dialogue::testing
