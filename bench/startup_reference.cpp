// The floor for start-up: a C++ program that only writes what the tool writes for an empty
// entry (banner, one prompt, CR LF), built with the same flags.
#include <cstdio>

int main() {
  static const char text[] =
      "===== Tavrimel =====\r\n"
      "Finds the closest stock 1% and 5% resistor values.\r\n"
      "Entry can include K or M suffix, output is standard\r\n"
      "resistor notation. Enter an empty value to exit.\r\n"
      "Desired value: \r\n";
  static_cast<void>(std::fwrite(text, 1, sizeof text - 1, stdout));  // as the tool: no report
  return 0;
}
