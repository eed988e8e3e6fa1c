// The search tables against find_bracket and the notations: every slot, every point where the
// answer changes and the singles next to it, the decade edges, and a stride through the range.
// The sweep fast_series_sweep compares every desired value; these run on every build.
#include "series/fast_bracket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "series/bracket.h"
#include "series/reference/bracket_search.h"
#include "series/reference/notation.h"
#include "series/series_table.h"
#include "support/accepted_range.h"

namespace series {
using for_tests::fast_edges;
using for_tests::FastEdges;
using reference::decade_scale;
using reference::find_bracket;
using reference::format_e24;
using reference::format_e96;
using reference::load_series;
namespace {

using support::accepted_range::decade_edges;
using support::accepted_range::highest;
using support::accepted_range::highest_bits;
using support::accepted_range::lowest;
using support::accepted_range::lowest_bits;
using support::accepted_range::stride;
using support::accepted_range::value_text;

constexpr Series both_series[] = {Series::e96, Series::e24};

// For positive floats the bit patterns rise with the value, so adding or subtracting 1 gives the
// adjacent single. The loops below rely on this to step through values as integers.
float from_bits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}

// The expected answer for one value. The tables are built on the first call and kept, because the
// tests call this many thousands of times.
Bracket reference_bracket(Series series, float value) {
  static const SeriesTables tables = load_series();
  return find_bracket(tables.of(series), value, decade_scale(value));
}

// Whether the fast search gives find_bracket's Bracket, all five floats to the bit.
::testing::AssertionResult same_as_reference(Series series, float value) {
  const Bracket expected = reference_bracket(series, value);
  const Bracket fast = fast_find_bracket(fast_table(series), value);
  const auto bits = [](const Bracket& b) {
    // Comparing the patterns keeps -0 and +0 apart, which comparing the floats would not.
    return std::array<std::uint32_t, 5>{
        std::bit_cast<std::uint32_t>(b.lower), std::bit_cast<std::uint32_t>(b.upper),
        std::bit_cast<std::uint32_t>(b.below_pct), std::bit_cast<std::uint32_t>(b.above_pct),
        std::bit_cast<std::uint32_t>(b.closest)};
  };
  if (bits(expected) == bits(fast)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << (series == Series::e96 ? "E96 " : "E24 ") << value_text(value) << ": reference "
         << expected.lower << ".." << expected.upper << " (" << expected.below_pct << ", "
         << expected.above_pct << "), fast " << fast.lower << ".." << fast.upper << " ("
         << fast.below_pct << ", " << fast.above_pct << ")";
}

// One slot for each series value in each decade: nine decades of 96 values make 864 slots, and
// nine of 24 make 216.
std::size_t slot_count(Series series) {
  return std::size_t{decade_count} *
         static_cast<std::size_t>(series == Series::e96 ? e96_count : e24_count);
}

// Goes through the slots by index rather than by searching, so a wrong text shows up even in a
// slot that no probed value reaches.
TEST(FastTables, EveryNotationIsTheReferenceNotationOfItsNeighbour) {
  for (const Series series : both_series) {
    const FastSeriesTable& table = fast_table(series);
    const auto notation = [&](float r) {
      return series == Series::e96 ? format_e96(r) : format_e24(r);
    };
    for (std::size_t i = 0; i < slot_count(series); ++i) {
      const FastSlot& slot = table.slots.at(i);
      for (const auto& [resistance, padded] : {std::pair{slot.lower, slot.lower_notation},
                                               std::pair{slot.upper, slot.upper_notation}}) {
        EXPECT_EQ(padded.view(), notation(resistance).view())
            << "slot " << i << " of " << value_text(resistance);
        ASSERT_LE(padded.size, 7U);
        // The padding needs its own check: from size to the end of the array each byte must be a
        // space.
        for (std::size_t k = padded.size; k < padded.bytes.size(); ++k) {
          EXPECT_EQ(padded.bytes.at(k), ' ') << "slot " << i;
        }
      }
    }
  }
}

// Looks up the first value of each span, which is the lowest accepted value or one of the edges.
// The set holds slot addresses, so a slot found twice counts once, and its final size equals the
// slot count only if no slot is left unreached.
TEST(FastTables, EverySlotIsReachedAndHoldsTheReferenceNeighbours) {
  for (const Series series : both_series) {
    const FastEdges& edges = fast_edges(series);
    const FastSeriesTable& table = fast_table(series);
    std::set<const FastSlot*> reached;
    std::vector<float> starts = {lowest};
    for (std::size_t i = 0; i < edges.count; ++i) {
      starts.push_back(from_bits(edges.bits.at(i)));
    }
    for (const float value : starts) {
      // This must stay a reference: the address of a local copy would say nothing about which slot
      // of the table was found.
      const FastSlot& slot = fast_slot(table, value);
      reached.insert(&slot);
      const Bracket expected = reference_bracket(series, value);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(slot.lower),
                std::bit_cast<std::uint32_t>(expected.lower))
          << value_text(value);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(slot.upper),
                std::bit_cast<std::uint32_t>(expected.upper))
          << value_text(value);
    }
    EXPECT_EQ(reached.size(), slot_count(series));
  }
}

