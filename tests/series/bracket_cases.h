// Brackets of desired values near the edges of the search, with every field to the last bit.
#pragma once

#include <array>
#include <string_view>

#include "series/bracket.h"
#include "series/series_table.h"

namespace series::testing {

// One search with its known answer. The rows are filled by position, so the order of these fields,
// and of those in Bracket, is the order of the numbers in each row.
struct BracketCase {
  // The FindBracket test prints this in its trace but searches for desired_value, so a change to
  // one needs the same change to the other.
  std::string_view entry;  // as typed
  float desired_value;     // the entry's value, as the dialogue reads it
  Series series;
  // Lower and upper neighbour, their deviations in percent of the desired value, then the closest.
  // For 4800 between 4750 and 4870 the deviations are 50 / 4800 = 1.0416666 and 70 / 4800 =
  // 1.4583334.
  Bracket bracket;
  // Needs closest within 0.0001 ohm of the value: 0.10005 matches 0.1, but 4750.001 does not match
  // 4750.
  bool exact;
};

// Equal deviations go to the upper neighbour: 101 lies midway between 100 and 102 and gets 102. A
// neighbour stored a hair above the value gives a negative below_pct, as for 0.102 in E96. Keep
// the array size equal to the number of rows, since a missing row would leave a zeroed case at the
// end.
inline constexpr std::array<BracketCase, 25> bracket_cases = {{
    {"4.8K", 4800, Series::e96, {4750, 4870, 1.0416666F, 1.4583334F, 4750}, false},
    {"4.8K", 4800, Series::e24, {4700, 5100, 2.0833333F, 6.25F, 4700}, false},
    {"4.75K", 4750, Series::e96, {4750, 4870, 0, 2.5263157F, 4750}, true},
    {"4.75K", 4750, Series::e24, {4700, 5100, 1.0526316F, 7.368421F, 4700}, false},
    {"0.1", 0.1F, Series::e96, {0.1F, 0.102000006F, 0, 2.000004F, 0.1F}, true},
    {"0.1", 0.1F, Series::e24, {0.1F, 0.11000001F, 0, 10.000005F, 0.1F}, true},
    {"10", 10, Series::e96, {10, 10.2F, 0, 1.9999981F, 10}, true},
    {"0.102",
     0.102F,
     Series::e96,
     {0.102000006F, 0.105000004F, -0.0000073044907F, 2.9411824F, 0.102000006F},
     true},
    {"0.102", 0.102F, Series::e24, {0.1F, 0.11000001F, 1.960781F, 7.843146F, 0.1F}, false},
    {"9.1", 9.1F, Series::e96, {9.09F, 9.3099995F, 0.10989262F, 2.307682F, 9.09F}, false},
    {"9.1", 9.1F, Series::e24, {9.0999994F, 10, 0.000010479937F, 9.890105F, 9.0999994F}, true},
    {"101", 101, Series::e96, {100, 102, 0.990099F, 0.990099F, 102}, false},
    {"101", 101, Series::e24, {100, 110, 0.990099F, 8.910892F, 100}, false},
    {"100.99999", 100.99999F, Series::e96, {100, 102, 0.9900915F, 0.99010664F, 100}, false},
    {"105", 105, Series::e96, {105, 107, 0, 1.9047619F, 105}, true},
    {"105", 105, Series::e24, {100, 110, 4.7619047F, 4.7619047F, 110}, false},
    {"4.81K", 4810, Series::e96, {4750, 4870, 1.2474012F, 1.2474012F, 4870}, false},
    {"9.999", 9.999F, Series::e96, {9.76F, 10, 2.3902328F, 0.010005045F, 10}, false},
    {"9.999", 9.999F, Series::e24, {9.0999994F, 10, 8.990901F, 0.010005045F, 10}, false},
    {"999.9999", 999.9999F, Series::e96, {976, 1000, 2.3999882F, 0.000012207032F, 1000}, false},
    {"100M", 100000000, Series::e96, {97600000, 100000000, 2.4F, -0.0F, 100000000}, true},
    {"100M", 100000000, Series::e24, {91000000, 100000000, 9, -0.0F, 100000000}, true},
    {"0.10005", 0.10005F, Series::e96, {0.1F, 0.102000006F, 0.049975857F, 1.9490286F, 0.1F}, true},
    {"0.1001", 0.1001F, Series::e96, {0.1F, 0.102000006F, 0.09990179F, 1.8981042F, 0.1F}, false},
    {"4750.001", 4750.001F, Series::e96, {4750, 4870, 0.000020559206F, 2.5262947F, 4750}, false},
}};

}  // namespace series::testing
