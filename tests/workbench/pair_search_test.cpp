// Pairs and dividers: the bisection search against the search over every pair of the set, for
// a table of targets per set and kind (the whole answer compared: which pairs, their order, their
// values and errors), the worked cases said by hand, and the rejections.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/texts.h"
#include "workbench/exact_entry.h"
#include "workbench/queries.h"
#include "workbench/value_set.h"

namespace workbench {
namespace {

constexpr std::string_view drawer = "2.2k\n4.7k\n10k";

struct PairTable {
  SetText set;
  std::vector<std::string_view> targets;
};

const std::vector<PairTable>& pair_tables() {
  static const std::vector<PairTable> tables = {
      {{"E3", false}, {"0.1", "0.2", "1", "3.3k", "57.5", "100M", "99.99M"}},
      {{"E12", false}, {"0.1", "0.25", "2.7k", "6.8k", "470k", "100M"}},
      {{"E24", false}, {"0.1", "0.2", "2.7k", "4.8k", "957", "12345.6789", "100M"}},
      {{"E96", false}, {"0.1", "957", "4.8k", "1.00000000001k", "100M"}},
      {{"E192", false}, {"957", "0.0999999999999", "100M"}},
      {{"E24+E96", false}, {"0.1", "957", "3.3k", "4.8k", "100M"}},
      {{drawer, true}, {"0.1", "1k", "3k", "6.9k", "100M"}},
      {{"1.5\n1.5\n0.1\n100M\n27.000000001", true}, {"0.1", "1.5", "27", "50M", "100M"}},
  };
  return tables;
}

TEST(Pairs, BisectionGivesWhatEveryPairGives) {
  for (const PairTable& table : pair_tables()) {
    for (const std::string_view target : table.targets) {
      for (const std::string_view kind : {"series", "parallel"}) {
        for (const int count : {1, 5, 12}) {
          const std::string by_bisection = pairs_json(target, table.set, kind, count);
          ASSERT_EQ(by_bisection, pairs_json(target, table.set, kind, count, Search::every_pair))
              << table.set.text << " " << target << " " << kind << " " << count;
          ASSERT_NE(by_bisection.find("\"pairs\":[{"), std::string::npos) << by_bisection;
        }
      }
    }
  }
}

struct WorkedCase {
  std::string_view target;
  SetText set;
  std::string_view kind;
  int count;
  std::string_view expected;
};

TEST(Pairs, WorkedCases) {
  const WorkedCase cases[] = {
      // Three exact pairs, ties in error going by whether the value lies below, then by a.
      {"2.7k",
       {"E24", false},
       "series",
       3,
       R"({"used":"2700","stock":true,"closest":[{"series":"E24","closest":"2.7K","exact":true}],)"
       R"("pairs":[{"a":"300","b":"2400","aText":"300","bText":"2.4K","value":"2700","error":"0"},)"
       R"({"a":"1100","b":"1600","aText":"1.1K","bText":"1.6K","value":"2700","error":"0"},)"
       R"({"a":"1200","b":"1500","aText":"1.2K","bText":"1.5K","value":"2700","error":"0"}]})"},
      // No E96 pair makes 957; 0.02 / 957 is 0.00209%.
      {"957",
       {"E96", false},
       "series",
       1,
       R"({"used":"957","stock":false,"closest":[{"series":"E96","closest":"953","exact":false}],)"
       R"("pairs":[{"a":"4.02","b":"953","aText":"4.02","bText":"953","value":"957.02",)"
       R"("error":"+0.00209"}]})"},
      // 1.87k || 1.96k = 956.971279...: 0.00300% below.
      {"957",
       {"E96", false},
       "parallel",
       1,
       R"({"used":"957","stock":false,"closest":[{"series":"E96","closest":"953","exact":false}],)"
       R"("pairs":[{"a":"1870","b":"1960","aText":"1.87K","bText":"1.96K","value":"956.971",)"
       R"("error":"-0.00300"}]})"},
      // Exact in parallel, 510 * 25500 / 26010, the smallest a of several; both series' rows for
      // the joined set.
      {"500",
       {"E24+E96", false},
       "parallel",
       1,
       R"({"used":"500","stock":false,"closest":[{"series":"E24","closest":"510","exact":false},)"
       R"({"series":"E96","closest":"499","exact":false}],"pairs":[{"a":"510","b":"25500",)"
       R"("aText":"510","bText":"25.5K","value":"500","error":"0"}]})"},
      // A value twice: 2.2k with itself, the least the drawer makes in parallel.
      {"500",
       {drawer, true},
       "parallel",
       1,
       R"({"used":"500","stock":false,"closest":[{"series":"list","closest":"2.2K","exact":false}],)"
       R"("pairs":[{"a":"2200","b":"2200","aText":"2.2K","bText":"2.2K","value":"1100",)"
       R"("error":"+120"}]})"},
      // The drawer: 4.7k || 10k = 3197.28 is the nearest to 3k; 2.2k the closest single value.
      {"3k",
       {drawer, true},
       "parallel",
       1,
       R"({"used":"3000","stock":false,"closest":[{"series":"list","closest":"2.2K","exact":false}],)"
       R"("pairs":[{"a":"4700","b":"10000","aText":"4.7K","bText":"10K","value":"3197.28",)"
       R"("error":"+6.58"}]})"},
      // A midpoint between two listed values goes to the upper, as the dialogue's ties do.
      {"3.45k",
       {drawer, true},
       "series",
       1,
       R"({"used":"3450","stock":false,"closest":[{"series":"list","closest":"4.7K","exact":false}],)"
       R"("pairs":[{"a":"2200","b":"2200","aText":"2.2K","bText":"2.2K","value":"4400",)"
       R"("error":"+27.5"}]})"},
      // The range's ends: 0.1 is only reached from above, 100M only from below in series.
      {"0.1",
       {"E24", false},
       "series",
       1,
       R"({"used":"0.1","stock":true,"closest":[{"series":"E24","closest":"0.10","exact":true}],)"
       R"("pairs":[{"a":"0.1","b":"0.1","aText":"0.10","bText":"0.10","value":"0.2","error":"+100"}]})"},
      {"100M",
       {"E24", false},
       "series",
       1,
       R"({"used":"100000000","stock":true,"closest":[{"series":"E24","closest":"100M",)"
       R"("exact":true}],"pairs":[{"a":"18000000","b":"82000000","aText":"18M","bText":"82M",)"
       R"("value":"100000000","error":"0"}]})"},
      {"100M",
       {"E3", false},
       "parallel",
       1,
       R"({"used":"100000000","stock":true,"closest":[{"series":"E3","closest":"100M",)"
       R"("exact":true}],"pairs":[{"a":"100000000","b":"100000000","aText":"100M",)"
       R"("bText":"100M","value":"50000000","error":"-50.0"}]})"},
  };
  // The search over every pair agrees (above); these say what is right.
  for (const WorkedCase& c : cases) {
    EXPECT_EQ(pairs_json(c.target, c.set, c.kind, c.count), c.expected) << c.target;
  }
}

TEST(Dividers, BisectionGivesWhatEveryPairGives) {
  const std::vector<DividerTexts> queries = {
      {"3.3", "0.8", "", ""},        {"3.3", "0.8", "10k", "100k"},  {"12", "5", "", ""},
      {"12", "5", "1k", "1k"},       {"5", "3.3", "", "1k"},         {"", "0.5", "", ""},
      {"", "0.000000001", "", ""},   {"", "0.999999999999", "", ""}, {"100M", "0.1", "", ""},
      {"24", "1.25", "50k", "200M"}, {"12", "5", "100M", ""},        {"1.5", "1", "0.3", "0.35"},
  };
  const SetText sets[] = {
      {"E6", false}, {"E24", false}, {"E96", false}, {"E24+E96", false}, {drawer, true}};
  for (const SetText& set : sets) {
    for (const DividerTexts& q : queries) {
      for (const int count : {1, 7}) {
        const std::string by_bisection = divider_json(q, set, count);
        ASSERT_EQ(by_bisection, divider_json(q, set, count, Search::every_pair))
            << set.text << " " << q.vin << " " << q.vout << " " << q.min_total << " "
            << q.max_total;
      }
    }
  }
}

TEST(Dividers, WorkedCases) {
  // 3.3 V to 0.8 V is 8/33: R1/R2 = 25/8, 75/24 in E24, exact at every decade; the bounds pick
  // the one within them.
  EXPECT_EQ(divider_json({"3.3", "0.8", "10k", "100k"}, {"E24", false}, 1),
            R"({"used":{"vin":"3.3","vout":"0.8"},"dividers":[{"r1":"75000","r2":"24000",)"
            R"("r1Text":"75K","r2Text":"24K","total":"99000","vout":"0.8","error":"0"}]})");
  // Without bounds the smallest total goes first among equal errors.
  EXPECT_EQ(divider_json({"3.3", "0.8", "", ""}, {"E24", false}, 1),
            R"({"used":{"vin":"3.3","vout":"0.8"},"dividers":[{"r1":"0.75","r2":"0.24",)"
            R"("r1Text":"0.75","r2Text":"0.24","total":"0.99","vout":"0.8","error":"0"}]})");
  // The best E96 divider: 3.3 * 11.5 / 47.2 = 0.80402..., 0.503% above (its R1 / R2 is 0.661%
  // off 25/8, but the error ranked is Vout's).
  EXPECT_EQ(divider_json({"3.3", "0.8", "10k", "100k"}, {"E96", false}, 1),
            R"({"used":{"vin":"3.3","vout":"0.8"},"dividers":[{"r1":"35700","r2":"11500",)"
            R"("r1Text":"35.7K","r2Text":"11.5K","total":"47200","vout":"0.804025",)"
            R"("error":"+0.503"}]})");
  // 12 V to 5 V: 1.05k over 750 is exact in E96.
  EXPECT_EQ(divider_json({"12", "5", "1.8k", "1.8k"}, {"E96", false}, 1),
            R"({"used":{"vin":"12","vout":"5"},"dividers":[{"r1":"1050","r2":"750",)"
            R"("r1Text":"1.05K","r2Text":"750","total":"1800","vout":"5","error":"0"}]})");
  // E24's best, 12 * 1.3 / 3.1 = 5.03225...: 0.645% above (R1 / R2 1.10% off 7/5).
  EXPECT_EQ(
      divider_json({"12", "5", "", ""}, {"E24", false}, 1),
      R"({"used":{"vin":"12","vout":"5"},"dividers":[{"r1":"0.18","r2":"0.13",)"
      R"("r1Text":"0.18","r2Text":"0.13","total":"0.31","vout":"5.03226","error":"+0.645"}]})");
  // A ratio: Vin taken as 1, vout the ratio made.
  EXPECT_EQ(divider_json({"", "0.5", "2k", "2k"}, {"E24", false}, 1),
            R"({"used":{"ratio":"0.5"},"dividers":[{"r1":"1000","r2":"1000",)"
            R"("r1Text":"1.0K","r2Text":"1.0K","total":"2000","vout":"0.5","error":"0"}]})");
  // Bounds no pair meets leave no divider.
  EXPECT_EQ(divider_json({"12", "5", "300M", ""}, {"E24", false}, 5),
            R"({"used":{"vin":"12","vout":"5"},"dividers":[]})");
}

struct Rejection {
  std::string json;
  std::string message;
  std::string_view field;
};

TEST(Workbench, Rejections) {
  const std::string not_understood(dialogue::texts::not_understood);
  const Rejection cases[] = {
      {pairs_json("1.234567890123k", {"E24", false}, "series", 5),
       std::string(messages::too_many_figures), "target"},
      {pairs_json("4k7", {"E24", false}, "series", 5), not_understood, "target"},
      {pairs_json("", {"E24", false}, "series", 5), std::string(messages::empty), "target"},
      {pairs_json("50", {"E25", false}, "series", 5), std::string(messages::unknown_set), "set"},
      {pairs_json("50", {"", true}, "series", 5), std::string(messages::empty_list), "set"},
      {pairs_json("50", {" \n\r\n", true}, "series", 5), std::string(messages::empty_list), "set"},
      {pairs_json("50", {"1k\nabc", true}, "series", 5), "Line 2: " + not_understood, "set"},
      {pairs_json("50", {"1k\n\n200M", true}, "series", 5),
       "Line 3: " + std::string(dialogue::texts::out_of_range.view()), "set"},
      {pairs_json("50", {"1k\n100000000.1", true}, "series", 5),
       "Line 2: " + std::string(dialogue::texts::out_of_range.view()), "set"},
      {pairs_json("50", {"1.234567890123", true}, "series", 5),
       "Line 1: " + std::string(messages::too_many_figures), "set"},
      {pairs_json("50", {"E24", false}, "sideways", 5), "The kind is series or parallel", "kind"},
      {pairs_json("50", {"E24", false}, "series", 0), "The count must be from 1 to 100", "count"},
      {pairs_json("50", {"E24", false}, "series", 101), "The count must be from 1 to 100", "count"},
      {divider_json({"3.3", "3.3", "", ""}, {"E24", false}, 5), "Vout must be below Vin", "vout"},
      {divider_json({"3.3", "5", "", ""}, {"E24", false}, 5), "Vout must be below Vin", "vout"},
      {divider_json({"3.3v", "1", "", ""}, {"E24", false}, 5), not_understood, "vin"},
      {divider_json({"3.3", "1.000000000001", "", ""}, {"E24", false}, 5),
       std::string(messages::too_many_figures), "vout"},
      {divider_json({"", "1", "", ""}, {"E24", false}, 5),
       "The ratio must be from 0.000000001 to below 1", "vout"},
      {divider_json({"", "0.0000000009", "", ""}, {"E24", false}, 5),
       "The ratio must be from 0.000000001 to below 1", "vout"},
      {divider_json({"5", "1", "10k", "1k"}, {"E24", false}, 5),
       "The largest total must not be below the smallest", "maxTotal"},
      {divider_json({"5", "1", "ten", ""}, {"E24", false}, 5), not_understood, "minTotal"},
      {divider_json({"5", "1", "", ""}, {"", true}, 5), std::string(messages::empty_list), "set"},
  };
  for (const Rejection& c : cases) {
    EXPECT_EQ(c.json, R"({"error":")" + std::string(c.message) + R"(","field":")" +
                          std::string(c.field) + R"("})");
  }
}

}  // namespace
}  // namespace workbench
