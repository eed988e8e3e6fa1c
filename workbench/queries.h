// The workbench's two queries as the web page's module answers them (app/web_exports.cpp), each a
// JSON text (web/host_contract.md has the shapes):
//   pairs:   {"used":"957","stock":false,"closest":[{"series":"E96","closest":"953",
//             "exact":false}],"pairs":[{"a":"475","b":"481","aText":"475","bText":"481",
//             "value":"956","error":"-0.104"}, ...]}
//   divider: {"used":{"vin":"3.3","vout":"0.8"},"dividers":[{"r1":"75","r2":"24",
//             "r1Text":"75","r2Text":"24","total":"99","vout":"0.8","error":"0"}, ...]}
//   either:  {"error":"Don't understand that, try again","field":"target"}
// Every text written is the workbench's own (numbers, notations, names, messages): none holds a
// character JSON escapes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace workbench {

inline constexpr int max_count = 100;

// How a query searches: by bisection, as the page asks, or over every pair, to compare with.
enum class Search { bisection, every_pair };

struct SetText {
  std::string_view text;  // a series name, "E24+E96", or entries one a line
  bool is_list = false;
};

// The best count pairs of set for target, kind "series" or "parallel".
[[nodiscard]] std::string pairs_json(std::string_view target, SetText set, std::string_view kind,
                                     int count, Search search = Search::bisection);

// The best count dividers of set for vout out of vin (volts), or for the ratio vout where vin is
// empty, with R1 + R2 within min_total and max_total (ohms; empty: no bound).
struct DividerTexts {
  std::string_view vin;
  std::string_view vout;
  std::string_view min_total;
  std::string_view max_total;
};
[[nodiscard]] std::string divider_json(const DividerTexts& texts, SetText set, int count,
                                       Search search = Search::bisection);

}  // namespace workbench
