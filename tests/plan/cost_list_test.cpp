// The rates of --cost: good lists, and each problem in its exact words.
#include "plan/cost_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

// Keys may come in any order and each key left out is 0; pilot is empty unless pilot=P0@E0 is
// given. Signs and exponents are read, so "+0" is 0 and "2.5e1" is 25.
TEST(PlanCostList, ParsesRateLists) {
  struct Good {
    const char* text;
    CostRates rates;
  };
  const Good good[] = {
      {"fixed=5000,capture_period=2000,resight_period=800,mark=12,sighting=1.5,effort=40,"
       "pilot=0.3@10",
       {5000, 2000, 800, 12, 1.5, 40, Pilot{0.3, 10}}},
      {"pilot=.05@2.5e1,effort=+0,sighting=0", {0, 0, 0, 0, 0, 0, Pilot{0.05, 25}}},
      {"mark=12", {0, 0, 0, 12, 0, 0, std::nullopt}},
      {"resight_period=1e3,fixed=+7", {7, 0, 1000, 0, 0, 0, std::nullopt}},
      {"capture_period=0", {0, 0, 0, 0, 0, 0, std::nullopt}},
  };
  for (const Good& g : good) {
    // The result is either the rates or a Stop; if a good list is refused, its message is printed
    // with the failure.
    const auto parsed = parseCostRates(g.text);
    ASSERT_TRUE(std::holds_alternative<CostRates>(parsed))
        << g.text << ": " << std::get<Stop>(parsed).message;
    const CostRates& r = std::get<CostRates>(parsed);
    // Compared exactly, as each expected value is a literal of the same number the text spells.
    EXPECT_EQ(r.fixed, g.rates.fixed) << g.text;
    EXPECT_EQ(r.capture_period, g.rates.capture_period) << g.text;
    EXPECT_EQ(r.resight_period, g.rates.resight_period) << g.text;
    EXPECT_EQ(r.mark, g.rates.mark) << g.text;
    EXPECT_EQ(r.sighting, g.rates.sighting) << g.text;
    EXPECT_EQ(r.effort, g.rates.effort) << g.text;
    ASSERT_EQ(r.pilot.has_value(), g.rates.pilot.has_value()) << g.text;
    if (r.pilot) {
      EXPECT_EQ(r.pilot->P0, g.rates.pilot->P0) << g.text;
      EXPECT_EQ(r.pilot->E0, g.rates.pilot->E0) << g.text;
    }
  }
}

TEST(PlanCostList, RefusesBadListsInWords) {
  // The ending for an unknown or empty key. Keys are case-sensitive, a key with no "=" is unknown,
  // and a trailing comma leaves an empty last item, which is quoted as ''.
  const std::string keys =
      "': write fixed=, capture_period=, resight_period=, mark=, sighting=, effort= or pilot= and "
      "its value";
  // The ending for a value whose magnitude a double cannot hold, whether too large (1e999) or too
  // small (1e-400); a negative one such as -1e999 gets the "0 or more" message instead.
  const std::string range =
      " lies beyond the range of numbers the program holds (about 4.9e-324 to 1.8e308); give it "
      "as ";
  // The ending that describes the pilot form, used when the "@" is missing and when effort= is
  // given without pilot=.
  const std::string pilot_form =
      "pilot=P0@E0, the capture probability P0 that a pilot study reached with the capture effort "
      "E0, as pilot=0.3@10";
  const struct {
    const char* text;
    std::string message;
  } bad[] = {
      {"", "bad cost '" + keys},
      {"mark", "bad cost 'mark" + keys},
      {"Mark=12", "bad cost 'Mark=12" + keys},
      {"marks=12", "bad cost 'marks=12" + keys},
      {"=12", "bad cost '=12" + keys},
      {"mark=12,", "bad cost '" + keys},
      {"mark=12;fixed=3",
       "bad cost mark=12;fixed=3: the cost must be a finite number of 0 or more, "
       "as mark=12"},
      {"mark=12,mark=13", "cost mark given twice: give each key once"},
      {"pilot=0.3@10,effort=1,pilot=0.3@10", "cost pilot given twice: give each key once"},
      {"fixed=", "bad cost fixed=: the cost must be a finite number of 0 or more, as fixed=5000"},
      {"fixed=-1",
       "bad cost fixed=-1: the cost must be a finite number of 0 or more, as fixed=5000"},
      {"sighting=inf",
       "bad cost sighting=inf: the cost must be a finite number of 0 or more, as sighting=1.5"},
      {"sighting=nan",
       "bad cost sighting=nan: the cost must be a finite number of 0 or more, as sighting=1.5"},
      {"capture_period= 2",
       "bad cost capture_period= 2: the cost must be a finite number of 0 or more, as "
       "capture_period=2000"},
      {"resight_period=1e999",
       "bad cost resight_period=1e999: the cost" + range + "resight_period=800"},
      {"mark=1e-400", "bad cost mark=1e-400: the cost" + range + "mark=12"},
      {"mark=-1e999",
       "bad cost mark=-1e999: the cost must be a finite number of 0 or more, as "
       "mark=12"},
      {"effort=40,pilot=0.3", "bad cost pilot=0.3: write " + pilot_form},
      {"effort=40,pilot=1@10",
       "bad cost pilot=1@10: P0 must be a capture probability above 0 and "
       "below 1, as pilot=0.3@10"},
      {"effort=40,pilot=0@10",
       "bad cost pilot=0@10: P0 must be a capture probability above 0 and "
       "below 1, as pilot=0.3@10"},
      {"effort=40,pilot=@10",
       "bad cost pilot=@10: P0 must be a capture probability above 0 and "
       "below 1, as pilot=0.3@10"},
      {"effort=40,pilot=1e-400@10", "bad cost pilot=1e-400@10: P0" + range + "pilot=0.3@10"},
      {"effort=40,pilot=0.3@0",
       "bad cost pilot=0.3@0: E0 must be a positive finite effort, as pilot=0.3@10"},
      {"effort=40,pilot=0.3@inf",
       "bad cost pilot=0.3@inf: E0 must be a positive finite effort, as pilot=0.3@10"},
      {"effort=40,pilot=0.3@10@2",
       "bad cost pilot=0.3@10@2: E0 must be a positive finite effort, as pilot=0.3@10"},
      {"mark=12,effort=40", "cost effort=40 needs " + pilot_form},
      {"pilot=0.3@10,mark=12",
       "cost pilot=0.3@10 needs effort=, the cost of each unit of capture effort, as effort=40"},
  };
  // Every refusal is a Stop with the bad-input exit status and no item of the parameter line
  // attached, and its message must match word for word.
  for (const auto& b : bad) {
    const auto parsed = parseCostRates(b.text);
    ASSERT_TRUE(std::holds_alternative<Stop>(parsed)) << b.text;
    const Stop& stop = std::get<Stop>(parsed);
    EXPECT_EQ(stop.status, kExitBadInput) << b.text;
    EXPECT_EQ(stop.message, b.message) << b.text;
    EXPECT_EQ(stop.item.kind, StopItem::Kind::None) << b.text;
  }
}
