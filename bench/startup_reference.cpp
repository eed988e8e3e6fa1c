// The floor for start-up: a C++ program that only writes what the tool writes for an empty
// entry (banner, one prompt, CR LF), built with the same flags. The texts are the dialogue's own
// (dialogue/texts.h), put together when compiling: the program does nothing else at run time.
#include <cstdio>
#include <string_view>

#include "dialogue/texts.h"

namespace {

constexpr std::string_view line_end = "\r\n";

constexpr auto empty_entry_output() {
  series::FixedText<256> text;
  for (const std::string_view line : dialogue::texts::banner) {
    text.append(line);
    text.append(line_end);
  }
  text.append(dialogue::texts::prompt);
  text.append(line_end);
  return text;
}

constexpr auto output = empty_entry_output();

}  // namespace

int main() {
  const std::string_view text = output.view();
  static_cast<void>(std::fwrite(text.data(), 1, text.size(), stdout));  // as the tool: no report
  return 0;
}
