/*
 * Checks computeEstimates on the expected data that fillExpectedData gives for a design, N and P:
 * the example's values, the geometric mean, recovery of FI, FY and N across designs, one-age
 * cohorts, young survival where young were released, and designs too short to estimate. Some tests
 * first set fields to kEarlier, so a value still equal to it shows that computeEstimates left the
 * field unassigned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "block_fixture.h"

namespace {

// The expected data and their estimates for the page's N and the grid value
// P, in `block` as it stands.
void estimateInto(const TestDesign& d, float P, Block& block) {
  // The Block is used as it stands, so whatever computeEstimates does not assign keeps its earlier
  // value, which the tests below depend on.
  const auto design = designOf(d);
  EXPECT_TRUE(fillExpectedData(*design, static_cast<double>(d.N), P, block.data));
  computeEstimates(*design, block.data, block.estimates);
}

std::unique_ptr<Block> estimatesOf(const TestDesign& d, float P) {
  auto block = std::make_unique<Block>();
  estimateInto(d, P, *block);
  return block;
}

constexpr double kEarlier = 0.25;  // a value that an earlier block left

}  // namespace

TEST(Estimates, TwoAgeCaptureResighting) {
  const auto block = estimatesOf(kExample, 0.5f);
  const Estimates& est = block->estimates;

  // Period 1 has no earlier release, so its Z and EXPM are 0.
  EXPECT_EQ(est.Z[1], 0);
  EXPECT_EQ(est.EXPM[1], 0);
  EXPECT_NEAR(est.Z[2], 174.885312, 1e-12 * 174.885312);
  EXPECT_NEAR(est.ADFRAC[2], 0.76190476, 5e-9);
  // Each step adds 0.4 times the one before (210, 84, 33.6, ...), so EXPM rises toward 875.
  const double EXPM[] = {525, 735, 819, 852.6, 866.04, 871.416, 873.5664, 874.42656};
  for (int i = 2; i <= 9; ++i) EXPECT_NEAR(est.EXPM[i], EXPM[i - 2], 1e-12 * EXPM[i - 2]) << i;
  EXPECT_NEAR(est.PHI[1], 0.8, 1e-12);
  EXPECT_NEAR(est.phiy[1], 0.5, 1e-12);
  EXPECT_NEAR(est.NHAT[2], 1000, 1e-9);
  // NHAT[1] is copied from NHAT[2], and NSURV[1] from NHAT[1]; NSURV[2] is 1000 * 0.8.
  EXPECT_EQ(est.NHAT[1], est.NHAT[2]);
  EXPECT_EQ(est.NSURV[1], est.NHAT[1]);
  EXPECT_NEAR(est.NSURV[2], 800, 1e-9);
  EXPECT_NEAR(est.BSURV(2, 1), -38.095238, 5e-7);  // a negative cohort
  // Older cohorts survive at the adult rate.
  EXPECT_EQ(est.BSURV(3, 1), est.BSURV(2, 1) * est.PHI[2]);
  EXPECT_EQ(est.BSURV(9, 1), est.BSURV(8, 1) * est.PHI[8]);
  EXPECT_EQ(est.BSURV(9, 7), est.BSURV(8, 7) * est.PHI[8]);

  // NPER 10 leaves 8 intervals, so with the arithmetic mean each sum is 8 times the design value.
  EXPECT_NEAR(est.SUMPHI, 8 * 0.8, 1e-11);
  EXPECT_NEAR(est.SUMFY, 8 * 0.5, 1e-11);
  EXPECT_NEAR(est.SUMN, 8 * 1000, 1e-8);
}

// With MEAN 1 SUMPHI is the product of the survivals; the loop multiplies in the same order from j
// = 1, so the match is exact.
TEST(Estimates, GeometricMeanMultipliesTheSurvivals) {
  TestDesign d = kExample;
  d.MEAN = 1;
  const auto block = estimatesOf(d, 0.5f);
  const Estimates& est = block->estimates;
  double product = 1;
  for (int j = 1; j <= 8; ++j) product = product * est.PHI[j];
  EXPECT_EQ(est.SUMPHI, product);
}

// For each design PHI should equal FI over periods 1 to NPER - 2, phiy should equal FY where young
// were released, and NHAT should equal N over periods 1 to NPER - 1, to a relative 1e-12.
TEST(Estimates, ExpectedDataGiveBackTheDesignValues) {
  struct Case {
    const char* name;
    TestDesign design;
    float P;
  };
  const Case cases[] = {
      {"two-age resighting", kExample, 0.5f},
      {"capture every third period", {10, 3, 0.8, 0.5, 0.5, 0.5, 1, 1000}, 0.5f},
      {"no capture after period 1", {8, 12, 0.8, 0.5, 0.5, 0.5, 1, 1000}, 0.5f},
      {"certain resighting", {10, 1, 0.8, 1, 0.5, 0.5, 1, 1000}, 0.5f},
      {"young caught less", {10, 2, 0.7, 0.4, 0.8, 0.3, 0.5, 2500}, 0.2f},
      {"one-age all-capture", {10, 0, 0.8, 0.5, 0, 0.5, 1, 1000}, 0.3f},
      {"two-age all-capture", {12, 0, 0.9, 0.5, 0.5, 0.6, 1, 500}, 0.3f},
      {"36 periods", {36, 2, 0.95, 0.3, 0, 0.5, 1, 10000}, 0.1f},
      {"negative releases", kNegativeReleases, 0.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TestDesign& d = c.design;
    const auto block = estimatesOf(d, c.P);
    const Estimates& est = block->estimates;
    for (int j = 1; j <= d.NPER - 2; ++j) {
      EXPECT_NEAR(est.PHI[j], d.FI, 1e-12 * d.FI) << j;
      if (block->data.RY[j] > 0) {
        EXPECT_NEAR(est.phiy[j], d.FY, 1e-12 * d.FY) << j;
      }
    }
    const auto N = static_cast<double>(d.N);
    for (int i = 1; i <= d.NPER - 1; ++i) EXPECT_NEAR(est.NHAT[i], N, 1e-12 * N) << i;
  }
}

// With no young every cohort is new adults: ADFRAC is 1, and BSURV(j + 1, j) = 1000 - 1000 * 0.8 =
// 200.
TEST(Estimates, OneAgeCohortsAreTheNewAdults) {
  TestDesign d = kExample;
  d.PRPNY = 0;
  const auto block = std::make_unique<Block>();
  block->estimates.phiy.fill(kEarlier);
  block->estimates.SUMFY = kEarlier;
  estimateInto(d, 0.5f, *block);
  const Estimates& est = block->estimates;
  for (int j = 1; j <= 8; ++j) {
    EXPECT_NEAR(est.ADFRAC[j + 1], 1, 1e-15) << j;
    EXPECT_NEAR(est.BSURV(j + 1, j), 200, 1e-9) << j;
    EXPECT_EQ(est.phiy[j], kEarlier) << j;  // no young survival estimated
  }
  // SUMFY is reset to 0 even though no young survival is estimated.
  EXPECT_EQ(est.SUMFY, 0);
}

// NBET 3 releases young only in periods 1, 4 and 7; phiy[2] starts as kEarlier to show that the
// other entries are left alone, while the rest keep the new Block's 0.
TEST(Estimates, YoungSurvivalOnlyWhereYoungWereReleased) {
  TestDesign d = kExample;
  d.NBET = 3;
  const auto block = std::make_unique<Block>();
  block->estimates.phiy[2] = kEarlier;
  estimateInto(d, 0.5f, *block);
  const Estimates& est = block->estimates;
  for (int j = 1; j <= 8; ++j) {
    if (j == 1 || j == 4 || j == 7) {
      EXPECT_NEAR(est.phiy[j], 0.5, 1e-12) << j;
    } else {
      EXPECT_EQ(est.phiy[j], j == 2 ? kEarlier : 0) << j;  // not assigned
    }
  }
  EXPECT_EQ(est.SUMFY, est.phiy[1] + est.phiy[4] + est.phiy[7]);
}

// NPER 3 gives one interval, so each sum is its only term.
TEST(Estimates, ThreePeriodsGiveOnePass) {
  TestDesign d = kExample;
  d.NPER = 3;
  const auto block = estimatesOf(d, 0.5f);
  const Estimates& est = block->estimates;
  EXPECT_NEAR(est.PHI[1], 0.8, 1e-12);
  EXPECT_NEAR(est.NHAT[2], 1000, 1e-9);
  EXPECT_EQ(est.NHAT[1], est.NHAT[2]);
  EXPECT_EQ(est.SUMN, est.NHAT[2]);
  EXPECT_EQ(est.SUMPHI, est.PHI[1]);
  EXPECT_EQ(est.NSURV[2], est.NSURV[1] * est.PHI[1]);
  EXPECT_EQ(est.BSURV(2, 1), est.NHAT[2] * est.ADFRAC[2] - est.NHAT[1] * est.PHI[1]);
}

// With two periods or fewer nothing is estimated: the sums start again at 1 for the product (MEAN
// 1) and at 0, while NHAT, NSURV and phiy keep what they held.
TEST(Estimates, TwoPeriodsOrFewerEstimateNothing) {
  for (std::int32_t NPER : {2, 1, 0, -5}) {
    SCOPED_TRACE(NPER);
    TestDesign d = kExample;
    d.NPER = NPER;
    d.MEAN = 1;
    const auto block = std::make_unique<Block>();
    Estimates& est = block->estimates;
    est.NHAT[1] = est.NSURV[1] = est.phiy[1] = kEarlier;
    est.SUMPHI = est.SUMFY = est.SUMN = kEarlier;
    estimateInto(d, 0.5f, *block);
    // The sums start afresh: the empty product, and empty sums.
    EXPECT_EQ(est.SUMPHI, 1);
    EXPECT_EQ(est.SUMFY, 0);
    EXPECT_EQ(est.SUMN, 0);
    EXPECT_EQ(est.NHAT[1], kEarlier);
    EXPECT_EQ(est.NSURV[1], kEarlier);
    EXPECT_EQ(est.phiy[1], kEarlier);
  }
}
