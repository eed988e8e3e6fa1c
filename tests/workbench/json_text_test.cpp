/*
 * Builds JSON strings, objects and arrays and compares them with the exact text expected, escapes
 * and member order included.
 */
#include "workbench/json_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace workbench {
namespace {

TEST(JsonText, EscapesWhatWouldEndOrBreakAString) {
  using namespace std::string_literals;
  struct Case {
    // A std::string, so that the row with a NUL keeps it and what stands before it is not cut
    // short.
    std::string text;
    std::string_view json;
  };
  const Case cases[] = {
      {"4.7K", R"("4.7K")"},
      {R"(a "quoted" \ text)", R"("a \"quoted\" \\ text")"},
      {"tab\there\nline\x1f\0"s, R"("tab\u0009here\u000aline\u001f\u0000")"},  // the NUL too
      {"\xce\xa9 and \xff", "\"\xce\xa9 and \xff\""},  // bytes from 0x80 up pass unchanged
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json_string(c.text), c.json) << c.json;
  }
}

TEST(JsonText, ObjectsAndArrays) {
  EXPECT_EQ(JsonObject().done(), "{}");
  // Members appear in the order of the calls, and keys are escaped like values. raw puts its text
  // in as it is, so the caller must pass finished JSON.
  EXPECT_EQ(JsonObject().text("a\"", "b").boolean("ok", false).null("none").raw("n", "[]").done(),
            R"({"a\"":"b","ok":false,"none":null,"n":[]})");
  EXPECT_EQ(string_array_of({}), "[]");
  EXPECT_EQ(string_array_of({"E24", "E\"96"}), R"(["E24","E\"96"])");
  EXPECT_EQ(error_json("Enter a value", "target"), R"({"error":"Enter a value","field":"target"})");
}

}  // namespace
}  // namespace workbench
