#include "simulate/simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "../model/block_fixture.h"
#include "simulate/study.h"

namespace {

// A two-age capture-resighting design with recruits in every period.
constexpr TestDesign kRecruiting{10, 1, 0.8, 0.5, 0.3, 0.5, 1, 1000};

Tallies run(const Design& design, float N, float P, std::int64_t first, std::int64_t count,
            int threads) {
  Tallies tallies;
  EXPECT_TRUE(simulateReplicates(design, N, P, 99, first, count, threads, {}, tallies));
  return tallies;
}

bool sameBits(const Tallies& a, const Tallies& b) {
  return a.count == b.count && a.rounds.size() == b.rounds.size() &&
         std::memcmp(a.rounds.data(), b.rounds.data(), a.rounds.size() * sizeof(CellTally)) == 0;
}

std::unique_ptr<Block> expectedBlock(const Design& design, float N, float P) {
  auto block = std::make_unique<Block>();
  EXPECT_TRUE(runBlock(design, static_cast<double>(N), P, *block));
  return block;
}

}  // namespace

TEST(Simulation, ResultsDependOnTheReplicatesAloneNotOnThreadsOrRuns) {
  const auto design = designOf(kRecruiting);
  const Tallies one = run(*design, 1000, 0.4f, 0, 3000, 1);
  EXPECT_TRUE(sameBits(one, run(*design, 1000, 0.4f, 0, 3000, 2)));
  EXPECT_TRUE(sameBits(one, run(*design, 1000, 0.4f, 0, 3000, 5)));
  // Another seed gives other numbers.
  Tallies other;
  ASSERT_TRUE(simulateReplicates(*design, 1000, 0.4f, 100, 0, 3000, 1, {}, other));
  EXPECT_FALSE(sameBits(one, other));
}

// Runs divided at a whole round combine into one run, in a design small
// enough to run more than a round quickly.
TEST(Simulation, RunsDividedAtARoundCombine) {
  const auto design = designOf(TestDesign{4, 0, 0.7, 0, 0, 0, 1, 300});
  const std::int64_t count = kRoundReplicates + 1000;
  const Tallies one = run(*design, 300, 0.5f, 0, count, 2);
  EXPECT_EQ(one.rounds.size(), 2 * one.cells);
  const Tallies split = combine(run(*design, 300, 0.5f, 0, kRoundReplicates, 1),
                                run(*design, 300, 0.5f, kRoundReplicates, 1000, 2));
  EXPECT_TRUE(sameBits(one, split));
}

// A run cancelled before it starts, or while it runs, reports so.
TEST(Simulation, CancelStopsTheRun) {
  const auto design = designOf(kRecruiting);
  std::atomic<bool> cancel{true};
  Tallies tallies;
  EXPECT_FALSE(simulateReplicates(*design, 1000, 0.4f, 1, 0, 100000, 2, {&cancel}, tallies));
  cancel.store(false);
  struct Count {
    std::atomic<bool>* cancel;
    std::int64_t calls = 0;
  } count{&cancel};
  const SimulationControl control{&cancel,
                                  [](void* context, std::int64_t) {
                                    auto& c = *static_cast<Count*>(context);
                                    if (++c.calls == 2) c.cancel->store(true);
                                  },
                                  &count};
  EXPECT_FALSE(simulateReplicates(*design, 1000, 0.4f, 1, 0, 100000, 2, control, tallies));
  EXPECT_LE(count.calls, 3);  // the calling thread's chunk under way, at most
}

