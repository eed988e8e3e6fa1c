/*
 * Answers questions about reading a resistor as JSON: what colour bands or a printed marking mean,
 * and which markings or bands a typed value has. Band names and typed values that can't be read
 * come back as an error object with its field, while a marking without a reading gives an empty
 * array. Resistances are written twice, in plain digits and with suffixes. No state is kept
 * between calls.
 */
#include "workbench/reading_queries.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "series/colour_code.h"
#include "series/series_table.h"
#include "workbench/band_reading.h"
#include "workbench/exact_decimal.h"
#include "workbench/exact_entry.h"
#include "workbench/json_text.h"
#include "workbench/marking.h"

namespace workbench {
namespace {

namespace reading_messages {
constexpr std::string_view band_count = "Choose 3 to 6 bands";
constexpr std::string_view line_break = "A colour name holds no line break";
}  // namespace reading_messages

std::string unknown_colour_message(std::string_view name) {
  std::string message = "\"";
  message += name;
  message += "\" is no colour; the colours are";
  for (const std::string_view colour : series::colour_names) {
    // The first colour follows "are" after a space and the others after a comma.
    message += colour == series::colour_names.front() ? " " : ", ";
    message += colour;
  }
  return message;
}

std::string series_json(const std::vector<const series::PreferredSeries*>& held) {
  std::vector<std::string_view> names;
  names.reserve(held.size());
  for (const series::PreferredSeries* const preferred : held) {
    names.push_back(preferred->name);
  }
  return string_array_of(names);
}

std::string reading_json(const BandReading& reading) {
  JsonObject json;
  json.text("direction", direction_name(reading.direction))
      .boolean("valid", reading.valid())
      .text("reason", reading.reason);
  // Must return before the code below dereferences ohms. The same keys are written as for a valid
  // reading, with nulls and an empty series list, so the page finds one shape in both cases.
  if (!reading.valid()) {
    return json.null("ohms")
        .null("ohmsText")
        .null("tolerance")
        .null("tempco")
        .raw("series", "[]")
        .done();
  }
  json.text("ohms", plain_text(*reading.ohms))
      .text("ohmsText", suffixed_text(*reading.ohms))
      .text("tolerance", percent_text(reading.tolerance_hundredths));
  // A valid reading may still have no temperature coefficient; that is null, not an error.
  if (reading.tempco_ppm) {
    json.text("tempco", std::to_string(*reading.tempco_ppm));
  } else {
    json.null("tempco");
  }
  return json.raw("series", series_json(reading.series)).done();
}

}  // namespace

std::string read_bands_json(std::string_view names, std::size_t count) {
  std::vector<std::string_view> split;
  // The loop yields at least one piece, even from an empty text. Without this test a count of 0
  // would be reported as a line break in a name instead of a wrong number of bands.
  if (count != 0) {
    for (std::size_t start = 0;;) {
      const std::size_t end = names.find('\n', start);
      // For the last name end is npos, and substr cuts the oversized length down to what is left.
      split.push_back(names.substr(start, end - start));
      if (end == std::string_view::npos) {
        break;
      }
      start = end + 1;
    }
  }
  // A line break inside a name makes an extra piece: three pieces for a count of 2 are refused
  // here, before any name is looked up.
  if (split.size() != count) {
    return error_json(reading_messages::line_break, "colours");
  }
  if (count < fewest_bands || count > most_read_bands) {
    return error_json(reading_messages::band_count, "colours");
  }
  std::vector<series::Colour> bands;
  for (const std::string_view name : split) {
    // The match is exact, so case and blanks count.
    const auto* const found =
        std::find(series::colour_names.begin(), series::colour_names.end(), name);
    if (found == series::colour_names.end()) {
      return error_json(unknown_colour_message(name), "colours");
    }
    // The position in colour_names becomes the enum value, so the table and series::Colour must
    // keep the same order.
    bands.push_back(static_cast<series::Colour>(found - series::colour_names.begin()));
  }
  const BothReadings both = read_both_ways(bands);
  JsonObject likely;
  // When neither direction is preferred the key stays, as null, and the reason is still written.
  if (both.likely.direction) {
    likely.text("direction", direction_name(*both.likely.direction));
  } else {
    likely.null("direction");
  }
  likely.text("reason", both.likely.reason);
  return JsonObject()
      .raw("readings", array_of({reading_json(both.as_given), reading_json(both.reversed)}))
      .raw("likely", likely.done())
      .done();
}

std::string read_marking_json(std::string_view text) {
  std::vector<std::string> rows;
  for (const MarkingReading& reading : read_marking(text)) {
    rows.push_back(JsonObject()
                       .text("ohms", plain_text(reading.ohms))
                       .text("ohmsText", suffixed_text(reading.ohms))
                       .text("kind", reading.kind)
                       .done());
  }
  return array_of(rows);
}

std::string markings_of_json(std::string_view typed) {
  const EntryReading entry = read_exact_entry(typed, EntryKind::resistance);
  if (!entry.value) {
    return error_json(entry.message, "value");
  }
  const Markings markings = markings_of(*entry.value);
  // The views point into the strings of markings, which lives until the JSON has been built.
  const auto texts = [](const std::vector<std::string>& marks) {
    return string_array_of({marks.begin(), marks.end()});
  };
  return JsonObject()
      .raw("three", texts(markings.three))
      .raw("four", texts(markings.four))
      .raw("eia96", texts(markings.eia96))
      .done();
}

std::string bands_of_json(std::string_view typed) {
  const EntryReading entry = read_exact_entry(typed, EntryKind::resistance);
  if (!entry.value) {
    return error_json(entry.message, "value");
  }
  // A value without band codes is still answered, not rejected: codes is then an empty array, and
  // the reason goes out beside it.
  const BandCodes codes = band_codes(*entry.value);
  std::vector<std::string> rows;
  for (const BandCode& code : codes.codes) {
    // Filled in the order of code.bands, so the names read in the same sequence as the bands.
    std::vector<std::string_view> names;
    names.reserve(code.bands.size());
    for (const series::Colour colour : code.bands) {
      names.push_back(series::colour_name(colour));
    }
    rows.push_back(JsonObject()
                       .raw("series", series_json(code.series))
                       .raw("bands", string_array_of(names))
                       .text("tolerance", percent_text(code.tolerance_hundredths))
                       .done());
  }
  return JsonObject()
      .text("ohms", plain_text(*entry.value))
      .text("ohmsText", suffixed_text(*entry.value))
      .raw("codes", array_of(rows))
      .text("reason", codes.reason)
      .done();
}

}  // namespace workbench
