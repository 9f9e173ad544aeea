/*
 * Checks the arrays of expected counts that fillExpectedData writes into a BlockData for a design,
 * a population size N and a grid value P. Each helper fills a fresh BlockData, and expectSameData
 * compares every array. The tests trace worked numbers for the example design. They also cover how
 * NBET picks the capture periods, the correction carried from one capture period to the next, the
 * stop when more marked animals are seen than released, and how collected data are continued. One
 * test refills a used block to show it keeps nothing from an earlier fill.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "block_fixture.h"

namespace {

// A quiet NaN placed in one design field, to show that a block holding it still completes.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The expected data of `design` for the population size N and the grid value P.
std::unique_ptr<BlockData> dataOf(const Design& design, double N, float P) {
  // A freshly constructed BlockData, so no earlier block's values can leak into the result;
  // EXPECT_TRUE only records a failure, so the data are still returned for the caller's checks.
  auto data = std::make_unique<BlockData>();
  EXPECT_TRUE(fillExpectedData(design, N, P, *data));
  return data;
}

// Takes N from the test design and widens it to double, as the first overload needs.
std::unique_ptr<BlockData> dataOf(const TestDesign& d, float P) {
  return dataOf(*designOf(d), static_cast<double>(d.N), P);
}

// Compares all nine arrays, so a refilled block must match a fresh one in every field.
void expectSameData(const BlockData& actual, const BlockData& expected) {
  EXPECT_EQ(actual.MA, expected.MA);
  EXPECT_EQ(actual.MY, expected.MY);
  EXPECT_EQ(actual.RA, expected.RA);
  EXPECT_EQ(actual.RY, expected.RY);
  EXPECT_EQ(actual.RRA, expected.RRA);
  EXPECT_EQ(actual.RRY, expected.RRY);
  EXPECT_EQ(actual.MJ, expected.MJ);
  EXPECT_EQ(actual.NSAMP, expected.NSAMP);
  EXPECT_EQ(actual.PSAMP, expected.PSAMP);
}

}  // namespace

TEST(ExpectedArrays, TwoAgeCaptureResighting) {
  const auto design = designOf(kExample);
  const auto data = dataOf(*design, 1000, 0.5f);

  // RA(1) = P * N = 0.5 * 1000.
  EXPECT_EQ(data->RA[1], 500);
  EXPECT_EQ(data->RY[1], 250);
  // MA(1,2) = 0.8 * RA(1) * PS = 0.8 * 500 * 0.5 = 200; MY(1,2) = 0.5 * RY(1) * PS = 0.5 * 250 *
  // 0.5 = 62.5.
  EXPECT_EQ(data->MA[1][2], 200);
  EXPECT_EQ(data->MY[1][2], 62.5);
  EXPECT_EQ(data->MJ[1], 0);
  // MJ(j) totals column j of both matrices: MJ(2) = 200 + 62.5, and MJ(1) is 0 because nothing is
  // marked before period 1.
  EXPECT_EQ(data->MJ[2], 262.5);
  // The starting CORR (262.5) takes back exactly what period 2 sees.
  EXPECT_EQ(data->RA[2], 500);
  // Relative tolerances, because these sums pass through several multiplications.
  EXPECT_NEAR(data->MJ[3], 367.5, 1e-12 * 367.5);
  EXPECT_NEAR(data->MJ[4], 409.5, 1e-12 * 409.5);
  EXPECT_NEAR(data->RRA[1], 333.245952, 1e-12 * 333.245952);
  EXPECT_NEAR(data->RRA[2], 333.11488, 1e-12 * 333.11488);
  EXPECT_NEAR(data->RRY[1], 104.13936, 1e-12 * 104.13936);
  // The last period has no later period in which a release could be seen again.
  EXPECT_EQ(data->RRA[10], 0);
  for (int j = 1; j <= 10; ++j) {
    EXPECT_NEAR(data->RA[j], 500, 1e-9) << j;
    EXPECT_EQ(data->RY[j], 250) << j;
    // The adults sampled: the line's PS of the page's N.
    EXPECT_EQ(data->PSAMP[j], 0.5) << j;
    EXPECT_EQ(data->NSAMP[j], 1000) << j;
  }
  // The young rows use FY for their first entry only.
  EXPECT_EQ(data->MY[1][3], 0.8 * 62.5 * 0.5);
  // Entries past the design's periods stay 0.
  EXPECT_EQ(data->PSAMP[11], 0);  // beyond NPER
}

// The float grid value must be widened to double before it is multiplied, so RA(1) is exactly the
// widened 0.1f times N.
TEST(ExpectedArrays, GridValueIsWidenedBeforeUse) {
  TestDesign d = kExample;
  d.PRPPC = 0.5;
  const auto design = designOf(d);
  const auto block = std::make_unique<Block>();
  ASSERT_TRUE(runBlock(*design, 1000, 0.1f, *block));

  EXPECT_EQ(block->P, 0.1f);
  EXPECT_EQ(block->N, 1000);
  const double P = static_cast<double>(0.1f);
  // Guards the test itself: if 0.1f widened equalled 0.1, the checks below could not tell the two
  // paths apart.
  ASSERT_NE(P, 0.1);
  EXPECT_EQ(block->data.RA[1], P * 1000);
  EXPECT_EQ(block->data.RY[1], 500 * (0.5 * P));  // NY * PY, PY = PRPPC * P
}

TEST(ExpectedArrays, LaterBlockEqualsAFirstBlock) {
  // A block of another page and capture probability first, as forEachBlock
  // fills one block for all.
  const auto design = designOf(kExample);
  // Filled from scratch; later is first filled with another N and P, then refilled over its old
  // contents.
  const auto first = dataOf(*design, 1000, 0.5f);
  const auto later = dataOf(*design, 250, 0.3f);
  ASSERT_TRUE(fillExpectedData(*design, 1000, 0.5f, *later));
  expectSameData(*later, *first);
}

// Period j is a capture period when (j - 1) is a multiple of NBET: NBET 3 gives 4 and 7, and NBET
// 8 or more gives none within 8 periods. Capture periods release young and add new adults, so RA
// differs from MJ; other periods release only the marked animals seen.
TEST(ExpectedArrays, CapturePeriodsOfTheResightingDesign) {
  struct Case {
    std::int32_t NBET;
    std::vector<int> capture_periods;  // after period 1, up to NPER = 8
  };
  const Case cases[] = {
      {1, {2, 3, 4, 5, 6, 7, 8}}, {3, {4, 7}}, {7, {8}}, {8, {}}, {20, {}},
  };
  for (const Case& c : cases) {
    TestDesign d = kExample;
    d.NPER = 8;
    d.NBET = c.NBET;
    const auto data = dataOf(d, 0.5f);
    for (int j = 2; j <= 8; ++j) {
      bool capture = false;
      // Whether period j is among the listed capture periods.
      for (int k : c.capture_periods) capture = capture || k == j;
      SCOPED_TRACE(testing::Message() << "NBET " << c.NBET << " period " << j);
      if (capture) {
        EXPECT_EQ(data->RY[j], 250);
        EXPECT_NE(data->RA[j], data->MJ[j]);
      } else {
        EXPECT_EQ(data->RY[j], 0);
        EXPECT_EQ(data->RA[j], data->MJ[j]);
      }
    }
  }
}

TEST(ExpectedArrays, CorrectionGrowsFromOneCapturePeriodToTheNext) {
  TestDesign d = kExample;
  d.NPER = 8;
  d.NBET = 3;
  // NBET 3 makes periods 4 and 7 the capture periods.
  const auto data = dataOf(d, 0.5f);
  // CORR = 250 * 0.8^3 + 62.5 * 0.8^2 = 168, then + 0.8^3 * 168 * 0.5 = 211.008.
  EXPECT_NEAR(data->RA[4], 500 + data->MJ[4] - 168, 1e-12 * 500);
  EXPECT_NEAR(data->RA[7], 500 + data->MJ[7] - 211.008, 1e-12 * 500);
}

TEST(ExpectedArrays, CertainResightingEndsEveryRowAfterItsFirstEntry) {
  TestDesign d = kExample;
  d.PS = 1;
  // With PS = 1 every marked animal is seen at its next period, so no row has anything left for
  // later columns.
  const auto data = dataOf(d, 0.5f);
  for (int i = 1; i <= 9; ++i) {
    EXPECT_NE(data->MA[i][i + 1], 0) << i;
    for (int j = i + 2; j <= 10; ++j) {
      EXPECT_EQ(data->MA[i][j], 0) << i << "," << j;
      EXPECT_EQ(data->MY[i][j], 0) << i << "," << j;
    }
  }
}

// The correction subtracted in capture periods can exceed N * P + MJ, so adult releases may drop
// below zero; 5e-3 matches two printed decimals.
TEST(ExpectedArrays, CapturePeriodReleasesCanBeNegative) {
  const auto data = dataOf(kNegativeReleases, 0.9f);
  EXPECT_NEAR(data->RA[2], 1.80, 5e-3);
  EXPECT_NEAR(data->RA[3], -2.61, 5e-3);
  EXPECT_NEAR(data->RA[4], -2.83, 5e-3);
  for (int j = 1; j <= 4; ++j) EXPECT_NEAR(data->RY[j], 90, 1e-5) << j;
}

TEST(ExpectedArrays, OneAgeAllCapture) {
  TestDesign d = kExample;
  // NBET 0 and PRPNY 0: a one-age design in which every period is a capture period, and the
  // resighting probability is P rather than the design's PS.
  d.NBET = 0;
  d.PRPNY = 0;
  d.PS = 0.25;  // replaced by P
  const auto design = designOf(d);
  const auto data = dataOf(*design, 1000, 0.3f);
  const double P = static_cast<double>(0.3f);
  EXPECT_EQ(design->par.PS, 0.25);  // the design keeps the line's
  // Survival 0.8 times the releases P * N times the resighting probability P.
  EXPECT_EQ(data->MA[1][2], 0.8 * P * 1000 * P);
  // The next column carries those not yet seen, 1 - P of the survivors, through another year of
  // survival.
  EXPECT_EQ(data->MA[1][3], 0.8 * data->MA[1][2] * (1 - P));
  for (int j = 1; j <= 10; ++j) {
    EXPECT_EQ(data->PSAMP[j], P) << j;
    EXPECT_EQ(data->NSAMP[j], 1000) << j;
    EXPECT_EQ(data->RA[j], P * 1000) << j;
    EXPECT_EQ(data->RY[j], 0) << j;
    EXPECT_EQ(data->RRY[j], 0) << j;
    for (int k = j + 1; k <= 10; ++k) EXPECT_EQ(data->MY[j][k], 0) << j << "," << k;
  }
}

TEST(ExpectedArrays, MarkedAnimalsSeenAboveTheReleasesStopTheBlock) {
  struct Case {
    const char* name;
    TestDesign design;
    float P;
    bool completes;
  };
  // Each case fills a block of N = 100 and records whether fillExpectedData reports completion.
  const Case cases[] = {
      // MJ(2) = 81 + 81 against RA(2) = 90.
      {"more seen than caught", {10, 0, 1, 0.5, 1, 1, 1, 100}, 0.9f, false},
      // Every animal seen again at once: MJ(I+1) = RA(I+1) = N.
      {"as many seen as caught", {10, 0, 1, 0.5, 0, 1, 1, 100}, 1.0f, true},
      {"not a number", {10, 0, kNaN, 0.5, 1, 1, 1, 100}, 0.9f, true},
      // The same excess in the resighting design is no failure.
      {"resighting design", {10, 1, 1, 0.9, 1, 1, 1, 100}, 0.9f, true},
  };
  // One BlockData is reused across cases and reset before each one, so no case sees another's
  // values.
  const auto data = std::make_unique<BlockData>();
  for (const Case& c : cases) {
    *data = BlockData{};
    EXPECT_EQ(fillExpectedData(*designOf(c.design), 100, c.P, *data), c.completes) << c.name;
  }

  *data = BlockData{};
  // The failing case is run again to inspect the state it stops in: MJ(2) = 162 above RA(2) = 90,
  // and row 2 left unfilled.
  ASSERT_FALSE(fillExpectedData(*designOf(cases[0].design), 100, 0.9f, *data));
  EXPECT_NEAR(data->MJ[2], 162, 1e-4);
  EXPECT_NEAR(data->RA[2], 90, 1e-4);
  EXPECT_EQ(data->MA[2][3], 0);  // stopped after the first row
}

TEST(ExpectedArrays, SinglePeriodHasReleasesOnly) {
  TestDesign d = kExample;
  d.NPER = 1;
  const auto data = std::make_unique<BlockData>();
  // Values planted beforehand show that a single period overwrites the totals with 0 instead of
  // leaving them.
  data->RRA[1] = data->RRY[1] = data->MJ[1] = 7;  // an earlier block's totals
  ASSERT_TRUE(fillExpectedData(*designOf(d), 1000, 0.5f, *data));
  EXPECT_EQ(data->RA[1], 500);
  EXPECT_EQ(data->RY[1], 250);
  EXPECT_EQ(data->RRA[1], 0);
  EXPECT_EQ(data->RRY[1], 0);
  EXPECT_EQ(data->MJ[1], 0);
  EXPECT_EQ(data->MA[1][2], 0);
}

namespace {

// The example design over `periods` periods, after the collected data.
std::unique_ptr<const Design> continuingCollectedData(std::int32_t periods) {
  TestDesign d = kExample;
  d.NPER = periods;
  // The three collected periods from the fixture come before the design's computed periods.
  return designOf(d, threeCollectedPeriods());
}

}  // namespace

TEST(ExpectedArrays, ContinuationOfCollectedData) {
  const auto design = continuingCollectedData(5);
  const CollectedData& collected = design->collected;
  const auto data = dataOf(*design, 1000, 0.5f);

  // Pairs an array entry with its worked value, so one loop can check them all.
  struct Entry {
    double actual, expected;
  };
  const Entry entries[] = {
      // Column 4 of the collected rows: adults over AVGP and times PS, young not.
      {data->MA[1][4], 12 / 0.5 * 0.8 * 0.5 * 0.5},  // 4.8
      {data->MY[1][4], 0.8 * 2 * 0.5},               // 0.8
      {data->MA[2][4], 8 / 0.5 * 0.8 * 0.5 * 0.5},   // 3.2
      {data->MY[2][4], 0.8 * 3 * 0.5},               // 1.2
      {data->MA[1][5], 1.92},
      {data->MY[1][5], 0.32},
      {data->MA[2][5], 1.28},
      {data->MY[2][5], 0.48},
      // Row 3 starts from the last collected releases.
      {data->MA[3][4], 16},
      {data->MY[3][4], 2},
      {data->MA[3][5], 6.4},
      {data->MY[3][5], 0.8},
      {data->RRA[1], 48.72},
      {data->RRY[1], 8.12},
      {data->RRA[2], 12.48},
      {data->RRY[2], 4.68},
      {data->RRA[3], 22.4},
      {data->RRY[3], 2.8},
      {data->MJ[2], 35},
      {data->MJ[3], 25},
      {data->MJ[4], 28},
      // Period 4 is a capture period with the starting CORR of 262.5.
      {data->RA[4], 500 + 28 - 262.5},
      {data->RY[4], 250},
      {data->MA[4][5], 0.8 * 265.5 * 0.5},
      {data->MY[4][5], 0.5 * 250 * 0.5},
      {data->RRA[4], 106.2},
      {data->MJ[5], 179.9},
      // CORR grown by 0.8 * 262.5 * 0.5 = 105.
      {data->RA[5], 500 + 179.9 - 367.5},
      {data->RY[5], 250},
  };
  // An absolute tolerance on the scale of the largest counts, since some expected values are
  // small.
  for (std::size_t k = 0; k < std::size(entries); ++k) {
    EXPECT_NEAR(entries[k].actual, entries[k].expected, 1e-12 * 500) << "entry " << k;
  }
  // Within the collected periods, releases and resightings are copied unchanged from the collected
  // data.
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(data->RA[i], collected.RA[i]) << i;
    EXPECT_EQ(data->RY[i], collected.RY[i]) << i;
    for (int j = i + 1; j <= 3; ++j) {
      EXPECT_EQ(data->MA[i][j], collected.MA[i][j]) << i << "," << j;
      EXPECT_EQ(data->MY[i][j], collected.MY[i][j]) << i << "," << j;
    }
  }
}

// A design no longer than the collected data: the four arrays equal the collected ones, and only
// the totals are computed.
TEST(ExpectedArrays, CollectedDataCoveringTheDesign) {
  const auto design = continuingCollectedData(3);
  const CollectedData& collected = design->collected;
  const auto data = dataOf(*design, 1000, 0.5f);

  EXPECT_EQ(data->MA, collected.MA);
  EXPECT_EQ(data->MY, collected.MY);
  EXPECT_EQ(data->RA, collected.RA);
  EXPECT_EQ(data->RY, collected.RY);
  EXPECT_EQ(data->RRA[1], 42);
  EXPECT_EQ(data->RRY[1], 7);
  EXPECT_EQ(data->RRA[2], 8);
  EXPECT_EQ(data->RRY[2], 3);
  // The last period has no later column to total.
  EXPECT_EQ(data->RRA[3], 0);
  EXPECT_EQ(data->MJ[2], 35);
  EXPECT_EQ(data->MJ[3], 25);
}

// With two design periods, only column 2 of the three collected columns counts: RRA(1) falls from
// 42 to 30, and MJ(3) is 0.
TEST(ExpectedArrays, CollectedDataBeyondTheDesignCountOnlyItsPeriods) {
  const auto data = dataOf(*continuingCollectedData(2), 1000, 0.5f);

  EXPECT_EQ(data->RRA[1], 30);
  EXPECT_EQ(data->RRY[1], 5);
  EXPECT_EQ(data->MJ[2], 35);
  EXPECT_EQ(data->MJ[3], 0);
}
