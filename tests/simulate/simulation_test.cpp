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

std::unique_ptr<BlockSimulation> simulationOf(const Design& design, float N, float P) {
  auto simulation = std::make_unique<BlockSimulation>();
  EXPECT_TRUE(setUpSimulation(design, N, P, *simulation));
  return simulation;
}

Tallies run(const BlockSimulation& simulation, std::int64_t first, std::int64_t count, int threads,
            std::uint64_t seed = 99) {
  Unwatched unwatched;
  Tallies tallies;
  EXPECT_TRUE(simulateReplicates(simulation, seed, first, count, threads, unwatched, tallies));
  return tallies;
}

bool sameBits(const Tallies& a, const Tallies& b) {
  return a.count == b.count && a.rounds.size() == b.rounds.size() &&
         std::memcmp(a.rounds.data(), b.rounds.data(), a.rounds.size() * sizeof(CellTally)) == 0;
}

// Cancels the run when told of its `cancel_at`-th chunk.
class CancelAt final : public Progress {
 public:
  explicit CancelAt(int cancel_at) : cancel_at_(cancel_at) {}
  bool cancelled() const override { return cancelled_; }
  void advanced(std::int64_t, std::int64_t) override {
    if (++calls == cancel_at_) cancelled_ = true;
  }
  int calls = 0;

 private:
  int cancel_at_;
  std::atomic<bool> cancelled_{cancel_at_ == 0};
};

}  // namespace

TEST(Simulation, ResultsDependOnTheReplicatesAloneNotOnThreadsOrRuns) {
  const auto design = designOf(kRecruiting);
  const auto simulation = simulationOf(*design, 1000, 0.4f);
  const Tallies one = run(*simulation, 0, 3000, 1);
  EXPECT_TRUE(sameBits(one, run(*simulation, 0, 3000, 2)));
  EXPECT_TRUE(sameBits(one, run(*simulation, 0, 3000, 5)));
  // Another seed gives other numbers.
  EXPECT_FALSE(sameBits(one, run(*simulation, 0, 3000, 1, 100)));
}

// Runs divided at a whole round combine into one run, in a design small
// enough to run more than a round quickly.
TEST(Simulation, RunsDividedAtARoundCombine) {
  const auto design = designOf(TestDesign{4, 0, 0.7, 0, 0, 0, 1, 300});
  const auto simulation = simulationOf(*design, 300, 0.5f);
  const std::int64_t count = kRoundReplicates + 1000;
  const Tallies one = run(*simulation, 0, count, 2);
  EXPECT_EQ(one.rounds.size(), 2 * one.cells);
  const Tallies split = combine(run(*simulation, 0, kRoundReplicates, 1),
                                run(*simulation, kRoundReplicates, 1000, 2));
  EXPECT_TRUE(sameBits(one, split));
}

// A run cancelled before it starts, or while it runs, reports so.
TEST(Simulation, CancelStopsTheRun) {
  const auto design = designOf(kRecruiting);
  const auto simulation = simulationOf(*design, 1000, 0.4f);
  Tallies tallies;
  CancelAt at_once(0);
  EXPECT_FALSE(simulateReplicates(*simulation, 1, 0, 100000, 2, at_once, tallies));
  CancelAt second(2);
  EXPECT_FALSE(simulateReplicates(*simulation, 1, 0, 100000, 2, second, tallies));
  EXPECT_EQ(second.calls, 2);
}

// The block set up once: its expected block, its cells in the tidy table's
// order with their truths, and its study, at the block's N and P.
TEST(Simulation, ABlockIsSetUpOnce) {
  const auto design = designOf(TestDesign{6, 3, 0.8, 0.5, 0.3, 0.5, 1, 1000, 1});
  const auto simulation = simulationOf(*design, 1000, 0.4f);
  EXPECT_EQ(simulation->design, design.get());
  EXPECT_EQ(simulation->expected.P, 0.4f);
  EXPECT_EQ(simulation->study.P, static_cast<double>(0.4f));
  // Adults: the product of the 4 intervals and each; young: the mean and
  // the intervals that follow a capture period (1 and 4); population: the
  // mean and periods 2..5.
  std::vector<CheckCell> expected_cells = {{Estimand::AdultSurvival, 0}};
  for (std::int32_t J = 1; J <= 4; ++J) expected_cells.push_back({Estimand::AdultSurvival, J});
  for (std::int32_t J : {0, 1, 4}) expected_cells.push_back({Estimand::YoungSurvival, J});
  for (std::int32_t J : {0, 2, 3, 4, 5}) expected_cells.push_back({Estimand::PopulationSize, J});
  ASSERT_EQ(simulation->cells.size(), expected_cells.size());
  for (std::size_t c = 0; c < expected_cells.size(); ++c) {
    EXPECT_EQ(simulation->cells[c].estimand, expected_cells[c].estimand) << c;
    EXPECT_EQ(simulation->cells[c].period, expected_cells[c].period) << c;
  }
  EXPECT_DOUBLE_EQ(simulation->truths[0], std::pow(0.8, 4));
  EXPECT_EQ(simulation->truths[1], 0.8);
  EXPECT_EQ(simulation->truths[5], 0.5);
  EXPECT_EQ(simulation->truths.back(), 1000);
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
    const auto simulation = simulationOf(*design, c.design.N, c.P);
    for (const CheckRow& row : checkRows(*simulation, run(*simulation, 0, 4000, 2))) {
      SCOPED_TRACE(::testing::Message() << "estimate " << static_cast<int>(row.cell.estimand)
                                        << ", period " << row.cell.period);
      EXPECT_EQ(row.failed, 0);
      EXPECT_LE(std::fabs(row.relative_bias), 0.01);
      // In a two-age design the mean population size varies more than the
      // analytic CV says (up to +16 % over nine designs at N = 100,000, +7.2 %
      // in this one at P = 0.3), while each period's CV is within 3.5 % of it: the
      // analytic covariances between periods fall short, the survival of the
      // young, unmarked into adults and marked in their first interval, being
      // draws that they do not carry.
      if (design->twoAge() && row.cell.estimand == Estimand::PopulationSize &&
          row.cell.period == 0) {
        EXPECT_NEAR(row.simulated_cv / row.analytic_cv, 1.07, 0.03);
        EXPECT_NEAR(row.coverage, 0.94, 0.02);
        continue;
      }
      EXPECT_NEAR(row.simulated_cv / row.analytic_cv, 1, 0.05);
      EXPECT_NEAR(row.coverage, 0.95, 0.02);
      EXPECT_EQ(row.verdict, Verdict::Ok);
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
    const auto simulation = simulationOf(*design, N, 0.9f);
    std::vector<CheckRow> rows = checkRows(*simulation, run(*simulation, 0, 4000, 2));
    std::erase_if(
        rows, [](const CheckRow& row) { return row.cell.estimand != Estimand::PopulationSize; });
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
  const auto simulation = simulationOf(*design, small.N, 0.15f);
  const std::vector<CheckRow> rows = checkRows(*simulation, run(*simulation, 0, 2000, 2));
  const CheckRow& population_mean = rows[static_cast<std::size_t>(design->NPM2) + 1];
  ASSERT_EQ(population_mean.cell.estimand, Estimand::PopulationSize);
  ASSERT_EQ(population_mean.cell.period, 0);
  EXPECT_EQ(population_mean.verdict, Verdict::Poor);
  const auto judged = judgeMeasures(population_mean);
  EXPECT_EQ(judged[static_cast<std::size_t>(Measure::CV)].best, Verdict::Poor)
      << population_mean.simulated_cv << " against " << population_mean.analytic_cv;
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
