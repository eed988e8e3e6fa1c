// What the program writes on piped input, in pieces from which whole expected transcripts are
// built: the banner, the prompt with the echo of a line, the rejections and a common answer.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace support {

// The banner as the program writes it, each line ended by CR LF.
[[nodiscard]] std::string banner();
inline constexpr std::string_view prompt = "Desired value: ";

// The answers to an entry that is not understood and to one out of range.
inline constexpr std::string_view not_understood = "Don't understand that, try again\r\n";
inline constexpr std::string_view out_of_range = "Value must be from 0.1 to 100M\r\n";
// The answer to 4.7k, the entry most transcripts type.
inline constexpr std::string_view lines_4_7k =
    "Closest E96 value = 4.75K  (-1.27%=4.64K,+1.06%=4.75K)\r\n"
    "Closest E24 value = 4.7K   (exact match)\r\n";

// The prompt, the echo of a typed line and its CR LF.
[[nodiscard]] std::string echo(std::string_view typed);

// The whole transcript of a run that ends at the empty entry (or the end of input): the banner,
// the turns in order, and the last prompt with the echo of the empty line.
[[nodiscard]] std::string transcript(std::initializer_list<std::string_view> turns);

}  // namespace support
