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
#include "workbench/stock.h"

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
    message += colour == series::colour_names.front() ? " " : ", ";
    message += colour;
  }
  return message;
}

std::string series_json(SeriesSet held) {
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < series::every_series.size(); ++i) {
    if ((held & series_bit(i)) != 0) {
      names.push_back(series::every_series.at(i).name);
    }
  }
  return string_array_of(names);
}

std::string reading_json(const BandReading& reading) {
  JsonObject json;
  json.text("direction", direction_name(reading.direction))
      .boolean("valid", reading.valid())
      .text("reason", reading.reason);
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
  if (reading.tempco_ppm) {
    json.text("tempco", whole_text(*reading.tempco_ppm));
  } else {
    json.null("tempco");
  }
  return json.raw("series", series_json(reading.series)).done();
}

}  // namespace

std::string read_bands_json(std::string_view names, std::size_t count) {
  // The names one a line; past the most bands only counted.
  Bands bands;
  std::size_t lines = 0;
  std::optional<std::string_view> unknown;
  for (std::size_t start = 0; count != 0;) {
    const std::size_t end = names.find('\n', start);
    const std::string_view name = names.substr(start, end - start);
    if (lines++ < most_read_bands) {
      const auto* const found =
          std::find(series::colour_names.begin(), series::colour_names.end(), name);
      if (found == series::colour_names.end()) {
        unknown = unknown.value_or(name);
      } else {
        bands.colours.at(bands.count++) =
            static_cast<series::Colour>(found - series::colour_names.begin());
      }
    }
    if (end == std::string_view::npos) {
      break;
    }
    start = end + 1;
  }
  if (lines != count) {
    return error_json(reading_messages::line_break, "colours");
  }
  if (count < fewest_bands || count > most_read_bands) {
    return error_json(reading_messages::band_count, "colours");
  }
  if (unknown) {
    return error_json(unknown_colour_message(*unknown), "colours");
  }
  const BothReadings both = read_both_ways(bands.view());
  JsonObject likely;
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
  const auto texts = [](const std::vector<std::string>& marks) {
    std::vector<std::string> items;
    items.reserve(marks.size());
    for (const std::string& mark : marks) {
      items.push_back(json_string(mark));
    }
    return array_of(items);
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
  const BandCodes codes = band_codes(*entry.value);
  std::vector<std::string> rows;
  for (const BandCode& code : codes.codes) {
    std::vector<std::string_view> names;
    for (const series::Colour colour : code.bands.view()) {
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
