// The simulation check from the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "plan/simulated_target.h"
#include "plan_run.h"

namespace {

// A small one-age study and a two-age study with recruits, two P each.
const std::string kSmall = "6 1 .7 .4 0 0 1 60 60 60 .15 .3 .05 0 0\n";
const std::string kTwoAge = "8 2 .8 .5 .3 .5 1 500 1000 500 .25 .5 .25 1 0\n";

std::size_t lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

TEST(PlanSimulate, TableOfEveryBlockIndependentOfThreads) {
  const Outcome one = runPlanWith({"--simulate", "600", "--seed", "5", "--threads", "1"}, kTwoAge);
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.err, "");
  EXPECT_EQ(one.out.rfind("N,P,estimate,period,analytic_cv,simulated_cv,simulated_cv_se,"
                          "relative_bias,relative_rmse,coverage,failed,verdict,why\n",
                          0),
            0u);
  // Pages 500 and 1000, blocks 0.25, 0.5 and 0.75; for each the adult mean
  // and 6 intervals, the young mean and the 3 intervals that follow a
  // capture period (the others release no young), the population mean and 6
  // periods.
  EXPECT_EQ(lines(one.out), 1 + 2 * 3 * (7 + 4 + 7));
  // MEAN = 1: the adult row of the whole study is the product of the intervals.
  EXPECT_NE(one.out.find("\n500,0.25,adult_survival,product,"), std::string::npos);
  EXPECT_NE(one.out.find("\n500,0.25,young_survival,mean,"), std::string::npos);
  EXPECT_EQ(runPlanWith({"--simulate", "600", "--seed", "5", "--threads", "2"}, kTwoAge).out,
            one.out);
  EXPECT_NE(runPlanWith({"--simulate", "600", "--seed", "6"}, kTwoAge).out, one.out);
}

TEST(PlanSimulate, SmallStudyGetsPoorVerdictsWithReasons) {
  const Outcome r = runPlanWith({"--simulate", "1000"}, kSmall);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream rows(r.out);
  std::string row;
  std::getline(rows, row);
  int poor = 0;
  while (std::getline(rows, row)) {
    if (row.find(",poor,") == std::string::npos) continue;
    ++poor;
    EXPECT_NE(row.back(), ',') << "a poor row says why: " << row;
  }
  EXPECT_GT(poor, 0);
}

// The target question answered in simulation: the row of each N holds the
// analytic answer as --target alone gives it, then the answer in
// simulation, with the simulated CVs there.
TEST(PlanSimulate, TargetsAreFoundInSimulation) {
  // A six-year resighting study of a colony: the analytic answer is far too
  // optimistic at every N; a large study, where the two answers agree.
  const struct {
    std::string input, targets;
    int most_steps_apart;  // -1: the answer in simulation is the larger
  } cases[] = {
      {"6 1 .8 .5 .35 .5 1 200 600 400 .01 .1 .01 0 0\n", "PHI=0.1,N=0.2", -1},
      {"8 1 .8 .5 .3 .5 1 5000 10000 5000 .01 .1 .01 0 0\n", "PHI=0.02,N=0.03", 3},
  };
  for (const auto& c : cases) {
    const Outcome analytic = runPlanWith({"--target", c.targets}, c.input);
    const Outcome r = runPlanWith({"--target", c.targets, "--simulate", "2000"}, c.input);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream answers(analytic.out), rows(r.out);
    std::string answer, row;
    std::getline(answers, answer);
    std::getline(rows, row);
    EXPECT_EQ(row, answer +
                       ",simulated_P,simulated_adults_caught,simulated_reached,"
                       "simulated_adult_survival,simulated_adult_survival_se,"
                       "simulated_population_size,simulated_population_size_se,"
                       "target_met,verdict,why");
    while (std::getline(answers, answer)) {
      ASSERT_TRUE(std::getline(rows, row)) << c.input;
      ASSERT_EQ(row.rfind(answer + ",", 0), 0u) << row;
      std::vector<std::string> fields;
      std::istringstream cells(row);
      for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
      ASSERT_GE(fields.size(), 15u) << row;
      const double P = std::stod(fields[1]), simulated_P = std::stod(fields[6]);
      EXPECT_EQ(fields[8], "TRUE") << row;
      EXPECT_LE(std::stod(fields[9]), 0.1 * (c.most_steps_apart < 0 ? 1 : 0.2)) << row;
      EXPECT_LE(std::stod(fields[11]), c.most_steps_apart < 0 ? 0.2 : 0.03) << row;
      EXPECT_NE(fields[13], "no") << row;
      if (c.most_steps_apart < 0) {
        EXPECT_GT(simulated_P, 1.5 * P) << row;
      } else {
        EXPECT_LE(std::fabs(simulated_P - P), c.most_steps_apart * 0.001 + 1e-6) << row;
      }
    }
    EXPECT_FALSE(std::getline(rows, row)) << row;
  }
}

