#include "series/fast_bracket.h"

#include <cstdlib>
#include <span>

#include "series/fixed_text.h"
#include "series/notation_rules.h"

namespace series {
namespace {

// ---- the thresholds: the same expressions as series/bracket.cpp ----

// The decades of decade_scale: decade d holds the values from its edge (0.1 for the first, then
// 1, 10, ...) up to the next edge, and scales the mantissas by scales[d].
constexpr std::array<float, fast_decade_count> decade_scales = {0.001F, 0.01F, 0.1F,  1,     10,
                                                                100,    1000,  10000, 100000};
constexpr std::array<float, fast_decade_count> decade_starts = {
    0.1F, 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
constexpr float highest_value = 100000000;

// A check of the compile-time tables that fails calls this, which cannot run while compiling:
// the build stops at the call, whose text says what went wrong. Never reached when running.
[[noreturn]] void table_check_failed(const char* /*what*/) {
  std::abort();
}
constexpr float search_tolerance = -0.00001F;

// scaled_mantissa of series/bracket.cpp: the preferred value in a slot under a scale, with a
// 64-bit significand.
constexpr Extended scaled_mantissa(const SeriesTable& table, int slot, float scale) {
  return widen(scale) * widen(table.mantissas.at(static_cast<std::size_t>(slot))) *
         widen(table.factor);
}

constexpr float from_bits(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}
constexpr std::uint32_t bits_of(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

// The bits of the smallest positive float that passes slot's test in find_bracket,
// scaled_mantissa + search_tolerance < widen(value): found from the float nearest the bound and
// moved until the float below fails and it passes.
consteval std::uint32_t threshold_bits(const SeriesTable& table, int slot, float scale) {
  const Extended bound = scaled_mantissa(table, slot, scale) + widen(search_tolerance);
  const auto passes = [&](std::uint32_t bits) { return bound < widen(from_bits(bits)); };
  std::uint32_t bits = bits_of(store(bound));
  while (!passes(bits)) {
    ++bits;
  }
  while (passes(bits - 1)) {
    --bits;
  }
  return bits;
}

// ---- the notations: format_e96 and format_e24 (series/notation.cpp) when compiling ----
//
// The notation rules are shared (series/notation_rules.h), but number_text does not run when
// compiling (number_text.cpp writes words through memcpy), so the tables apply the rules to a
// second form of it for the floats they meet here; the unit tests hold every notation of the
// tables to format_e96 and format_e24 of the same float. Only the tables call it, when
// compiling.

// number_text without its blank, for 0 and for a float from 0.0001 up to 2^23, which is all a
// notation of a series value needs: seven significant digits rounded to nearest, ties to even,
// then the fixed form with trailing zeros after the point and a final point dropped.
constexpr ShortText constant_number_text(float x) {
  ShortText out;
  if (x == 0) {
    out.push_back('0');
    return out;
  }
  const std::uint32_t bits = bits_of(x);
  const std::uint32_t biased_exponent = bits >> 23;
  // x = significand / 2^shift
  const int shift = 150 - static_cast<int>(biased_exponent);
  if (x < 0.0001F || shift < 1 || shift > 63) {
    table_check_failed("constant_number_text: outside 0.0001 to 2^23");
  }
  const std::uint64_t significand = (bits & 0x7F'FFFFU) | 0x80'0000U;
  // The first power p of ten that gives x * 10^p seven digits before the point, rounded: then
  // the first digit stands at 10^(6 - p). A rounding up to 10^7 cannot happen at the first such p,
  // as x * 10^(p - 1) rounded to fewer than seven digits.
  std::uint64_t power = 1;
  for (int p = 0; p <= 11; ++p, power *= 10) {
    const std::uint64_t product = significand * power;
    const auto s = static_cast<unsigned>(shift);
    std::uint64_t digits = product >> s;
    const std::uint64_t rest = product & ((std::uint64_t{1} << s) - 1);
    const std::uint64_t half = std::uint64_t{1} << (s - 1);
    if (rest > half || (rest == half && (digits & 1U) != 0)) {
      ++digits;
    }
    if (digits < 1'000'000) {
      continue;
    }
    if (digits >= 10'000'000) {
      table_check_failed("constant_number_text: eight digits");
    }
    std::array<char, 7> text{};
    for (std::size_t i = 7; i-- > 0;) {
      text.at(i) = static_cast<char>('0' + digits % 10);
      digits /= 10;
    }
    std::size_t kept = 7;
    while (text.at(kept - 1) == '0') {
      --kept;
    }
    const int exponent = 6 - p;
    if (exponent < 0) {
      out.append("0.");
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out.append(std::string_view(text.data(), kept));
      return out;
    }
    const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
    if (kept <= integer_digits) {
      out.append(std::string_view(text.data(), integer_digits));
      return out;
    }
    out.append(std::string_view(text.data(), integer_digits));
    out.push_back('.');
    out.append(std::string_view(text.data() + integer_digits, kept - integer_digits));
    return out;
  }
  table_check_failed("constant_number_text: no power of ten fits");
}

consteval PaddedNotation padded(const ShortText& text) {
  if (text.size() > 7) {
    table_check_failed("padded: a notation of more than seven characters");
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
struct Decade {
  std::array<float, e96_count + 2> values{};
  std::array<PaddedNotation, e96_count + 2> notations{};
  std::array<std::uint32_t, e96_count + 1> thresholds{};
};

consteval Decade make_decade(Series series, int d) {
  const SeriesTables tables = constant_series();
  const SeriesTable& table = series == Series::e96 ? tables.e96_table : tables.e24_table;
  const float scale = decade_scales.at(static_cast<std::size_t>(d));
  Decade decade;
  for (int k = 1; k <= table.series_count + 1; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    decade.values.at(slot) = store(scaled_mantissa(table, k, scale));
    const float value = decade.values.at(slot);
    decade.notations.at(slot) =
        padded(series == Series::e96 ? notation_rules::e96_notation(value, constant_number_text)
                                     : notation_rules::e24_notation(value, constant_number_text));
    if (k <= table.series_count) {
      decade.thresholds.at(slot) = threshold_bits(table, k, scale);
      if (k > 1 && decade.thresholds.at(slot) <= decade.thresholds.at(slot - 1)) {
        table_check_failed("make_decade: thresholds out of order");
      }
    }
  }
  return decade;
}

using Decades = std::array<Decade, fast_decade_count>;

struct Made {
  FastSeriesTable table;
  FastEdges edges;
};

consteval Made make_tables(Series series, const Decades& decades) {
  const int count = series == Series::e96 ? e96_count : e24_count;
  Made made;
  made.table.series_count = count;
  for (int d = 0; d < fast_decade_count; ++d) {
    const Decade& decade = decades.at(static_cast<std::size_t>(d));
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
  std::array<Change, std::size_t{fast_decade_count} * (e96_count + 1)> changes{};
  std::size_t change_count = 0;
  std::uint16_t first_slot = 0;
  for (int d = 0; d < fast_decade_count; ++d) {
    const auto decade = static_cast<std::size_t>(d);
    const std::uint32_t start = bits_of(decade_starts.at(decade));
    const std::uint32_t end = decade + 1 < decade_starts.size()
                                  ? bits_of(decade_starts.at(decade + 1))
                                  : bits_of(highest_value) + 1;
    const std::array<std::uint32_t, e96_count + 1>& thresholds = decades.at(decade).thresholds;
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

const FastEdges& fast_edges(Series series) {
  return series == Series::e96 ? e96_made.edges : e24_made.edges;
}

}  // namespace series