// At every change the reference changes too, the singles on both sides agree, and between two
// changes the reference stays on one pair of neighbours: its answer does not fall as the value
// grows, so the same neighbours at both ends of a span mean the same throughout.
TEST(FastBracket, EqualsTheReferenceAtEveryChangeAndItsNeighbours) {
  for (const Series series : both_series) {
    const FastEdges& edges = fast_edges(series);
    // Keeps the test from passing on an empty or nearly empty list, and makes the index count - 1
    // after the loop valid.
    ASSERT_GT(edges.count, 100U);
    for (std::size_t i = 0; i < edges.count; ++i) {
      const std::uint32_t edge = edges.bits.at(i);
      // An edge is the first value with a new answer, so it lies above the lowest value, and edge
      // - 1 below is still in the accepted range. It may equal the highest value, which is why the
      // loop over the neighbours is cut off there.
      ASSERT_GT(edge, lowest_bits);
      ASSERT_LE(edge, highest_bits);
      if (i > 0) {
        ASSERT_GT(edge, edges.bits.at(i - 1));
      }
      for (std::uint32_t bits = edge - 2; bits <= std::min(edge + 2, highest_bits); ++bits) {
        EXPECT_TRUE(same_as_reference(series, from_bits(bits)));
      }
      const Bracket before = reference_bracket(series, from_bits(edge - 1));
      const Bracket from = reference_bracket(series, from_bits(edge));
      // One neighbour changing is enough. An edge where both stay the same would split a span for
      // nothing.
      EXPECT_TRUE(before.lower != from.lower || before.upper != from.upper)
          << "no change at " << value_text(from_bits(edge));
      // The span before this edge runs from the previous edge, or from the lowest value, up to
      // edge - 1. In E96 the first one starts at 0.1 between 0.1 and 0.102, and the last single
      // before the first edge must still have that pair.
      const std::uint32_t span_start = i == 0 ? lowest_bits : edges.bits.at(i - 1);
      const Bracket at_start = reference_bracket(series, from_bits(span_start));
      EXPECT_EQ(at_start.lower, before.lower)
          << "a change inside the span before " << value_text(from_bits(edge));
      EXPECT_EQ(at_start.upper, before.upper)
          << "a change inside the span before " << value_text(from_bits(edge));
    }
    // The span after the last edge has no later edge to close it in the loop, so it is checked
    // against the highest value. In E96 both ends must give 97600000 and 100000000.
    const Bracket last_start = reference_bracket(series, from_bits(edges.bits.at(edges.count - 1)));
    const Bracket last = reference_bracket(series, highest);
    EXPECT_EQ(last_start.lower, last.lower);
    EXPECT_EQ(last_start.upper, last.upper);
  }
}

TEST(FastBracket, EqualsTheReferenceAtTheDecadeEdgesAndTheBucketEdges) {
  for (const Series series : both_series) {
    for (const float edge : decade_edges) {
      const std::uint32_t bits = std::bit_cast<std::uint32_t>(edge);
      // Three singles on each side, cut off at the ends of the accepted range so that an edge
      // lying there does not lead outside it.
      for (std::uint32_t b = std::max(bits - 3, lowest_bits); b <= std::min(bits + 3, highest_bits);
           ++b) {
        EXPECT_TRUE(same_as_reference(series, from_bits(b)));
      }
    }
    // A bucket is the set of bit patterns that agree above fast_bucket_shift, so start is its
    // first single and start - 1 the last of the bucket before. The first bucket is left out
    // because its start - 1 would belong to a bucket below the table's first.
    for (std::uint32_t bucket = fast_first_bucket + 1; bucket <= fast_last_bucket; ++bucket) {
      const std::uint32_t start = bucket << fast_bucket_shift;
      EXPECT_TRUE(same_as_reference(series, from_bits(start - 1)));
      EXPECT_TRUE(same_as_reference(series, from_bits(start)));
    }
  }
}

TEST(FastBracket, EqualsTheReferenceOnAStrideThroughTheRange) {
  for (const Series series : both_series) {
    int checked = 0;
    // The steps are equal in bit patterns, not in ohms, so each doubling of the value gets about
    // the same number of probes and small values are covered as densely as large ones.
    for (std::uint32_t bits = lowest_bits; bits <= highest_bits; bits += stride) {
      // Stops at the first difference, so a wrong table does not report thousands of them.
      ASSERT_TRUE(same_as_reference(series, from_bits(bits)));
      ++checked;
    }
    // Guards against a stride grown too coarse: the range holds about 250.7 million singles, so a
    // step above roughly 12500 fails here.
    EXPECT_GT(checked, 20000);
  }
}

}  // namespace
}  // namespace series