// At a terminal the search shows the N under way (at most five times a
// second), and its line ends with the run; a watch is told replicates done
// that never go back, of the most that the searches may take.
TEST(PlanSimulate, TargetSearchShowsItsProgress) {
  class Recorder final : public Progress {
   public:
    bool cancelled() const override { return false; }
    void advanced(std::int64_t done, std::int64_t total) override {
      EXPECT_GE(done, last) << total;
      EXPECT_LE(done, total);
      EXPECT_EQ(total, 2 * kMostSearchSteps * 300);
      last = done;
    }
    std::int64_t last = 0;
  } recorder;
  PlanEnvironment terminal;
  terminal.progress = true;
  terminal.watch = &recorder;
  const Outcome r = runPlanWith({"--target", "N=0.2", "--simulate", "300", "--threads", "1"},
                                "6 1 .8 .5 .35 .5 1 200 600 400 .01 .1 .01 0 0\n", terminal);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      r.err.rfind("\rbelrovin-plan: searching in simulation, N = 200 (1 of 2), at most about ", 0),
      0u)
      << r.err;
  EXPECT_EQ(r.err.substr(r.err.size() - 11), " s left   \n") << r.err;
  EXPECT_GT(recorder.last, 0);
}

// The answers depend on the seed and the replicates, never on the threads.
TEST(PlanSimulate, TargetsInSimulationWhateverTheThreads) {
  const std::string input = "6 1 .8 .5 .35 .5 1 200 600 400 .01 .1 .01 0 0\n";
  const auto run = [&](const char* threads) {
    return runPlanWith(
        {"--target", "N=0.2", "--simulate", "700", "--seed", "9", "--threads", threads}, input);
  };
  const Outcome one = run("1");
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(run("2").out, one.out);
  EXPECT_EQ(run("5").out, one.out);
}

// Replicate r of every P of one N draws the same numbers, and a block
// simulated alone gives the rows it has inside a grid.
TEST(PlanSimulate, ABlockAloneAsInTheGrid) {
  const Outcome grid = runPlanWith({"--simulate", "200"}, kTwoAge);
  const Outcome alone =
      runPlanWith({"--simulate", "200"}, "8 2 .8 .5 .3 .5 1 1000 1000 500 .5 .5 .25 1 0\n");
  ASSERT_EQ(alone.status, 0) << alone.err;
  const std::string rows = alone.out.substr(alone.out.find('\n') + 1);
  EXPECT_NE(grid.out.find(rows), std::string::npos);
}

TEST(PlanSimulate, WhatCannotBeSimulatedIsBadInput) {
  struct Case {
    std::string input;
    std::string message;
  };
  const Case cases[] = {
      {"6 1 .8 .5 0 0 1 100 100 100 .5 .5 .1 0 0\n3\n12 5\n15\n30 36 40\n0 0\n0\n0 0 0\n",
       "belrovin-plan: --simulate: previously collected data cannot be simulated; give the "
       "parameter line alone\n"},
  };
  for (const Case& c : cases) {
    const Outcome r = runPlanWith({"--simulate", "10"}, c.input);
    EXPECT_EQ(r.status, 2) << c.input;
    EXPECT_EQ(r.err, c.message);
  }
}

