/*
 * Reads the typed texts of a pair or divider query, has one of two searches rank the combinations,
 * and writes the answer as JSON. Input is checked field by field and the first failure returns at
 * once as an error naming its field, so the order of the checks decides which message is shown.
 * Values pass to the searches as whole counts of a shared power-of-ten unit and come back as
 * indices into the set, so the set, the unit and the converted values must stay matched until the
 * rows are written.
 */
#include "workbench/queries.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/series_answers.h"
#include "dialogue/typed_entry.h"
#include "workbench/divider_search.h"
#include "workbench/exact_decimal.h"
#include "workbench/exact_entry.h"
#include "workbench/json_text.h"
#include "workbench/pair_search.h"
#include "workbench/value_set.h"

namespace workbench {
namespace {

namespace query_messages {
constexpr std::string_view bad_count = "The count must be from 1 to 100";
constexpr std::string_view bad_kind = "The kind is series or parallel";
constexpr std::string_view vout_not_below = "Vout must be below Vin";
constexpr std::string_view bad_ratio = "The ratio must be from 0.000000001 to below 1";
constexpr std::string_view bounds_crossed = "The largest total must not be below the smallest";
}  // namespace query_messages

// Must hold before count is cast to std::size_t, where a negative number would become a huge one.
bool valid_count(int count) {
  return count >= 1 && count <= max_count;
}

// Keeps the set's order and length, so index i means the same value here and in set.values. The
// rows look their values up by that index.
std::vector<series::Uint128> values_in_units(const ValueSet& set, int unit) {
  std::vector<series::Uint128> values;
  values.reserve(set.values.size());
  for (const SetValue& value : set.values) {
    values.push_back(in_units(value.value, unit));
  }
  return values;
}

// The set's closest value to target, for comparison: for series, each series' answer as the
// dialogue gives it (dialogue/series_answers.h); for a list the nearest value by exact
// comparison, a tie going to the upper.
std::string closest_json(std::string_view target, const ValueSet& set, const Decimal& exact) {
  std::vector<std::string> rows;
  if (!set.series.empty()) {
    // answered_value takes a span of writable characters, so it gets a copy and the caller's text
    // stays as it was.
    std::string typed(target);
    // pairs_json comes here only after read_exact_entry has accepted the same target; the
    // dereference in the loop counts on answered_value accepting it too.
    const std::optional<float> value = dialogue::answered_value(std::span<char>(typed));
    for (const series::PreferredSeries* const preferred : set.series) {
      const dialogue::SeriesAnswer answer = dialogue::series_answer(*preferred, *value);
      rows.push_back(JsonObject()
                         .text("series", answer.series)
                         .text("closest", answer.closest.view())
                         .boolean("exact", answer.exact)
                         .done());
    }
    return array_of(rows);
  }
  const std::vector<SetValue>& values = set.values;
  // Needs the set in ascending order; finds the first value not below the target, or the end if
  // every value is below it.
  const auto upper = std::partition_point(
      values.begin(), values.end(), [&](const SetValue& v) { return compare(v.value, exact) < 0; });
  auto nearest = upper;
  // Past the last value there is only the one below to take, which needs a set that is not empty.
  // Before the first there is only the one above, already in nearest.
  if (upper == values.end()) {
    nearest = upper - 1;
  } else if (upper != values.begin()) {
    // Below and above in one unit fine enough for all three.
    const auto lower = upper - 1;
    const int unit = std::min({lower->value.exponent, upper->value.exponent, exact.exponent});
    const series::Uint128 t = in_units(exact, unit);
    // lower is below the target and upper is not, so neither unsigned difference wraps. With 4.7
    // and 5.1 around 4.9, in tenths, both distances are 2; the strict comparison then leaves the
    // upper, 5.1, in place.
    if (t - in_units(lower->value, unit) < in_units(upper->value, unit) - t) {
      nearest = lower;
    }
  }
  rows.push_back(JsonObject()
                     .text("series", "list")
                     .text("closest", nearest->text)
                     .boolean("exact", nearest->value == exact)
                     .done());
  return array_of(rows);
}

// Relies on the same ascending order as closest_json. The probe's text is left empty because the
// comparison looks at the value alone.
bool is_stock(const ValueSet& set, const Decimal& value) {
  return std::binary_search(
      set.values.begin(), set.values.end(), SetValue{value, {}},
      [](const SetValue& a, const SetValue& b) { return compare(a.value, b.value) < 0; });
}

}  // namespace

std::string pairs_json(std::string_view target, SetText set_text, std::string_view kind, int count,
                       Search search) {
  const EntryReading reading = read_exact_entry(target, EntryKind::resistance);
  if (!reading.value) {
    return error_json(reading.message, "target");
  }
  const SetReading set_reading = read_set(set_text.text, set_text.is_list);
  if (!set_reading.set) {
    return error_json(set_reading.message, "set");
  }
  if (kind != "series" && kind != "parallel") {
    return error_json(query_messages::bad_kind, "kind");
  }
  if (!valid_count(count)) {
    return error_json(query_messages::bad_count, "count");
  }
  const ValueSet& set = *set_reading.set;
  const Decimal& exact = *reading.value;
  // The target may have more decimals than the set: 4.75 against values in tenths needs
  // hundredths, making it 475 and a 4.7 in the set 470. Taking the set's unit alone would leave
  // such a target without a whole count.
  const int unit = std::min(finest_unit(set.values), exact.exponent);
  const std::vector<series::Uint128> values = values_in_units(set, unit);
  // Any kind but the two names was refused above, so whatever is not series here is parallel.
  const PairQuery query = {values, in_units(exact, unit),
                           kind == "series" ? PairKind::series : PairKind::parallel};
  const auto wanted = static_cast<std::size_t>(count);
  const std::vector<Ranked> best = search == Search::bisection
                                       ? best_pairs(query, wanted)
                                       : best_pairs_by_every_pair(query, wanted);
  std::vector<std::string> rows;
  for (const Ranked& pair : best) {
    const SetValue& a = set.values[pair.first];
    const SetValue& b = set.values[pair.second];
    // The error's fraction leaves out the target, which all pairs share, so it is handed to
    // error_text here. The fraction has no sign either; below_target supplies it.
    rows.push_back(JsonObject()
                       .text("a", plain_text(a.value))
                       .text("b", plain_text(b.value))
                       .text("aText", a.text)
                       .text("bText", b.text)
                       .text("value", pair_value_text(query, pair, unit))
                       .text("error", error_text(pair, wide<4>(query.target), below_target(pair)))
                       .done());
  }
  return JsonObject()
      .text("used", plain_text(exact))
      .boolean("stock", is_stock(set, exact))
      .raw("closest", closest_json(target, set, exact))
      .raw("pairs", array_of(rows))
      .done();
}

std::string divider_json(const DividerTexts& texts, SetText set_text, int count, Search search) {
  const bool by_ratio = texts.vin.find_first_not_of(' ') == std::string_view::npos;
  // With Vin blank the ratio is treated as Vout from a Vin of exactly 1, so everything after the
  // branch serves both forms. A ratio of 0.25 becomes 25 out of 100 in hundredths. The same 1 is
  // the upper limit of the ratio check.
  Decimal vin = {1, 0};
  Decimal vout;
  if (by_ratio) {
    const EntryReading ratio = read_exact_entry(texts.vout, EntryKind::number);
    if (!ratio.value) {
      return error_json(ratio.message, "vout");
    }
    constexpr Decimal lowest_ratio = {1, -9};
    // The lowest ratio itself is accepted, while 1 is refused.
    if (compare(*ratio.value, lowest_ratio) < 0 || compare(*ratio.value, vin) >= 0) {
      return error_json(query_messages::bad_ratio, "vout");
    }
    vout = *ratio.value;
  } else {
    const EntryReading in = read_exact_entry(texts.vin, EntryKind::resistance);
    if (!in.value) {
      return error_json(in.message, "vin");
    }
    const EntryReading out = read_exact_entry(texts.vout, EntryKind::resistance);
    if (!out.value) {
      return error_json(out.message, "vout");
    }
    // Equal voltages are refused too, in line with the ratio form, which stops below 1.
    if (compare(*out.value, *in.value) >= 0) {
      return error_json(query_messages::vout_not_below, "vout");
    }
    vin = *in.value;
    vout = *out.value;
  }
  const SetReading set_reading = read_set(set_text.text, set_text.is_list);
  if (!set_reading.set) {
    return error_json(set_reading.message, "set");
  }
  const ValueSet& set = *set_reading.set;
  // This unit is for ohms only; the voltages get their own further down.
  const int unit = finest_unit(set.values);
  // A bound left empty bounds nothing; one given is an exact number of ohms.
  const auto bound = [&](std::string_view text, bool is_min, std::string_view field,
                         series::Uint128& units) -> std::optional<std::string> {
    // Returns the error's JSON or nothing, with the result left in units. A blank smallest total
    // becomes 0, a blank largest one a power of ten that serves as no limit.
    if (text.find_first_not_of(' ') == std::string_view::npos) {
      units = is_min ? series::Uint128{0} : power_of_ten(beyond_units_power);
      return std::nullopt;
    }
    const EntryReading reading = read_exact_entry(text, EntryKind::number);
    if (!reading.value) {
      return error_json(reading.message, field);
    }
    // A bound can be finer than the set's unit, so is_min tells the rounding which side it limits.
    // Totals are whole units: at least 10.5 means the same as at least 11, and at most 10.5 the
    // same as at most 10.
    units = in_units_rounded(*reading.value, unit, is_min);
    return std::nullopt;
  };
  series::Uint128 min_total;
  series::Uint128 max_total;
  if (auto error = bound(texts.min_total, true, "minTotal", min_total)) {
    return *error;
  }
  if (auto error = bound(texts.max_total, false, "maxTotal", max_total)) {
    return *error;
  }
  // Compared after both are in whole units. Equal bounds pass and ask for a single total.
  if (max_total < min_total) {
    return error_json(query_messages::bounds_crossed, "maxTotal");
  }
  if (!valid_count(count)) {
    return error_json(query_messages::bad_count, "count");
  }
  // Only the proportion of the two voltages matters, so their unit need not match the ohms. For
  // 3.3 and 0.8 it is tenths, giving 33 and 8.
  const int volt_unit = std::min(vin.exponent, vout.exponent);
  const std::vector<series::Uint128> values = values_in_units(set, unit);
  const DividerQuery query = {values, in_units(vout, volt_unit), in_units(vin, volt_unit),
                              min_total, max_total};
  const auto wanted = static_cast<std::size_t>(count);
  const std::vector<Ranked> best = search == Search::bisection
                                       ? best_dividers(query, wanted)
                                       : best_dividers_by_every_pair(query, wanted);
  std::vector<std::string> rows;
  for (const Ranked& divider : best) {
    const SetValue& r1 = set.values[divider.first];
    const SetValue& r2 = set.values[divider.second];
    // The total is summed from the whole-unit values, so it is exact, and unit puts the decimal
    // point back. Vout is the factor the errors share, as the target is for pairs.
    rows.push_back(
        JsonObject()
            .text("r1", plain_text(r1.value))
            .text("r2", plain_text(r2.value))
            .text("r1Text", r1.text)
            .text("r2Text", r2.text)
            .text("total", plain_text(values[divider.first] + values[divider.second], unit))
            .text("vout", vout_text(query, divider, volt_unit))
            .text("error", error_text(divider, wide<4>(query.numerator), below_vout(divider)))
            .done());
  }
  JsonObject used;
  // The Vin of 1 set for a ratio was never typed, so the ratio is reported alone.
  if (by_ratio) {
    used.text("ratio", plain_text(vout));
  } else {
    used.text("vin", plain_text(vin)).text("vout", plain_text(vout));
  }
  return JsonObject().raw("used", used.done()).raw("dividers", array_of(rows)).done();
}

}  // namespace workbench
