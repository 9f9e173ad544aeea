#include "simulate/study.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "../model/block_fixture.h"
#include "data_sums.h"
#include "model/block.h"
#include "model/expected_arrays.h"

namespace {

struct StudyCase {
  const char* name;
  TestDesign design;
  float P;
};

// The sums of `reps` replicates of the case's study for `seed`.
std::unique_ptr<DataSums> sumsOf(const Design& design, const StudyCase& c, std::uint64_t seed,
                                 int reps) {
  EXPECT_EQ(studyProblem(design, c.design.N, c.P), "");
  const Study study = planStudy(design, c.design.N, c.P);
  EXPECT_FALSE(study.negative_recruitment);
  const auto data = std::make_unique<BlockData>();
  auto sums = std::make_unique<DataSums>();
  for (int r = 0; r < reps; ++r) {
    Random random(seed, c.design.N, static_cast<std::uint64_t>(r));
    drawStudy(study, random, *data);
    sums->add(*data, c.design.NPER);
  }
  return sums;
}

}  // namespace

// The simulated study has the expected arrays as its mean, cell by cell.
TEST(SimulatedStudy, MeanIsTheExpectedData) {
  const StudyCase cases[] = {
      {"two-age resighting, NBET 1", {10, 1, 0.8, 0.5, 0.3, 0.5, 1, 1000}, 0.5f},
      {"two-age resighting, NBET 3", {10, 3, 0.8, 0.5, 0.3, 0.5, 0.8, 1000}, 0.4f},
      {"one-age resighting, NBET 1", {8, 1, 0.7, 0.3, 0, 0, 1, 500}, 0.3f},
      {"one-age resighting, NBET 3", {9, 3, 0.85, 0.6, 0, 0, 1, 800}, 0.2f},
      {"one-age all-capture", {8, 0, 0.75, 0, 0, 0, 1, 400}, 0.3f},
      {"two-age all-capture", {7, 0, 0.8, 0, 0.4, 0.5, 0.5, 600}, 0.25f},
  };
  constexpr int kReps = 20000;
  for (const StudyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto design = designOf(c.design);
    const auto expected = std::make_unique<BlockData>();
    ASSERT_TRUE(fillExpectedData(*design, c.design.N, c.P, *expected));
    expectMeansAre(*sumsOf(*design, c, 20261212, kReps), kReps, *expected, c.design.NPER);
  }
}

// Where N, N * PRPNY and the recruits N - FI * N - FY * N * PRPNY are not
// whole, the simulated adults still number N on average in every period.
// With every animal seen (PS = 1, or P = 1 in the all-capture design) the
// adults sampled are the adults alive.
TEST(SimulatedStudy, AdultsNumberNInEveryPeriod) {
  const StudyCase cases[] = {
      {"one-age resighting", {15, 1, 0.9, 1, 0, 0, 1, 55}, 0.9f},
      {"two-age resighting", {8, 1, 0.8, 1, 0.3, 0.5, 1, 101.3f}, 0.3f},
      {"two-age resighting, NBET 3", {9, 3, 0.7, 1, 0.45, 0.6, 0.8, 64.5f}, 0.4f},
      {"one-age all-capture", {6, 0, 0.75, 0, 0, 0, 1, 77.7f}, 1},
      {"two-age all-capture", {7, 0, 0.8, 0, 0.3, 0.5, 0.5, 60.6f}, 1},
  };
  constexpr int kReps = 20000;
  for (const StudyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto sums = sumsOf(*designOf(c.design), c, 5, kReps);
    for (std::int32_t t = 1; t <= c.design.NPER; ++t) {
      EXPECT_TRUE(
          withinErrors(4, sums->sum.NSAMP[t], sums->sum_of_squares.NSAMP[t], kReps, c.design.N))
          << "period " << t;
    }
  }
}

