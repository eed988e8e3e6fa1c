/*
 * Reads the typed line once, then looks its value up in each series' own table and gathers both
 * lines in one fixed-capacity text.
 */
#include "dialogue/colour_bands.h"

#include <cassert>
#include <optional>

#include "dialogue/typed_entry.h"
#include "series/bracket.h"

namespace dialogue {
namespace {

// Appends after whatever text already holds and adds no line end; the separator is left to the
// caller.
void append_series(series::Series series, float value, BandsText& text) {
  const series::FastSlot& slot = series::fast_slot(series::fast_table(series), value);
  const series::Bracket bracket = series::fast_bracket_of(slot, value);
  const series::ColourCode code = series::colour_code(series, bracket.closest);
  assert(code.count != 0);  // the closest is one of the values the tables hold
  text.append(band_texts::series_name(series));
  text.push_back(band_texts::after_name);
  text.append(series::closest_notation(slot, bracket).view());
  text.append(band_texts::after_notation);
  for (std::size_t i = 0; i < code.count; ++i) {
    // Five bands get four separators, the count longest_line reserves room for.
    if (i != 0) {
      text.append(band_texts::between_bands);
    }
    text.append(series::colour_name(code.bands[i]));
  }
}

}  // namespace

BandsText colour_bands_text(std::span<char> typed_line) {
  const std::optional<float> value = answered_value(typed_line);
  BandsText text;
  if (!value) {
    return text;
  }
  append_series(series::Series::e96, *value, text);
  // Stands between the lines only, the single extra character in colour_bands_capacity.
  text.push_back(band_texts::between_series);
  append_series(series::Series::e24, *value, text);
  return text;
}

}  // namespace dialogue
