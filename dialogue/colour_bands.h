// The colour bands of the answer to a typed entry, for the web page that shows them beside the
// dialogue (app/web_exports.cpp): for each series, E96 first, the value its result line names as
// closest, in the same notation, and that value's colour code (series/colour_code.h):
//   "E96 4.75K: yellow, violet, green, brown, brown\nE24 4.7K: yellow, violet, red, gold"
// The entry is read as the dialogue reads it (read_typed_entry) and searched by the same tables
// (series/fast_bracket.h), so the bands always belong to the answer the dialogue writes. The
// native program does not call this.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "series/colour_code.h"
#include "series/fast_bracket.h"
#include "series/fixed_text.h"
#include "series/series_table.h"

namespace dialogue {
namespace band_texts {

constexpr std::string_view series_name(series::Series series) {
  return series == series::Series::e96 ? "E96" : "E24";
}
inline constexpr char after_name = ' ';
inline constexpr std::string_view after_notation = ": ";
inline constexpr std::string_view between_bands = ", ";
inline constexpr char between_series = '\n';

constexpr std::size_t longest_colour_name() {
  std::size_t longest = 0;
  for (const std::string_view name : series::colour_names) {
    longest = name.size() > longest ? name.size() : longest;
  }
  return longest;
}

// One series' line at its longest: a name, the longest notation, and five of the longest names.
inline constexpr std::size_t longest_line =
    series_name(series::Series::e96).size() + 1 + series::longest_notation + after_notation.size() +
    series::most_bands * longest_colour_name() + (series::most_bands - 1) * between_bands.size();

}  // namespace band_texts

inline constexpr std::size_t colour_bands_capacity = 2 * band_texts::longest_line + 1;
using BandsText = series::FixedText<colour_bands_capacity>;

// Both lines for typed_line, or an empty text where the dialogue gives no answer: an entry it
// does not understand or whose value is out of range, and the empty entry, which ends it. The
// bytes of typed_line may be changed in place, as read_typed_entry changes them. Pure; never
// throws.
[[nodiscard]] BandsText colour_bands_text(std::span<char> typed_line);

}  // namespace dialogue
