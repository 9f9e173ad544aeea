// The expected cost of a study against counts summed by hand from the
// expected arrays, and the capture effort against the pilot.
#include "model/cost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "block_fixture.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The rates of the planner's example, each a different number.
CostRates exampleRates(Pilot pilot) {
  return {.fixed = 5000,
          .capture_period = 2000,
          .resight_period = 800,
          .mark = 12,
          .sighting = 1.5,
          .effort = 40,
          .pilot = pilot};
}

std::unique_ptr<Block> blockOf(const Design& design, float N, float P) {
  auto block = std::make_unique<Block>();
  EXPECT_TRUE(runBlock(design, static_cast<double>(N), P, *block));
  return block;
}

}  // namespace

TEST(Cost, ThreePeriodsOnPaper) {
  // Capture in periods 1 and 3, resighting in 2; N = 100, P = PS = 0.5,
  // 50 young, every survival 0.5. Period 1 marks 50 adults and 25 young;
  // period 2 sees 12.5 + 6.25 = 18.75 of them and releases them again;
  // period 3 sees 3.125 + 1.5625 of period 1's and 4.6875 of period 2's,
  // 9.375, and CORR = 25 * 0.25 + 12.5 * 0.25 = 9.375 of the 50 caught
  // were marked: 40.625 new adults, and 25 new young.
  const auto design = designOf(TestDesign{3, 2, 0.5, 0.5, 0.5, 0.5, 1, 100});
  const Pilot pilot{0.75, 20};  // P = 0.5 = 1 - 0.75^(1/2): half the effort, 10
  const CostCounts counts = costCounts(*design, *blockOf(*design, 100, 0.5f), pilot);
  EXPECT_EQ(counts.capture_periods, 2);
  EXPECT_EQ(counts.resighting_periods, 1);
  EXPECT_EQ(counts.marked_adults, 90.625);
  EXPECT_EQ(counts.marked_young, 50);
  EXPECT_EQ(counts.sightings, 28.125);
  EXPECT_DOUBLE_EQ(counts.effort, 10);
  // 5000 + 2000 * 2 + 800 * 1 + 12 * 140.625 + 1.5 * 28.125 + 40 * 10 * 2
  EXPECT_DOUBLE_EQ(expectedCost(exampleRates(pilot), counts), 12329.6875);
}

TEST(Cost, CountsAndCostsEqualSumsByHandOfTheExpectedArrays) {
  TestDesign five = kExample;
  five.NPER = 5;
  five.NBET = 2;
  TestDesign all_capture = kExample;
  all_capture.NPER = 4;
  all_capture.NBET = 0;
  const auto none = std::make_unique<CollectedData>();
  const auto three = std::make_unique<CollectedData>(threeCollectedPeriods());
  struct Case {
    const char* name;
    TestDesign design;
    const CollectedData& collected;
    float P;
    std::vector<int> capture, resighting;  // the periods still to run
  };
  const Case cases[] = {
      {"capture every second period", five, *none, 0.4f, {1, 3, 5}, {2, 4}},
      {"all capture", all_capture, *none, 0.3f, {1, 2, 3, 4}, {}},
      // Periods 1..3 collected: only 4 and 5 are still to run.
      {"collected data", five, *three, 0.4f, {5}, {4}},
  };
  const Pilot pilot{0.3, 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto design = designOf(c.design, c.collected);
    const auto block = blockOf(*design, c.design.N, c.P);
    const BlockData& d = block->data;
    double adults = 0, young = 0, sightings = 0;
    for (int t : c.capture) {
      adults += d.RA[t] - d.MJ[t];
      young += d.RY[t];
    }
    for (int t : c.resighting) {
      // Everything seen is released again, and no young are marked.
      EXPECT_EQ(d.RA[t], d.MJ[t]) << t;
      EXPECT_EQ(d.RY[t], 0) << t;
    }
    for (int t = c.collected.nper1 + 1; t <= c.design.NPER; ++t) sightings += d.MJ[t];
    const double effort = -std::log(1 - static_cast<double>(c.P)) / (-std::log(1 - 0.3) / 10);
    const double C = static_cast<double>(c.capture.size());
    const double R = static_cast<double>(c.resighting.size());

    const CostCounts counts = costCounts(*design, *block, pilot);
    EXPECT_EQ(counts.capture_periods, C);
    EXPECT_EQ(counts.resighting_periods, R);
    EXPECT_EQ(counts.marked_adults, adults);
    EXPECT_EQ(counts.marked_young, young);
    EXPECT_EQ(counts.sightings, sightings);
    EXPECT_DOUBLE_EQ(counts.effort, effort);
    EXPECT_GT(adults, 0);
    EXPECT_GT(sightings, 0);

    // Each rate alone costs its count.
    const struct {
      double CostRates::*rate;
      double count;
    } alone[] = {
        {&CostRates::fixed, 1},
        {&CostRates::capture_period, C},
        {&CostRates::resight_period, R},
        {&CostRates::mark, adults + young},
        {&CostRates::sighting, sightings},
        {&CostRates::effort, effort * C},
    };
    for (const auto& a : alone) {
      CostRates rates;
      rates.pilot = pilot;
      rates.*a.rate = 1;
      EXPECT_DOUBLE_EQ(expectedCost(rates, counts), a.count);
    }
    EXPECT_DOUBLE_EQ(
        expectedCost(exampleRates(pilot), counts),
        5000 + 2000 * C + 800 * R + 12 * (adults + young) + 1.5 * sightings + 40 * effort * C);
  }
}

