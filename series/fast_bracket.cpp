#include "series/fast_bracket.h"

#include <span>

#include "series/bracket_rules.h"
#include "series/fixed_text.h"
#include "series/notation_rules.h"
#include "series/range_rules.h"
#include "series/table_check.h"

namespace series {
namespace {

// ---- the thresholds ----

constexpr float from_bits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}
constexpr std::uint32_t bits_of(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

// The bits of the smallest positive float for which slot passes (slot_passes): found from the
// float nearest the bound and moved until the float below fails and it passes.
consteval std::uint32_t threshold_bits(const SeriesTable& table, int slot, float scale) {
  const auto passes = [&](std::uint32_t bits) {
    return slot_passes(table, slot, scale, from_bits(bits));
  };
  std::uint32_t bits = bits_of(store(slot_bound(table, slot, scale)));
  while (!passes(bits)) {
    ++bits;
  }
  while (passes(bits - 1)) {
    --bits;
  }
  return bits;
}

// ---- the notations: the notation rules over number_text, when compiling ----

consteval PaddedNotation padded(const ShortText& text) {
  if (text.size() > longest_notation) {
    table_check_failed("padded: a notation longer than longest_notation");
  }
  PaddedNotation notation;
  notation.bytes.fill(' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    notation.bytes.at(i) = text.view()[i];
  }
  notation.size = static_cast<std::uint8_t>(text.size());
  return notation;
}

// ---- the tables ----
//
// Made one decade at a time, each decade its own constant evaluation: a compiler bounds the work
// of one (clang at a million steps), and a whole series in one goes past that.

// One decade of a series: the stored neighbours store(scaled_mantissa(k)) for k = 1 to
// series_count + 1 with their notations, and the thresholds of k = 1 to series_count.
struct DecadeTable {
  std::array<float, e96_count + 2> values{};
  std::array<PaddedNotation, e96_count + 2> notations{};
  std::array<std::uint32_t, e96_count + 1> thresholds{};
};

consteval DecadeTable make_decade(Series series, int d) {
  const SeriesTables tables = constant_series();
  const SeriesTable& table = series == Series::e96 ? tables.e96_table : tables.e24_table;
  const float scale = decades.at(static_cast<std::size_t>(d)).scale;
  DecadeTable decade;
  for (int k = 1; k <= table.series_count + 1; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    decade.values.at(slot) = store(scaled_mantissa(table, k, scale));
    const float value = decade.values.at(slot);
    decade.notations.at(slot) = padded(series == Series::e96 ? notation_rules::e96_notation(value)
                                                             : notation_rules::e24_notation(value));
    if (k <= table.series_count) {
      decade.thresholds.at(slot) = threshold_bits(table, k, scale);
      if (k > 1 && decade.thresholds.at(slot) <= decade.thresholds.at(slot - 1)) {
        table_check_failed("make_decade: thresholds out of order");
      }
    }
  }
  return decade;
}

using Decades = std::array<DecadeTable, decade_count>;

struct Made {
  FastSeriesTable table;
  for_tests::FastEdges edges;
};

consteval Made make_tables(Series series, const Decades& tables) {
  const int count = series == Series::e96 ? e96_count : e24_count;
  Made made;
  made.table.series_count = count;
  for (int d = 0; d < decade_count; ++d) {
    const DecadeTable& decade = tables.at(static_cast<std::size_t>(d));
    for (int k = 1; k <= count; ++k) {
      const int index = d * count + k - 1;
      FastSlot& slot = made.table.slots.at(static_cast<std::size_t>(index));
      const auto lower = static_cast<std::size_t>(k);
      slot.lower = decade.values.at(lower);
      slot.upper = decade.values.at(lower + 1);
      slot.lower_notation = decade.notations.at(lower);
      slot.upper_notation = decade.notations.at(lower + 1);
    }
  }

  // The points where the answer changes, in increasing order, and the slot from each on. In
  // decade d the lower slot is the count of slots whose threshold the value reaches, at least 1
  // (find_bracket's lower_index); make_decade checked that the thresholds increase with the slot.
  struct Change {
    std::uint32_t bits;
    std::uint16_t slot;
  };
  std::array<Change, std::size_t{decade_count} * (e96_count + 1)> changes{};
  std::size_t change_count = 0;
  std::uint16_t first_slot = 0;
  for (int d = 0; d < decade_count; ++d) {
    const auto decade = static_cast<std::size_t>(d);
    const std::uint32_t start = bits_of(decades.at(decade).start);
    const std::uint32_t end = decade + 1 < decades.size() ? bits_of(decades.at(decade + 1).start)
                                                          : bits_of(highest_resistance) + 1;
    const std::array<std::uint32_t, e96_count + 1>& thresholds = tables.at(decade).thresholds;
    int passing_at_start = 0;
    for (int k = 1; k <= count; ++k) {
      passing_at_start += thresholds.at(static_cast<std::size_t>(k)) <= start ? 1 : 0;
    }
    const auto slot_index = [&](int passing) {
      return static_cast<std::uint16_t>(d * count + (passing > 1 ? passing : 1) - 1);
    };
    std::uint16_t current = slot_index(passing_at_start);
    if (d == 0) {
      first_slot = current;
    } else {
      changes.at(change_count++) = {start, current};
    }
    for (int k = passing_at_start + 1; k <= count; ++k) {
      const std::uint32_t threshold = thresholds.at(static_cast<std::size_t>(k));
      if (threshold >= end) {
        break;
      }
      const std::uint16_t next = slot_index(k);
      if (next != current) {
        changes.at(change_count++) = {threshold, next};
        current = next;
      }
    }
  }

  for (std::size_t i = 0; i < change_count; ++i) {
    made.edges.bits.at(i) = changes.at(i).bits;
  }
  made.edges.count = change_count;

  // Each bucket: the slot at its first float, and the one change inside it, if any.
  std::size_t next_change = 0;
  std::uint16_t current = first_slot;
  for (std::size_t b = 0; b < fast_bucket_count; ++b) {
    const auto bucket_start =
        static_cast<std::uint32_t>((fast_first_bucket + b) << fast_bucket_shift);
    const std::uint32_t bucket_end = bucket_start + (std::uint32_t{1} << fast_bucket_shift);
    while (next_change < change_count && changes.at(next_change).bits <= bucket_start) {
      current = changes.at(next_change++).slot;
    }
    FastBucket& bucket = made.table.buckets.at(b);
    bucket.below_edge = current;
    bucket.from_edge = current;
    if (next_change < change_count && changes.at(next_change).bits < bucket_end) {
      bucket.edge = changes.at(next_change).bits;
      current = changes.at(next_change++).slot;
      bucket.from_edge = current;
      if (next_change < change_count && changes.at(next_change).bits < bucket_end) {
        table_check_failed("make_tables: two changes in one bucket");
      }
    }
  }
  return made;
}

constexpr Decades e96_decades = {
    make_decade(Series::e96, 0), make_decade(Series::e96, 1), make_decade(Series::e96, 2),
    make_decade(Series::e96, 3), make_decade(Series::e96, 4), make_decade(Series::e96, 5),
    make_decade(Series::e96, 6), make_decade(Series::e96, 7), make_decade(Series::e96, 8)};
constexpr Decades e24_decades = {
    make_decade(Series::e24, 0), make_decade(Series::e24, 1), make_decade(Series::e24, 2),
    make_decade(Series::e24, 3), make_decade(Series::e24, 4), make_decade(Series::e24, 5),
    make_decade(Series::e24, 6), make_decade(Series::e24, 7), make_decade(Series::e24, 8)};
constexpr Made e96_made = make_tables(Series::e96, e96_decades);
constexpr Made e24_made = make_tables(Series::e24, e24_decades);

}  // namespace

const FastSeriesTable& fast_table(Series series) {
  return series == Series::e96 ? e96_made.table : e24_made.table;
}

}  // namespace series

namespace series::for_tests {

const FastEdges& fast_edges(Series series) {
  return series == Series::e96 ? e96_made.edges : e24_made.edges;
}

}  // namespace series::for_tests
