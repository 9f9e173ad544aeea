/*
 * Checks Design::make and what it derives from a ParameterSet and CollectedData: the limits on
 * NPER and on collected periods with their messages, the run values NBET, NPM1, NPM2, IGEO and
 * ALLCAP, which periods capture, when the model is two-age, and the average capture probability
 * AVGP of collected data. Designs that must be valid come from designOf, which throws on any
 * problem.
 */
#include "model/design.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "block_fixture.h"

TEST(Design, RefusesWhatTheModelCannotHold) {
  struct Case {
    std::int32_t NPER, nper1;
    const char* problem;  // empty: made
  };
  // NPER above 36 and nper1 outside 0 to 36 are refused; when both are out only the NPER message
  // is given, and a negative NPER still makes a design.
  const Case cases[] = {
      {37, 0, "NPER = 37 is above the limit of 36 sampling periods"},
      {1000, 0, "NPER = 1000 is above the limit of 36 sampling periods"},
      {10, -1, "-1 periods of previously collected data: the limit is 0 to 36"},
      {10, 37, "37 periods of previously collected data: the limit is 0 to 36"},
      {37, 37, "NPER = 37 is above the limit of 36 sampling periods"},  // the line first
      {36, 36, ""},
      {10, 0, ""},
      {-100, 0, ""},  // no period to estimate, but a design
  };
  const auto collected = std::make_unique<CollectedData>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "NPER " << c.NPER << ", nper1 " << c.nper1);
    ParameterSet par = parametersOf(kExample);
    par.NPER = c.NPER;
    collected->nper1 = c.nper1;
    // The string starts non-empty, so the expectation of "" shows that make clears it on success.
    std::string problem = "an earlier problem";
    const auto design = Design::make(par, *collected, problem);
    EXPECT_EQ(problem, c.problem);
    // make returns null exactly when it reports a problem.
    EXPECT_EQ(design == nullptr, !problem.empty());
  }
  EXPECT_EQ(periodsProblem(37), "NPER = 37 is above the limit of 36 sampling periods");
  EXPECT_EQ(periodsProblem(36), "");
  EXPECT_EQ(collectedPeriodsProblem(-1),
            "-1 periods of previously collected data: the limit is 0 to 36");
  EXPECT_EQ(collectedPeriodsProblem(0), "");
}

// NBET of 0 or less gives ALLCAP with a run NBET of 1 while par keeps the given value; NPM1 and
// NPM2 are NPER - 1 and NPER - 2; IGEO is set only for MEAN 1.
TEST(Design, RunValuesOfTheLine) {
  struct Case {
    std::int32_t NPER, NBET, MEAN;
    bool ALLCAP;
    std::int32_t run_NBET, NPM1, NPM2;
    bool IGEO;
  };
  const Case cases[] = {
      {10, 3, 0, false, 3, 9, 8, false},
      {10, 1, 1, false, 1, 9, 8, true},
      {6, 0, 1, true, 1, 5, 4, true},  // all capture: every period a capture period
      {6, -4, 2, true, 1, 5, 4, false},
      {1, 2, 0, false, 2, 0, -1, false},
      {-36, 2, 0, false, 2, -37, -38, false},
      {-1000, 2, 0, false, 2, -37, -38, false},  // runs like -36
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "NPER " << c.NPER << ", NBET " << c.NBET << ", MEAN " << c.MEAN);
    ParameterSet par = parametersOf(kExample);
    par.NPER = c.NPER;
    par.NBET = c.NBET;
    par.MEAN = c.MEAN;
    const auto design = designOf(par);
    EXPECT_EQ(design->ALLCAP, c.ALLCAP);
    EXPECT_EQ(design->NBET, c.run_NBET);
    EXPECT_EQ(design->par.NBET, c.NBET);  // the line as it was given
    EXPECT_EQ(design->NPM1, c.NPM1);
    EXPECT_EQ(design->NPM2, c.NPM2);
    EXPECT_EQ(design->IGEO, c.IGEO);
  }
}

// Capture periods are 1, 1 + NBET, 1 + 2 NBET and so on: NBET 3 gives 1, 4, 7, 10, and NBET 20
// gives only period 1.
TEST(Design, CapturePeriodsCountFromPeriodOne) {
  struct Case {
    std::int32_t NBET;
    std::vector<std::int32_t> capture_periods;  // of 1..10
  };
  const Case cases[] = {
      {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  {3, {1, 4, 7, 10}}, {9, {1, 10}}, {20, {1}},
      {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},   // all capture
      {-2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},  // all capture
  };
  for (const Case& c : cases) {
    ParameterSet par = parametersOf(kExample);
    par.NBET = c.NBET;
    const auto design = designOf(par);
    std::vector<std::int32_t> capture_periods;
    for (std::int32_t t = 1; t <= 10; ++t) {
      if (design->isCapturePeriod(t)) capture_periods.push_back(t);
    }
    EXPECT_EQ(capture_periods, c.capture_periods) << "NBET " << c.NBET;
  }
}

// Only a PRPNY above 0 makes a two-age model; NaN fails that comparison and so gives one age.
TEST(Design, TwoAgeModelOnlyForAPositiveYoungProportion) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const std::pair<double, bool> cases[] = {
      {0.5, true}, {1e-300, true}, {0, false}, {-0.5, false}, {kNaN, false}};
  for (const auto& [PRPNY, two_age] : cases) {
    ParameterSet par = parametersOf(kExample);
    par.PRPNY = PRPNY;
    EXPECT_EQ(designOf(par)->twoAge(), two_age) << PRPNY;
  }
}

TEST(Design, AverageCaptureProbabilityOfTheCollectedData) {
  const auto collected = std::make_unique<CollectedData>();
  EXPECT_EQ(designOf(kExample, *collected)->AVGP, 0);  // no collected data

  *collected = threeCollectedPeriods();
  const auto design = designOf(kExample, *collected);
  EXPECT_EQ(design->AVGP, 0.5);  // (12 + 8) / 50 / 0.8
  EXPECT_EQ(design->nper1(), 3);
  // The design's collected arrays equal those it was made from.
  EXPECT_EQ(design->collected.MA, collected->MA);
  EXPECT_EQ(design->collected.RA, collected->RA);

  collected->nper1 = 1;  // no release period before the last
  EXPECT_TRUE(std::isnan(designOf(kExample, *collected)->AVGP));
}
