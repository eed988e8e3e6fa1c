// JSON texts written member by member, for the workbench's queries as the web page's module hands
// them over (app/web_exports.cpp). A text member is escaped as JSON asks (a quote, a backslash, a
// control character), so a text that came from the user cannot change the shape of the answer;
// bytes from 0x80 up are passed on as they are, UTF-8 for the page to decode.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace workbench {

// s as a JSON string, quotes included.
[[nodiscard]] std::string json_string(std::string_view s);

class JsonObject {
 public:
  JsonObject& text(std::string_view key, std::string_view value) {
    return raw(key, json_string(value));
  }
  JsonObject& boolean(std::string_view key, bool value) {
    return raw(key, value ? "true" : "false");
  }
  JsonObject& null(std::string_view key) { return raw(key, "null"); }
  JsonObject& raw(std::string_view key, std::string_view json);
  [[nodiscard]] std::string done() const;

 private:
  std::string json_;
};

// The items, each a JSON text already, as a JSON array.
[[nodiscard]] std::string array_of(const std::vector<std::string>& items);

// The texts as a JSON array of strings.
[[nodiscard]] std::string string_array_of(const std::vector<std::string_view>& texts);

// {"error": message, "field": field}: the answer to a query the workbench cannot read.
[[nodiscard]] std::string error_json(std::string_view message, std::string_view field);

}  // namespace workbench
