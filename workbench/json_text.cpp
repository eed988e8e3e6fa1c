/*
 * Builds JSON as plain text by appending. Keys and text values go through json_string, while raw
 * members and array items are inserted unchanged and so must be valid JSON already.
 */
#include "workbench/json_text.h"

namespace workbench {

std::string json_string(std::string_view s) {
  constexpr std::string_view hex = "0123456789abcdef";
  constexpr unsigned char first_printable = 0x20;
  std::string quoted;
  quoted.reserve(s.size() + 2);
  quoted += '"';
  for (const char c : s) {
    // Unsigned, because where char is signed a byte from 0x80 up would be negative and be taken
    // for a control character.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < first_printable) {
      quoted += "\\u00";
      quoted += hex[byte >> 4U];
      quoted += hex[byte & 0xFU];
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

JsonObject& JsonObject::raw(std::string_view key, std::string_view json) {
  // The opening brace is written with the first member, so an empty json_ means no member yet;
  // done() supplies the brace for an object without any.
  json_ += json_.empty() ? "{" : ",";
  json_ += json_string(key);
  json_ += ':';
  json_ += json;
  return *this;
}

std::string JsonObject::done() const {
  std::string json = json_.empty() ? "{" : json_;
  json += '}';
  return json;
}

std::string array_of(const std::vector<std::string>& items) {
  std::string json = "[";
  for (const std::string& item : items) {
    if (json.size() > 1) {
      json += ',';
    }
    json += item;
  }
  json += ']';
  return json;
}

std::string string_array_of(const std::vector<std::string_view>& texts) {
  std::vector<std::string> items;
  items.reserve(texts.size());
  for (const std::string_view text : texts) {
    items.push_back(json_string(text));
  }
  return array_of(items);
}

std::string error_json(std::string_view message, std::string_view field) {
  return JsonObject().text("error", message).text("field", field).done();
}

}  // namespace workbench
