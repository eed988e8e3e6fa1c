// Reading a resistor, as the web page's module answers (app/web_exports.cpp), each a JSON text
// (web/host_contract.md has the shapes):
//   bands:      {"readings":[{"direction":"as given","valid":true,"reason":"","ohms":"10000",
//               "ohmsText":"10K","tolerance":"1","tempco":null,"series":["E3",...]},
//               {"direction":"reversed",...}],"likely":{"direction":"as given","reason":"..."}}
//   marking:    [{"ohms":"47","ohmsText":"47","kind":"R notation"},
//               {"ohms":"3.01","ohmsText":"3.01","kind":"EIA-96"}]
//   markings:   {"three":["472"],"four":["4701"],"eia96":[]}
//   bands of:   {"ohms":"4800","ohmsText":"4.8K","codes":[{"series":[],"bands":["yellow",
//               "grey","red","gold"],"tolerance":"5"}],"reason":""}
//   rejections: {"error":"...","field":"colours"} or "field":"value"
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace workbench {

// The bands named in names, count colour names one a line (a name holds no line break), read
// both ways.
[[nodiscard]] std::string read_bands_json(std::string_view names, std::size_t count);

// Every reading of a marking, [] for a text that is no marking.
[[nodiscard]] std::string read_marking_json(std::string_view text);

// Every marking of an entry the dialogue answers.
[[nodiscard]] std::string markings_of_json(std::string_view typed);

// The bands of an entry the dialogue answers.
[[nodiscard]] std::string bands_of_json(std::string_view typed);

}  // namespace workbench