// At a large N the estimators are near their large-sample behaviour: the
// simulated CVs lie within 5 % of the analytic ones, the estimates are
// nearly unbiased and their intervals cover the truth about 95 % of the time.
TEST(Simulation, LargeStudyMatchesTheAnalyticCVs) {
  struct Case {
    const char* name;
    TestDesign design;
    float P;
  };
  const Case cases[] = {
      {"two-age resighting", {8, 1, 0.8, 0.5, 0.3, 0.5, 1, 200000}, 0.5f},
      {"one-age all-capture", {6, 0, 0.7, 0, 0, 0, 1, 100000}, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto design = designOf(c.design);
    const auto expected = expectedBlock(*design, c.design.N, c.P);
    const Tallies tallies = run(*design, c.design.N, c.P, 0, 4000, 2);
    for (const CheckRow& row : checkRows(*design, *expected, c.design.N, tallies)) {
      SCOPED_TRACE(::testing::Message() << "estimate " << static_cast<int>(row.cell.estimate)
                                        << ", period " << row.cell.period);
      EXPECT_EQ(row.failed, 0);
      EXPECT_LE(std::fabs(row.relative_bias), 0.01);
      // In a two-age design the mean population size varies more than the
      // analytic CV says (+1 to +17 % over nine designs at N = 100,000, +8.5 %
      // in this one), while each period's CV is within 3.5 % of it: the
      // analytic covariances between periods fall short, the survival of the
      // young, unmarked into adults and marked in their first interval, being
      // draws that they do not carry.
      if (design->twoAge() && row.cell.estimate == Estimand::PopulationSize &&
          row.cell.period == 0) {
        EXPECT_NEAR(row.simulated_cv / row.analytic_cv, 1.07, 0.03);
        EXPECT_NEAR(row.coverage, 0.94, 0.02);
        continue;
      }
      EXPECT_NEAR(row.simulated_cv / row.analytic_cv, 1, 0.05);
      EXPECT_NEAR(row.coverage, 0.95, 0.02);
      EXPECT_EQ(row.verdict, Verdict::Ok) << verdictReasons(row);
    }
  }
}

// A population whose recruits are not whole (N = 55: 5.5 a period) is
// estimated as free of bias as the same design with whole recruits (N =
// 50): the bias of every population-size row lies within 4 Monte Carlo
// standard errors of the whole design's.
TEST(Simulation, FractionalRecruitsBringNoBias) {
  auto bias = [](float N) {
    const auto design = designOf(TestDesign{15, 1, 0.9, 0.9, 0, 0, 1, N});
    const auto expected = expectedBlock(*design, N, 0.9f);
    std::vector<CheckRow> rows =
        checkRows(*design, *expected, N, run(*design, N, 0.9f, 0, 4000, 2));
    std::erase_if(
        rows, [](const CheckRow& row) { return row.cell.estimate != Estimand::PopulationSize; });
    return rows;
  };
  const std::vector<CheckRow> fractional = bias(55), whole = bias(50);
  ASSERT_EQ(fractional.size(), whole.size());
  for (std::size_t k = 0; k < whole.size(); ++k) {
    SCOPED_TRACE(::testing::Message() << "period " << whole[k].cell.period);
    const double error =
        std::hypot(fractional[k].simulated_cv, whole[k].simulated_cv) / std::sqrt(4000.0);
    EXPECT_LE(std::fabs(fractional[k].relative_bias),
              std::fabs(whole[k].relative_bias) + 4 * error);
  }
}

// A small study: the analytic CV of the population size is far too
// optimistic, and the rows say so.
TEST(Simulation, SmallStudyIsFlagged) {
  const TestDesign small{6, 1, 0.7, 0.4, 0, 0, 1, 60};
  const auto design = designOf(small);
  const auto expected = expectedBlock(*design, small.N, 0.15f);
  const Tallies tallies = run(*design, small.N, 0.15f, 0, 2000, 2);
  const std::vector<CheckRow> rows = checkRows(*design, *expected, small.N, tallies);
  const CheckRow& population_mean = rows[static_cast<std::size_t>(design->NPM2) + 1];
  ASSERT_EQ(population_mean.cell.estimate, Estimand::PopulationSize);
  ASSERT_EQ(population_mean.cell.period, 0);
  EXPECT_EQ(population_mean.verdict, Verdict::Poor) << verdictReasons(population_mean);
  EXPECT_NE(verdictReasons(population_mean), "");
}

// The measures of a row judged with so many replicates that their intervals
// are points, then with few, where an interval that straddles a limit makes
// the row unsure and says how many replicates would settle it.
TEST(Simulation, VerdictsFollowTheLimits) {
  struct Case {
    double failed, simulated_cv, simulated_cv_se, bias, coverage, replicates;
    Verdict verdict;
    const char* reasons;
  };
  constexpr double kMany = 1e12;
  // The analytic CV is 0.1 throughout.
  const Case cases[] = {
      {0, 0.1, 0, 0, 0.95, kMany, Verdict::Ok, ""},
      {0.0099, 0.11, 0, 0.0499, 0.901, kMany, Verdict::Ok, ""},
      {0.02, 0.1, 0, 0, 0.95, kMany, Verdict::Caution, "failed 2.0%"},
      {0, 0.12, 0, 0, 0.95, kMany, Verdict::Caution, "cv +20%"},
      {0, 0.1, 0, -0.07, 0.88, kMany, Verdict::Caution, "bias -7.0%; coverage 0.880"},
      {0.06, 0.1, 0, 0, 0.95, kMany, Verdict::Poor, "failed 6.0%"},
      {0, 0.13, 0, 0, 0.95, kMany, Verdict::Poor, "cv +30%"},
      {0, 0.07, 0, 0, 0.95, kMany, Verdict::Poor, "cv -30%"},
      {0, 0.1, 0, 0.11, 0.95, kMany, Verdict::Poor, "bias +11.0%"},
      {0, 0.1, 0, 0, 0.80, kMany, Verdict::Poor, "coverage 0.800"},
      {1, NAN, NAN, NAN, NAN, kMany, Verdict::Poor, "failed 100.0%; cv NA; bias NA; coverage NA"},
      // CV +9 % with a standard error of 2 %: the interval +5..+13 %
      // straddles the ok limit of 10 %, which 400 * (0.04 / 0.01)^2 = 6400
      // replicates would narrow it off.
      {0, 0.109, 0.002, 0, 0.95, 400, Verdict::Unsure,
       "cv +9% unsure (about 6400 replicates would settle it)"},
      // A CV certainly beyond the ok limit and possibly beyond the poor one.
      {0, 0.13, 0.004, 0, 0.95, 400, Verdict::Unsure,
       "cv +30% unsure (about 1100 replicates would settle it)"},
      // Unsure between ok and caution, but another measure is certainly
      // caution: the row is caution.
      {0.03, 0.109, 0.002, 0, 0.95, 1e6, Verdict::Caution,
       "failed 3.0%; cv +9% unsure (about 16000000 replicates would settle it)"},
      // A measure that certainly makes the row poor settles it.
      {0, 0.109, 0.002, 0, 0.5, 400, Verdict::Poor,
       "cv +9% unsure (about 6400 replicates would settle it); coverage 0.500"},
      // No failure seen in 200 replicates: the interval is the point 0.
      {0, 0.1, 0.0001, 0, 0.95, 200, Verdict::Ok, ""},
  };
  for (const Case& c : cases) {
    CheckRow row;
    row.cell = {Estimand::AdultSurvival, 1};
    row.truth = 1;
    row.analytic_cv = 0.1;
    row.simulated_cv = c.simulated_cv;
    row.simulated_cv_se = c.simulated_cv_se;
    row.relative_bias = c.bias;
    row.coverage = c.coverage;
    row.failed = c.failed;
    row.replicates = c.replicates;
    SCOPED_TRACE(c.reasons);
    EXPECT_EQ(verdictOf(row), c.verdict);
    row.verdict = verdictOf(row);
    EXPECT_EQ(verdictReasons(row), c.reasons);
  }
}

TEST(Simulation, TargetMetByTheInterval) {
  struct Case {
    double cv, se, target;
    TargetMet met;
  };
  const Case cases[] = {
      {0.08, 0.005, 0.1, TargetMet::Yes},     {0.09, 0.005, 0.1, TargetMet::Yes},
      {0.095, 0.005, 0.1, TargetMet::Unsure}, {0.105, 0.005, 0.1, TargetMet::Unsure},
      {0.111, 0.005, 0.1, TargetMet::No},     {NAN, NAN, 0.1, TargetMet::No},
  };
  for (const Case& c : cases) {
    CheckRow row;
    row.simulated_cv = c.cv;
    row.simulated_cv_se = c.se;
    EXPECT_EQ(targetMet(row, c.target), c.met) << c.cv;
  }
}
