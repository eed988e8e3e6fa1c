// Entries at the edges of the accepted form and range, with their outcomes.
#pragma once

#include <array>
#include <string_view>

#include "dialogue/entry.h"

namespace dialogue::testing {

// One expected outcome of parsing an entry; the text views a string literal here, so a case can be
// copied freely.
struct EntryCase {
  std::string_view entry;  // normalised
  ParseKind kind;
  // Single precision, so it holds the rounded result: 88226104 for 88226.1K. Refused entries carry
  // 0 as a filler.
  float desired_value;  // for accepted entries
};

// The size must follow the rows: a missing row would leave an empty entry at the end. K and a lone
// point count as zero, well formed but out of range. Range is judged after rounding to float: near
// 100M floats lie 8 apart, so 100000004 ties down to 100000000, while 100000005 goes up to
// 100000008 and is refused. 100.000004M is refused because its scaled value stays slightly above
// that tie.
inline constexpr std::array<EntryCase, 40> entry_cases = {{
    {"4.7K", ParseKind::accepted, 4700},
    {"4.7M", ParseKind::accepted, 4700000},
    {"4K7", ParseKind::not_understood, 0},
    {"4R7", ParseKind::not_understood, 0},
    {"4.7KK", ParseKind::not_understood, 0},
    {"KM", ParseKind::not_understood, 0},
    {"MK", ParseKind::not_understood, 0},
    {"K", ParseKind::out_of_range, 0},
    {"M", ParseKind::out_of_range, 0},
    {".", ParseKind::out_of_range, 0},
    {".K", ParseKind::out_of_range, 0},
    {"0", ParseKind::out_of_range, 0},
    {"1..2", ParseKind::not_understood, 0},
    {"1.2.3K", ParseKind::not_understood, 0},
    {"1.", ParseKind::accepted, 1},
    {".5", ParseKind::accepted, 0.5F},
    {"10.M", ParseKind::accepted, 10000000},
    {"0005", ParseKind::accepted, 5},
    {"-5", ParseKind::not_understood, 0},
    {"1E3", ParseKind::not_understood, 0},
    {"1,5", ParseKind::not_understood, 0},
    {"4.7 K", ParseKind::not_understood, 0},
    {"0.1", ParseKind::accepted, 0.1F},
    {".1", ParseKind::accepted, 0.1F},
    {"0.0999999978", ParseKind::accepted, 0.1F},
    {"0.0999999977", ParseKind::out_of_range, 0},
    {"0.0001K", ParseKind::accepted, 0.1F},
    {"0.0000999K", ParseKind::out_of_range, 0},
    {"100M", ParseKind::accepted, 100000000},
    {"100000K", ParseKind::accepted, 100000000},
    {"100000004", ParseKind::accepted, 100000000},
    {"100000005", ParseKind::out_of_range, 0},
    {"100.000004M", ParseKind::out_of_range, 0},
    {"100.1M", ParseKind::out_of_range, 0},
    {"0.1M", ParseKind::accepted, 100000},
    {"88226.1K", ParseKind::accepted, 88226104},
    {"4.8K", ParseKind::accepted, 4800},
    {"0X10", ParseKind::not_understood, 0},
    {"INF", ParseKind::not_understood, 0},
    {"+5", ParseKind::not_understood, 0},
}};

}  // namespace dialogue::testing
