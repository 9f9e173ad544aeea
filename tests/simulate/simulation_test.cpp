#include "simulate/simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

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
      // The survival of unmarked young into adults is a draw of the process
      // that the analytic covariances of the population sizes do not carry:
      // in a two-age design the mean population size varies some 5 to 9 %
      // more than they say (with that survival made certain, 2 to 4 %).
      if (design->twoAge() && row.cell.estimate == Estimate::PopulationSize &&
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

// A small study: the analytic CV of the population size is far too
// optimistic, and the rows say so.
TEST(Simulation, SmallStudyIsFlagged) {
  const TestDesign small{6, 1, 0.7, 0.4, 0, 0, 1, 60};
  const auto design = designOf(small);
  const auto expected = expectedBlock(*design, small.N, 0.15f);
  const Tallies tallies = run(*design, small.N, 0.15f, 0, 2000, 2);
  const std::vector<CheckRow> rows = checkRows(*design, *expected, small.N, tallies);
  const CheckRow& population_mean = rows[static_cast<std::size_t>(design->NPM2) + 1];
  ASSERT_EQ(population_mean.cell.estimate, Estimate::PopulationSize);
  ASSERT_EQ(population_mean.cell.period, 0);
  EXPECT_EQ(population_mean.verdict, Verdict::Poor) << verdictReasons(population_mean);
  EXPECT_NE(verdictReasons(population_mean), "");
}

TEST(Simulation, VerdictsFollowTheLimits) {
  struct Case {
    double failed, simulated_cv, bias, coverage;
    Verdict verdict;
    const char* reasons;
  };
  // The analytic CV is 0.1 throughout.
  const Case cases[] = {
      {0, 0.1, 0, 0.95, Verdict::Ok, ""},
      {0.01, 0.11, 0.05, 0.90, Verdict::Ok, ""},
      {0.02, 0.1, 0, 0.95, Verdict::Caution, "failed 2.0%"},
      {0, 0.12, 0, 0.95, Verdict::Caution, "cv +20%"},
      {0, 0.1, -0.07, 0.88, Verdict::Caution, "bias -7.0%; coverage 0.880"},
      {0.06, 0.1, 0, 0.95, Verdict::Poor, "failed 6.0%"},
      {0, 0.13, 0, 0.95, Verdict::Poor, "cv +30%"},
      {0, 0.07, 0, 0.95, Verdict::Poor, "cv -30%"},
      {0, 0.1, 0.11, 0.95, Verdict::Poor, "bias +11.0%"},
      {0, 0.1, 0, 0.80, Verdict::Poor, "coverage 0.800"},
      {1, NAN, NAN, NAN, Verdict::Poor, "failed 100.0%; cv NA; bias NA; coverage NA"},
  };
  for (const Case& c : cases) {
    // A tally of one cell per row, made to give the case's measures.
    CheckRow row{{Estimate::AdultSurvival, 1},
                 1,
                 0.1,
                 c.simulated_cv,
                 0,
                 c.bias,
                 0,
                 c.coverage,
                 c.failed,
                 Verdict::Ok};
    SCOPED_TRACE(c.reasons);
    EXPECT_EQ(verdictOf(row), c.verdict);
    row.verdict = verdictOf(row);
    EXPECT_EQ(verdictReasons(row), c.reasons);
  }
}
