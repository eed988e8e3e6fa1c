/*
 * Joins fixed texts and typed lines into the exact output expected of a run, line ends included.
 */
#include "support/transcript.h"

namespace support {

std::string banner() {
  return "===== Tavrimel =====\r\n"
         "Finds the closest stock 1% and 5% resistor values.\r\n"
         "Entry can include K or M suffix, output is standard\r\n"
         "resistor notation. Enter an empty value to exit.\r\n";
}

std::string echo(std::string_view typed) {
  std::string text(prompt);
  text += typed;
  text += "\r\n";
  return text;
}

std::string transcript(std::initializer_list<std::string_view> turns) {
  std::string text = banner();
  for (const std::string_view turn : turns) {
    text += turn;
  }
  // With no turns this is the banner, the prompt and CR LF.
  return text + echo("");
}

}  // namespace support
