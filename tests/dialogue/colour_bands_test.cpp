// The colour bands of the answer to a typed entry: the worked examples and the rejections, and
// on a stride through the accepted range the value the dialogue's own result lines name as
// closest, with bands that name the number of its notation (read back by
// support/colour_reading.h, apart from the tool's code).
#include "dialogue/colour_bands.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/entry.h"
#include "dialogue/fast_result_lines.h"
#include "dialogue/typed_entry.h"
#include "support/accepted_range.h"
#include "support/colour_reading.h"

namespace dialogue {
namespace {

using support::accepted_range::highest_bits;
using support::accepted_range::lowest_bits;
using support::accepted_range::stride;
using support::colour_reading::Figures;

// A copy of typed, which colour_bands_text may change.
std::string bands_of(const std::string& typed) {
  std::string bytes = typed;
  return std::string(colour_bands_text(bytes).view());
}

TEST(ColourBands, WorkedExamples) {
  struct Case {
    std::string typed;
    std::string_view bands;
  };
  const Case cases[] = {
      {"4.8k",
       "E96 4.75K: yellow, violet, green, brown, brown\nE24 4.7K: yellow, violet, red, gold"},
      // An exact match names that value.
      {"220", "E96 221: red, red, brown, black, brown\nE24 220: red, red, brown, gold"},
      {"4.7K",
       "E96 4.75K: yellow, violet, green, brown, brown\nE24 4.7K: yellow, violet, red, gold"},
      {"2.2M", "E96 2.21M: red, red, brown, yellow, brown\nE24 2.2M: red, red, green, gold"},
      {"47", "E96 47.5: yellow, violet, green, gold, brown\nE24 47: yellow, violet, black, gold"},
      // The closest below: 4.64K lies nearer 4.65K than 4.75K does.
      {"4.65k",
       "E96 4.64K: yellow, blue, yellow, brown, brown\nE24 4.7K: yellow, violet, red, gold"},
      {"0.1", "E96 0.100: brown, black, black, pink, brown\nE24 0.10: brown, black, silver, gold"},
      {"100M", "E96 100M: brown, black, black, blue, brown\nE24 100M: brown, black, violet, gold"},
      {"99M", "E96 100M: brown, black, black, blue, brown\nE24 100M: brown, black, violet, gold"},
      {"9.8", "E96 9.76: white, violet, blue, silver, brown\nE24 10: brown, black, black, gold"},
      {"1.5m",
       "E96 1.50M: brown, green, black, yellow, brown\nE24 1.5M: brown, green, green, gold"},
      // Blanks around, lower case, and a line too long for the one-pass reader.
      {"  330  ",
       "E96 332: orange, orange, red, black, brown\nE24 330: orange, orange, brown, gold"},
      {std::string(70, '0') + "4.8k",
       "E96 4.75K: yellow, violet, green, brown, brown\nE24 4.7K: yellow, violet, red, gold"},
      // No answer: the dialogue's rejections and its end.
      {"abc", ""},
      {"0.05", ""},
      {"200M", ""},
      {"4.8kk", ""},
      {"1.2.3", ""},
      {"-5", ""},
      {"", ""},
      {"   ", ""},
      {std::string(70, '0') + "x", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bands_of(c.typed), c.bands) << "\"" << c.typed << "\"";
  }
}

// The closest value's notation in a result line: after the label, up to the blanks before "(".
std::string closest_in(std::string_view line) {
  const std::size_t start = line.find(" = ") + 3;
  return std::string(line.substr(start, line.find(' ', start) - start));
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t end = text.find(separator);
    parts.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) {
      return parts;
    }
    text.remove_prefix(end + separator.size());
  }
}

// The number a band line's colours name (IEC 60062), with the marking of its series.
std::optional<Figures> read_band_names(const std::vector<std::string>& names,
                                       std::string_view tolerance) {
  if (names.size() < 3 || names.back() != tolerance) {
    return std::nullopt;
  }
  Figures read;
  for (std::size_t i = 0; i + 2 < names.size(); ++i) {
    const std::optional<int> digit = support::colour_reading::digit_of(names[i]);
    if (!digit) {
      return std::nullopt;
    }
    read.digits.push_back(static_cast<char>('0' + *digit));
  }
  const std::optional<int> exponent =
      support::colour_reading::multiplier_exponent_of(names[names.size() - 2]);
  if (!exponent) {
    return std::nullopt;
  }
  read.exponent = *exponent;
  return read;
}

// For the entry typed, the bands text against the dialogue's own two result lines.
::testing::AssertionResult names_the_dialogues_closest(const std::string& typed) {
  std::string bytes = typed;
  const std::string bands = bands_of(typed);
  const TypedEntry entry = read_typed_entry(bytes);
  if (entry.ends_dialogue || entry.outcome.kind != ParseKind::accepted) {
    return ::testing::AssertionFailure() << "\"" << typed << "\" is no accepted entry";
  }
  std::array<char, result_lines_capacity> buffer{};
  const char* const end = write_result_lines(entry.outcome.desired_value, "\n", buffer.data());
  const std::vector<std::string> result_lines =
      split({buffer.data(), static_cast<std::size_t>(end - buffer.data() - 1)}, "\n");
  const std::vector<std::string> band_lines = split(bands, "\n");
  struct Marking {
    std::string_view name;
    std::size_t figures;
    std::string_view tolerance;
  };
  constexpr std::array<Marking, 2> markings = {{
      {"E96", 3, support::colour_reading::one_percent},
      {"E24", 2, support::colour_reading::five_percent},
  }};
  if (result_lines.size() != 2 || band_lines.size() != 2) {
    return ::testing::AssertionFailure() << "\"" << typed << "\": bands\n" << bands;
  }
  for (std::size_t i = 0; i < markings.size(); ++i) {
    const std::string notation = closest_in(result_lines[i]);
    const std::string head = std::string(markings[i].name) + " " + notation + ": ";
    const std::string& line = band_lines[i];
    if (line.compare(0, head.size(), head) != 0) {
      return ::testing::AssertionFailure()
             << "\"" << typed << "\": \"" << line << "\" for the result line \"" << result_lines[i]
             << "\"";
    }
    const std::optional<Figures> banded = read_band_names(
        split(std::string_view(line).substr(head.size()), ", "), markings[i].tolerance);
    const std::optional<Figures> printed =
        support::colour_reading::read_notation(notation, markings[i].figures);
    if (!banded || !printed || !(*banded == *printed)) {
      return ::testing::AssertionFailure()
             << "\"" << typed << "\": \"" << line << "\" does not name " << notation;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(ColourBands, NameTheClosestValueOfTheDialoguesAnswerAcrossTheRange) {
  // The tests' stride, each value typed with nine digits in ohms and with six over a K suffix.
  for (std::uint32_t bits = lowest_bits; bits <= highest_bits; bits += stride) {
    const auto value = std::bit_cast<float>(bits);
    std::array<char, 32> text{};
    static_cast<void>(std::snprintf(text.data(), text.size(), "%.9g", static_cast<double>(value)));
    ASSERT_TRUE(names_the_dialogues_closest(text.data()));
    static_cast<void>(
        std::snprintf(text.data(), text.size(), "%.6gk", static_cast<double>(value) / 1000));
    ASSERT_TRUE(names_the_dialogues_closest(text.data()));
  }
}

}  // namespace
}  // namespace dialogue
