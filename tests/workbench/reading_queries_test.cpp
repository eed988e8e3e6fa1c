// The reading queries' JSON: one whole answer of each, and the rejections (the band count, a
// name that is no colour, a name holding a line break, an entry the dialogue rejects).
#include "workbench/reading_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dialogue/texts.h"

namespace workbench {
namespace {

// The first figures are worked by hand: brown, black and orange are 1, 0 and three zeros, so
// 10000, and gold is 5%. Reversed, gold would have to be a figure, so that reading keeps its place
// in the array with nulls and a reason, and the likely direction falls to the other.
TEST(ReadingQueries, WholeAnswers) {
  EXPECT_EQ(read_bands_json("brown\nblack\norange\ngold", 4),
            R"({"readings":[{"direction":"as given","valid":true,"reason":"","ohms":"10000",)"
            R"("ohmsText":"10K","tolerance":"5","tempco":null,)"
            R"("series":["E3","E6","E12","E24","E48","E96","E192"]},)"
            R"({"direction":"reversed","valid":false,)"
            R"("reason":"gold would be the first figure, and gold is no figure","ohms":null,)"
            R"("ohmsText":null,"tolerance":null,"tempco":null,"series":[]}],)"
            R"("likely":{"direction":"as given","reason":"Read it as given, 10K 5%: reversed, )"
            R"(gold would be the first figure, and gold is no figure."}})");
  // Compares only the head of a long answer; substr clamps to the length, so an answer shorter
  // than start compares unequal instead of throwing.
  const auto starts = [](const std::string& json, std::string_view start) {
    return json.substr(0, start.size()) == start;
  };
  // Six bands: 9, 1, 0 times ten is 9100, then brown for 1% and red for a tempco of 50.
  EXPECT_TRUE(starts(read_bands_json("white\nbrown\nblack\nbrown\nbrown\nred", 6),
                     R"({"readings":[{"direction":"as given","valid":true,"reason":"",)"
                     R"("ohms":"9100","ohmsText":"9.1K","tolerance":"1","tempco":"50",)"
                     R"("series":["E24"]},{"direction":"reversed","valid":false,)"));
  // Both directions read here, 11 ohms forwards and 100 ohms backwards, each at 1%, so the
  // direction is null rather than a guess.
  const std::string undecided = read_bands_json("brown\nbrown\nblack\nbrown", 4);
  EXPECT_NE(undecided.find(R"("likely":{"direction":null,"reason":"The bands cannot decide)"),
            std::string::npos)
      << undecided;
  // Blanks around the marking and a small r are accepted. Both meanings are listed: R as the point
  // gives 47, while EIA-96 code 47 is 301, times 0.01 for R.
  EXPECT_EQ(read_marking_json(" 47r "), R"([{"ohms":"47","ohmsText":"47","kind":"R notation"},)"
                                        R"({"ohms":"3.01","ohmsText":"3.01","kind":"EIA-96"}])");
  // A marking with no meaning gives an empty array, not an error object.
  EXPECT_EQ(read_marking_json("hello"), "[]");
  EXPECT_EQ(markings_of_json("4.7k"), R"({"three":["472"],"four":["4701"],"eia96":[]})");
  // The last digit counts zeros, so "100" marks 10 ohms. X and S both stand for 0.1, hence two
  // EIA-96 codes for 100 * 0.1.
  EXPECT_EQ(markings_of_json("10"),
            R"({"three":["100","10R"],"four":["10R0"],"eia96":["01X","01S"]})");
  // A value in no series still gets bands, with an empty series list and 5%.
  EXPECT_EQ(bands_of_json("4.8k"),
            R"({"ohms":"4800","ohmsText":"4.8K","codes":[{"series":[],)"
            R"("bands":["yellow","grey","red","gold"],"tolerance":"5"}],"reason":""})");
  // Too many figures is an answer with a reason, not a rejection.
  EXPECT_EQ(bands_of_json("4.812k"),
            R"({"ohms":"4812","ohmsText":"4.812K","codes":[],"reason":"4.812K has 4 )"
            R"(significant figures, and colour bands mark at most 3"})");
  // Series whose bands come out the same share one entry.
  EXPECT_TRUE(starts(bands_of_json("0.47"),
                     R"({"ohms":"0.47","ohmsText":"0.47","codes":[{"series":["E3","E6"],)"
                     R"("bands":["yellow","violet","silver"],"tolerance":"20"},)"
                     R"({"series":["E12"],"bands":["yellow","violet","silver","silver"],)"));
}

TEST(ReadingQueries, Rejections) {
  const std::string colours_error = R"({"error":"Choose 3 to 6 bands","field":"colours"})";
  EXPECT_EQ(read_bands_json("", 0), colours_error);
  EXPECT_EQ(read_bands_json("red\nred", 2), colours_error);
  EXPECT_EQ(read_bands_json("red\nred\nred\nred\nred\nred\nred", 7), colours_error);
  // The names arrive joined by line breaks, so a fourth name under a count of 3 shows up as a
  // break inside a name.
  EXPECT_EQ(read_bands_json("red\nred\nred\nred", 3),
            R"({"error":"A colour name holds no line break","field":"colours"})");
  EXPECT_EQ(read_bands_json("red\nRed\nred", 3),
            R"({"error":"\"Red\" is no colour; the colours are pink, silver, gold, black, )"
            R"(brown, red, orange, yellow, green, blue, violet, grey, white","field":"colours"})");
  // The 28 is the length of the expected text and must change with it.
  EXPECT_EQ(read_bands_json("red\n\nred", 3).substr(0, 28), R"({"error":"\"\" is no colour;)");
  const std::string not_understood =
      R"({"error":")" + std::string(dialogue::texts::not_understood) + R"(","field":"value"})";
  // RKM notation is refused here, unlike in the parts list.
  EXPECT_EQ(markings_of_json("4k7"), not_understood);
  EXPECT_EQ(bands_of_json("4k7"), not_understood);
  const std::string out_of_range =
      R"({"error":")" + std::string(dialogue::texts::out_of_range.view()) + R"(","field":"value"})";
  EXPECT_EQ(markings_of_json("0.01"), out_of_range);
  EXPECT_EQ(bands_of_json("200M"), out_of_range);
  EXPECT_EQ(bands_of_json(""), R"({"error":"Enter a value","field":"value"})");
}

}  // namespace
}  // namespace workbench
