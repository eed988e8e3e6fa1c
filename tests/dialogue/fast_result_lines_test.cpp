// The fast result lines against series_line_text, and the deviation cut against deviation_text and
// unsigned_number_text: typed entries, every change of the search and the singles next to it, the
// decade edges, a stride through the range, and the cut's binades with their carries. The sweep
// fast_series_sweep compares every desired value and every float of the cut; these run on every
// build.
#include "dialogue/fast_result_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "dialogue/entry.h"
#include "dialogue/reference/result_lines.h"
#include "dialogue/result_line_cases.h"
#include "series/bracket.h"
#include "series/number_text.h"
#include "series/reference/bracket_search.h"
#include "series/series_table.h"
#include "support/accepted_range.h"

namespace dialogue {
using for_tests::fast_deviation_text;
using reference::deviation_text;
using reference::series_line_text;
namespace {

using series::Series;

using support::accepted_range::decade_edges;
using support::accepted_range::highest;
using support::accepted_range::highest_bits;
using support::accepted_range::lowest;
using support::accepted_range::lowest_bits;
using support::accepted_range::stride;
using support::accepted_range::value_text;

// Fills the spare room behind an output so that a stray write shows. The texts compared here are
// made of printable characters and line ends, so this control byte does not turn up in them.
constexpr char untouched = '\x7F';

// The expected text, built the slow way: bracket search, then series_line_text, for E96 first and
// then E24. The order matters because same_lines compares both lines as one string.
std::string reference_lines(float value, std::string_view line_end) {
  // Loaded on the first call and kept, since the stride calls this for a great many values.
  static const series::SeriesTables tables = series::reference::load_series();
  const float scale = series::reference::decade_scale(value);
  std::string lines;
  for (const Series series : {Series::e96, Series::e24}) {
    lines += series_line_text(series, value,
                              series::reference::find_bracket(tables.of(series), value, scale))
                 .view();
    lines += line_end;
  }
  return lines;
}

// The lines written, checked to stay inside result_lines_capacity.
std::string fast_lines(float value, std::string_view line_end) {
  // The 16 bytes past the capacity are a guard zone: a small overrun lands in them and is reported
  // instead of running off the array.
  std::array<char, result_lines_capacity + 16> buffer{};
  buffer.fill(untouched);
  const char* const end = write_result_lines(value, line_end, buffer.data());
  const auto size = static_cast<std::size_t>(end - buffer.data());
  EXPECT_LE(size, result_lines_capacity);
  // Checked apart from the size, because a writer could return an end within the capacity and
  // still have stored bytes beyond it.
  EXPECT_TRUE(std::all_of(buffer.begin() + result_lines_capacity, buffer.end(),
                          [](char c) { return c == untouched; }))
      << "written past the capacity for " << value_text(value);
  return {buffer.data(), size};
}

::testing::AssertionResult same_lines(float value) {
  // Both line ends are tried because their length moves the start of the second line and the total
  // size; the two-byte one comes closest to the capacity.
  for (const std::string_view line_end : {std::string_view("\r\n"), std::string_view("\n")}) {
    const std::string expected = reference_lines(value, line_end);
    const std::string written = fast_lines(value, line_end);
    if (expected != written) {
      return ::testing::AssertionFailure() << value_text(value) << ": reference\n"
                                           << expected << "fast\n"
                                           << written;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(FastResultLines, TypedEntriesGiveTheirLines) {
  for (const testing::ResultLineCase& c : testing::result_line_cases) {
    const ParseOutcome outcome = parse_entry(c.entry);
    ASSERT_EQ(outcome.kind, ParseKind::accepted) << c.entry;
    const std::string lines = fast_lines(outcome.desired_value, "\r\n");
    // The line is searched for with its line end, so a written line that merely begins with the
    // expected text does not pass. Either series' line may be the one listed.
    EXPECT_NE(lines.find(std::string(c.line) + "\r\n"), std::string::npos) << c.entry << " gives\n"
                                                                           << lines;
    EXPECT_TRUE(same_lines(outcome.desired_value)) << c.entry;
  }
}

// Between two edges the search keeps its answer, so a misplaced boundary shows at the edge or at
// the single beside it.
TEST(FastResultLines, EqualReferenceAtEveryChangeOfTheSearchAndItsNeighbours) {
  for (const Series series : {Series::e96, Series::e24}) {
    const series::for_tests::FastEdges& edges = series::for_tests::fast_edges(series);
    for (std::size_t i = 0; i < edges.count; ++i) {
      const std::uint32_t edge = edges.bits.at(i);
      // Neighbouring bit patterns of positive floats are neighbouring singles, so this visits the
      // value below the edge, the edge and the value above. The cap keeps an edge at the top from
      // leaving the accepted range.
      for (std::uint32_t bits = edge - 1; bits <= std::min(edge + 1, highest_bits); ++bits) {
        EXPECT_TRUE(same_lines(std::bit_cast<float>(bits)));
      }
    }
  }
}

TEST(FastResultLines, EqualReferenceAtTheDecadeEdgesAndOnAStride) {
  for (const float edge : decade_edges) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(edge);
    // Three singles on each side of the edge, clamped at both ends because the first and last
    // edges may have neighbours that no entry can give.
    for (std::uint32_t b = std::max(bits - 3, lowest_bits); b <= std::min(bits + 3, highest_bits);
         ++b) {
      EXPECT_TRUE(same_lines(std::bit_cast<float>(b)));
    }
  }
  for (std::uint32_t bits = lowest_bits; bits <= highest_bits; bits += stride) {
    // ASSERT rather than EXPECT: a fault common to many values stops at the first one instead of
    // flooding the log.
    ASSERT_TRUE(same_lines(std::bit_cast<float>(bits)));
  }
}

// write_number_text_cut against the first four characters of unsigned_number_text.
::testing::AssertionResult same_cut(float x) {
  std::array<char, 8> cut{};
  cut.fill(untouched);
  const std::size_t size = write_number_text_cut(x, cut.data());
  series::ShortText expected = series::unsigned_number_text(x);
  // The cut drops characters and does not round again: 4.8K against 6.8K deviates by 41.666...%,
  // which gives 41.6 and not 41.7.
  expected.truncate(4);
  // The length is compared along with the characters, and the last four bytes of the array must
  // still hold the filler, so at most four were written.
  if (std::string_view(cut.data(), size) != expected.view() ||
      !std::all_of(cut.begin() + 4, cut.end(), [](char c) { return c == untouched; })) {
    return ::testing::AssertionFailure()
           << value_text(x) << ": reference \"" << expected.view() << "\", fast \""
           << std::string_view(cut.data(), size) << "\"";
  }
  return ::testing::AssertionSuccess();
}

TEST(DeviationCut, EqualsTheReferenceAcrossItsBinadesAndBeyond) {
  // The binade edges of the short way and next to them, the fallback on both sides.
  for (int e = cut_lowest_exponent - 3; e <= cut_end_exponent + 2; ++e) {
    // A power of two is the first single of its binade, so the patterns just under it belong to
    // the binade below, where singles lie half as far apart.
    const auto bits = std::bit_cast<std::uint32_t>(std::ldexp(1.0F, e));
    for (std::uint32_t b = bits - 3; b <= bits + 3; ++b) {
      EXPECT_TRUE(same_cut(std::bit_cast<float>(b)));
    }
  }
  // Where the seven-digit rounding carries into the first digits, and the powers of ten.
  const float carries[] = {9.9999995F, 9.999999F,    99.999995F,    99.99999F,      0.99999995F,
                           0.9999999F, 0.099999995F, 0.0099999998F, 0.00099999998F, 0.00012207031F,
                           1,          10,           100,           0.1F,           0.01F,
                           0.001F,     0.0001F,      1.0000005F,    19.999999F,     1.9999999F,
                           12.000005F, 1.2000005F,   0.12000005F,   0.1000005F,     127.99999F,
                           100.00005F, 1.0416667F,   0.0001F};
  // At seven digits 9.9999995F rounds up to 10, while 9.999999F stays below and begins 9.99. Two
  // singles to each side cover the step between such outcomes.
  for (const float x : carries) {
    for (std::uint32_t b = std::bit_cast<std::uint32_t>(x) - 2;
         b <= std::bit_cast<std::uint32_t>(x) + 2; ++b) {
      EXPECT_TRUE(same_cut(std::bit_cast<float>(b)));
    }
  }
  // Zeros, negatives, infinity, NaN and extreme sizes. The comparison is between texts, so even
  // NaN, which equals nothing as a float, can be held to the reference.
  for (const float x :
       {0.0F, -0.0F, -1.0F, -0.0001F, 1e-5F, 500.0F, 1e10F, std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min()}) {
    EXPECT_TRUE(same_cut(x));
  }
  // A stride through the short way's range.
  const auto first = std::bit_cast<std::uint32_t>(cut_first);
  const auto end = std::bit_cast<std::uint32_t>(cut_end);
  // cut_end itself is left out of the range. The step is odd, so the low bits of the patterns keep
  // changing from one sample to the next.
  for (std::uint32_t bits = first; bits < end; bits += 1021) {
    ASSERT_TRUE(same_cut(std::bit_cast<float>(bits)));
  }
}

TEST(DeviationCut, FastDeviationTextIsDeviationText) {
  // The first two are the E96 deviations of 4.8K: 0.05/4.8 is 1.0416...% down to 4.75K, and
  // 0.07/4.8 is 1.4583...% up to 4.87K. Zero, negative and very small values are held to the same
  // text as well.
  const float deviations[] = {1.0416666F, 1.4583334F, 15.295926F,   0.4545455F, 0.076864F,
                              0.0021073F, 0.9999002F, 0.19989999F,  6.25F,      0,
                              -0.0F,      99.99F,     1e-5F,        2.2e-5F,    -0.01F,
                              127.9999F,  200,        0.0000059751F};
  for (const float d : deviations) {
    EXPECT_EQ(fast_deviation_text(d).view(), deviation_text(d).view()) << value_text(d);
  }
}

}  // namespace
}  // namespace dialogue