// Known answers: one replicate of a small two-age study whose N, N * PRPNY
// and recruits are not whole, as releases, sightings and every M(i, j)
// (adults/young). A change here is a change of every simulated number.
TEST(SimulatedStudy, KnownReplicate) {
  const auto design = designOf(TestDesign{5, 1, 0.8, 0.5, 0.3, 0.5, 1, 100.5f});
  const Study study = planStudy(*design, 100.5f, 0.3f);
  const auto data = std::make_unique<BlockData>();
  Random random(7, 100.5f, 3);
  drawStudy(study, random, *data);
  struct Period {
    double RA, RY, MJ, n;
    std::vector<std::pair<double, double>> M;  // (MA, MY) for j = i + 1 .. NPER
  };
  const Period expected[] = {
      {33, 7, 0, 43, {{17, 1}, {3, 0}, {1, 0}, {0, 0}}},
      {36, 10, 18, 54, {{11, 2}, {3, 1}, {1, 0}}},
      {39, 10, 16, 45, {{18, 2}, {4, 1}}},
      {37, 9, 25, 43, {{12, 2}}},
      {31, 13, 20, 40, {}},
  };
  for (std::int32_t i = 1; i <= 5; ++i) {
    const Period& e = expected[i - 1];
    SCOPED_TRACE(::testing::Message() << "period " << i);
    EXPECT_EQ(data->RA[i], e.RA);
    EXPECT_EQ(data->RY[i], e.RY);
    EXPECT_EQ(data->MJ[i], e.MJ);
    EXPECT_EQ(data->NSAMP[i], e.n);
    for (std::int32_t j = i + 1; j <= 5; ++j) {
      EXPECT_EQ(data->MA[i][j], e.M[static_cast<std::size_t>(j - i - 1)].first) << j;
      EXPECT_EQ(data->MY[i][j], e.M[static_cast<std::size_t>(j - i - 1)].second) << j;
    }
  }
}

// A release's row is one multinomial draw beyond its mean: with every animal
// caught in period 1 (P = 1, whole N and N * PRPNY), RA(1) = N and RY(1) =
// N * PRPNY, and each cell of MA(1, j), MY(1, j) and the animals never seen
// has the variance n pi (1 - pi) of its chance pi, within 5 Monte Carlo
// standard errors: S PS in period 2 and S (1 - PS) (FI (1 - PS))^(j - 3) FI
// PS in j > 2, S the first interval's survival (FI, or FY for the young).
TEST(SimulatedStudy, ReleaseRowsAreMultinomial) {
  const TestDesign d{6, 1, 0.8, 0.5, 0.5, 0.6, 1, 200};
  const auto design = designOf(d);
  ASSERT_EQ(studyProblem(*design, d.N, 1), "");
  const Study study = planStudy(*design, d.N, 1);
  constexpr int kReps = 20000;
  constexpr std::int32_t kCells = 6;  // j = 2 .. 6, and never seen
  struct Row {
    double n, first_survival;
    std::vector<std::vector<double>> cells = std::vector<std::vector<double>>(kCells);
  };
  Row rows[] = {{200, 0.8}, {100, 0.6}};
  const auto data = std::make_unique<BlockData>();
  for (int r = 0; r < kReps; ++r) {
    Random random(11, d.N, static_cast<std::uint64_t>(r));
    drawStudy(study, random, *data);
    ASSERT_EQ(data->RA[1], rows[0].n);
    ASSERT_EQ(data->RY[1], rows[1].n);
    for (std::int32_t j = 2; j <= 6; ++j) {
      rows[0].cells[static_cast<std::size_t>(j - 2)].push_back(data->MA[1][j]);
      rows[1].cells[static_cast<std::size_t>(j - 2)].push_back(data->MY[1][j]);
    }
    rows[0].cells[kCells - 1].push_back(rows[0].n - data->RRA[1]);
    rows[1].cells[kCells - 1].push_back(rows[1].n - data->RRY[1]);
  }
  for (const Row& row : rows) {
    double left = 1;  // the chance of never being seen
    for (std::int32_t c = 0; c < kCells; ++c) {
      SCOPED_TRACE(::testing::Message() << "release of " << row.n << ", cell " << c);
      double pi = left;
      if (c < kCells - 1) {
        const double S = row.first_survival;
        pi = c == 0 ? S * 0.5 : S * 0.5 * std::pow(0.8 * 0.5, c - 1) * 0.8 * 0.5;
        left -= pi;
      }
      const std::vector<double>& x = row.cells[static_cast<std::size_t>(c)];
      double mean = 0;
      for (const double v : x) mean += v / kReps;
      double m2 = 0, m4 = 0;
      for (const double v : x) {
        m2 += (v - mean) * (v - mean) / kReps;
        m4 += std::pow(v - mean, 4) / kReps;
      }
      const double error = std::sqrt((m4 - m2 * m2) / kReps);
      EXPECT_NEAR(m2, row.n * pi * (1 - pi), 5 * error) << "mean " << mean;
    }
  }
}
