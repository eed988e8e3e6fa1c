// number_text, the tool's own float-to-text conversion, against the C library's "% .7g" for
// every single from 0.0001 up to 9999999.5, the whole span where "% .7g" writes the fixed form.
// The tool converts far less than that: the notations take the number texts of y + 0.00001 (from
// 0.10001 to 100.00001) and of y (from 10 to below 1000), and the deviation texts those of the
// lifted deviations (the bracket sweep finds shown deviations from 0.0000059751 to 15.384608
// percent, lifted by 0.0001); every one lies in [0.0001, 1000).
// Both arithmetic forms' builds are checked, in case the conversion ever uses Extended.
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "sweep/forms.h"
#include "sweep/parallel.h"
#include "tests/support/accepted_range.h"

namespace sweep {
namespace {

constexpr std::uint64_t chunk_size = 1 << 16;

int run() {
  const auto start = std::chrono::steady_clock::now();
  const std::uint32_t first = std::bit_cast<std::uint32_t>(0.0001F);
  // The largest single below 9999999.5, the last that "% .7g" does not write as 1e+07.
  const std::uint32_t last = std::bit_cast<std::uint32_t>(9999999.0F);
  const std::uint64_t count = std::uint64_t{last} - first + 1;

  const Tally texts = run_on_all_cores(
      "number texts", count, chunk_size, [&](std::uint64_t begin, std::uint64_t end, Tally& tally) {
        char expected[48];
        for (std::uint64_t i = begin; i < end; ++i) {
          const auto x = std::bit_cast<float>(static_cast<std::uint32_t>(first + i));
          const int length =
              std::snprintf(expected, sizeof expected, "% .7g", static_cast<double>(x));
          const std::string_view wanted(expected, static_cast<std::size_t>(length));
          const std::string hard = hardware::number_text(x);
          const std::string soft = software::number_text(x);
          ++tally.checked;
          if (hard != wanted || soft != wanted) {
            ++tally.differences;
            std::string report = support::accepted_range::value_text(x);
            report.append(": \"% .7g\" gives \"").append(wanted);
            report.append("\", hardware \"").append(hard);
            report.append("\", software \"").append(soft).append("\"");
            report_difference(report);
          }
        }
      });

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return print_summary("number texts from 0.0001 to 9999999", texts, seconds);
}

}  // namespace
}  // namespace sweep

int main() {
  return sweep::run();
}