// A block that cannot be simulated, or whose expected data fail the model
// check, stops the run before the first replicate of any block: nothing is
// written, and at a terminal no progress shown.
TEST(PlanSimulate, EveryBlockIsCheckedBeforeTheFirstReplicate) {
  struct Case {
    std::string input;
    int status;
    std::string message;  // the start of the one line on standard error
  };
  const Case cases[] = {
      // The second N is beyond what a simulated study holds.
      {"6 1 .8 .5 0 0 1 5e11 2e12 1e12 .5 .5 .1 0 0\n", 2,
       "belrovin-plan: cannot simulate the block N = 1.5e+12, P = 0.5: "},
      // P = 0.3 and 0.4 pass the model check, 0.5 fails it.
      {"6 0 .8 .5 1 .5 1 100 100 100 .3 .9 .1 0 0\n", 1,
       "belrovin-plan: STOP *** col>rel **: at N = 100, P = 0.5 "},
  };
  PlanEnvironment terminal;
  terminal.progress = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Outcome r = runPlanWith({"--simulate", "1000", "--threads", "1"}, c.input, terminal);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// At a terminal, a diagnostic that ends a simulation follows the progress
// line on a line of its own.
TEST(PlanSimulate, ProgressLineEndsBeforeTheDiagnostic) {
  const std::vector<std::string> arguments = {"--simulate", "300", "--threads", "1"};
  const Outcome whole = runPlanWith(arguments, kSmall);
  ASSERT_EQ(whole.status, 0) << whole.err;
  // Standard output fails in the rows of the first block.
  TestOutput output;
  output.room = whole.out.find('\n') + 10;
  PlanEnvironment terminal;
  terminal.progress = true;
  const Outcome r = runPlanWith(arguments, kSmall, terminal, &output);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err.rfind("\rbelrovin-plan: simulating, ", 0), 0u) << r.err;
  const std::string ending = " s left   \nbelrovin-plan: cannot write standard output\n";
  ASSERT_GE(r.err.size(), ending.size());
  EXPECT_EQ(r.err.substr(r.err.size() - ending.size()), ending) << r.err;
}

TEST(PlanSimulate, ModelCheckEndsTheRunAsInTheTable) {
  const std::string input = "5 0 1 .5 1 1 1 100 100 100 .9 .9 .1 0 0\n";
  const Outcome table = runPlanWith({}, input);
  const Outcome r = runPlanWith({"--simulate", "10"}, input);
  EXPECT_EQ(r.status, table.status);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, table.err);
}

TEST(PlanSimulate, StudiesTooShortForAnIntervalEnd) {
  // NPER 1 and 2 with the product of MEAN = 1: no interval to multiply.
  for (const char* input :
       {"1 1 .7 .4 0 0 1 60 60 60 .15 .15 .1 1 0\n", "2 1 .7 .4 0 0 1 60 60 60 .15 .15 .1 1 0\n"}) {
    const Outcome r = runPlanWith({"--simulate", "4", "--threads", "1"}, input);
    EXPECT_EQ(r.status, 0) << input << r.err;
  }
}

// A design that needs negative recruits: every row says so.
TEST(PlanSimulate, NegativeRecruitsMarkEveryRow) {
  const Outcome r =
      runPlanWith({"--simulate", "50"}, "5 1 .8 .5 .5 .5 1 1000 1000 100 .5 .5 .1 0 0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(lines(r.out), 1 + 3 * 4);  // one block: the means and 3 intervals or periods each
  std::istringstream rows(r.out);
  std::string row;
  std::getline(rows, row);
  while (std::getline(rows, row)) {
    EXPECT_NE(row.find(",no_population,no population of constant size N"), std::string::npos)
        << row;
  }
}