TEST(Cost, EffortFollowsThePilot) {
  const Pilot pilots[] = {{0.3, 10}, {0.05, 2.5}, {0.9, 1e-3}, {1e-20, 1e6}};
  for (const Pilot& pilot : pilots) {
    SCOPED_TRACE(pilot.P0);
    // The pilot's own probability takes its effort, exactly.
    EXPECT_EQ(captureEffort(pilot, pilot.P0), pilot.E0);
    // P = 1 - exp(-k E), k = -ln(1 - P0) / E0.
    const double k = -std::log1p(-pilot.P0) / pilot.E0;
    for (double P : {0.001, 0.1, 0.5, 0.99}) {
      EXPECT_NEAR(-std::expm1(-k * captureEffort(pilot, P)), P, 1e-15) << P;
    }
    // Twice the effort misses with the square of the pilot's chance.
    const double twice = -std::expm1(2 * std::log1p(-pilot.P0));
    EXPECT_NEAR(captureEffort(pilot, twice), 2 * pilot.E0, 1e-13 * pilot.E0);
    EXPECT_EQ(captureEffort(pilot, 0), 0);
    EXPECT_EQ(captureEffort(pilot, 1), kInf);
    EXPECT_TRUE(std::isnan(captureEffort(pilot, 1.5)));
  }
}

TEST(Cost, ItemsThatCostNothingAddNothing) {
  const auto design = designOf(kExample);
  const Pilot pilot{0.3, 10};
  // P = 1 needs infinite effort: infinite at an effort rate, free without.
  const CostCounts certain = costCounts(*design, *blockOf(*design, 1000, 1), pilot);
  EXPECT_EQ(certain.effort, kInf);
  EXPECT_EQ(expectedCost(exampleRates(pilot), certain), kInf);
  CostRates free_effort = exampleRates(pilot);
  free_effort.effort = 0;
  EXPECT_TRUE(std::isfinite(expectedCost(free_effort, certain)));
  // Without a pilot the effort is unknown, and costs nothing at a rate of 0.
  const auto block = blockOf(*design, 1000, 0.5f);
  const CostCounts unknown = costCounts(*design, *block, std::nullopt);
  EXPECT_TRUE(std::isnan(unknown.effort));
  EXPECT_EQ(expectedCost(free_effort, unknown),
            expectedCost(free_effort, costCounts(*design, *block, pilot)));
  EXPECT_TRUE(std::isfinite(expectedCost(free_effort, unknown)));
  // Every period collected: none to run, nothing but the fixed cost, at any P.
  TestDesign collected_only = kExample;
  collected_only.NPER = 3;
  const auto done = designOf(collected_only, threeCollectedPeriods());
  const CostCounts none = costCounts(*done, *blockOf(*done, 1000, 1), pilot);
  EXPECT_EQ(none.capture_periods + none.resighting_periods, 0);
  EXPECT_EQ(expectedCost(exampleRates(pilot), none), 5000);
}
