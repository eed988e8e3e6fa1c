// The search the program runs: the reference find_bracket (series/reference/bracket_search.h) as
// table look-ups, the same Bracket, bit for bit, for every accepted desired value (the sweep
// fast_series_sweep checks each of them, in both arithmetic forms). The tables are made when
// compiling from the search's rules (series/bracket_rules.h) and the notation rules
// (series/notation_rules.h); nothing is built at start and nothing found for one value is kept
// for the next.
//
// How: slot i passes when slot_bound(i) = scaled_mantissa(i) + search_tolerance < widen(value).
// Widening is monotonic, so for each decade and slot there is a smallest float that passes, its
// threshold; the answer (decade and lower slot) changes only at these thresholds and at the decade
// edges. The float bits of the accepted range are cut into buckets of 2^17 consecutive floats,
// narrower (1/64 of a binade, under 1.6%) than the gap between any two of those points (1.9% at
// least, 105 to 107): so each bucket holds at most one point, and one comparison of the bits
// against it picks the answer.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "series/bracket.h"
#include "series/bracket_rules.h"
#include "series/extended.h"
#include "series/range_rules.h"
#include "series/series_table.h"

namespace series {

// The most characters of a notation of a series value ("4.75K", "0.100", "100M"): checked for
// each when the tables are made.
inline constexpr std::size_t longest_notation = 7;

// A resistor notation held in eight bytes: the text, blanks after it up to the eighth byte. Every
// notation of a series value is at most longest_notation characters, so byte 7 is always a blank.
struct PaddedNotation {
  std::array<char, longest_notation + 1> bytes{};
  std::uint8_t size = 0;

  [[nodiscard]] constexpr std::string_view view() const noexcept { return {bytes.data(), size}; }
};

// One answer of the search: the neighbours of a decade and slot, stored as find_bracket stores
// them (store(scaled_mantissa(slot)) and of slot + 1), with their notations (the notation rules
// of the series applied to those floats).
struct FastSlot {
  float lower = 0;
  float upper = 0;
  PaddedNotation lower_notation;
  PaddedNotation upper_notation;
};

// Bucket b holds the floats whose bits shifted right by fast_bucket_shift are
// fast_first_bucket + b. Below edge (bits) the answer is slots[below_edge], from it on
// slots[from_edge]; a bucket without a change has edge 0xFFFFFFFF.
struct FastBucket {
  std::uint32_t edge = 0xFFFF'FFFFU;
  std::uint16_t below_edge = 0;
  std::uint16_t from_edge = 0;
};

constexpr unsigned fast_bucket_shift = 17;
constexpr std::uint32_t fast_first_bucket =
    std::bit_cast<std::uint32_t>(lowest_resistance) >> fast_bucket_shift;
constexpr std::uint32_t fast_last_bucket =
    std::bit_cast<std::uint32_t>(highest_resistance) >> fast_bucket_shift;
constexpr std::size_t fast_bucket_count = fast_last_bucket - fast_first_bucket + 1;

// The search tables of one series; slots[d * series_count + k - 1] is decade d with lower slot k.
struct FastSeriesTable {
  std::array<FastBucket, fast_bucket_count> buckets{};
  std::array<FastSlot, std::size_t{decade_count} * e96_count> slots{};  // E24 uses 216
  int series_count = 0;
};

// The tables of both series, made when compiling (series/fast_bracket.cpp).
[[nodiscard]] const FastSeriesTable& fast_table(Series series);

// The slot that find_bracket(table of the series, value, decade_scale(value)) takes: its lower
// and upper are that Bracket's. Requires lowest_resistance <= value <= highest_resistance.
[[nodiscard]] inline const FastSlot& fast_slot(const FastSeriesTable& table, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  assert(bits >> fast_bucket_shift >= fast_first_bucket &&
         bits >> fast_bucket_shift <= fast_last_bucket);
  const FastBucket& bucket = table.buckets[(bits >> fast_bucket_shift) - fast_first_bucket];
  return table.slots[bits >= bucket.edge ? bucket.from_edge : bucket.below_edge];
}

// The rest of find_bracket: bracket_between the slot's stored neighbours (series/bracket.h), as
// find_bracket ends too.
[[nodiscard]] inline Bracket fast_bracket_of(const FastSlot& slot, float value) {
  return bracket_between(slot.lower, slot.upper, value);
}

// The notation of the closest value of a Bracket found from slot: the closest is one of the slot's
// neighbours.
[[nodiscard]] inline const PaddedNotation& closest_notation(const FastSlot& slot,
                                                            const Bracket& bracket) {
  return bracket.closest == bracket.lower ? slot.lower_notation : slot.upper_notation;
}

// find_bracket(table of the series, value, decade_scale(value)), by the tables. Requires
// lowest_resistance <= value <= highest_resistance.
[[nodiscard]] inline Bracket fast_find_bracket(const FastSeriesTable& table, float value) {
  return fast_bracket_of(fast_slot(table, value), value);
}

}  // namespace series

// Not used by the program: what the unit tests look at inside the tables.
namespace series::for_tests {

// Every point where the answer of a series changes (a threshold inside its decade, or a decade
// edge), as float bits, in increasing order; the tests check the floats on both sides of each.
struct FastEdges {
  std::array<std::uint32_t, std::size_t{decade_count} * (e96_count + 1)> bits{};
  std::size_t count = 0;
};
[[nodiscard]] const FastEdges& fast_edges(Series series);

}  // namespace series::for_tests
