// The power to detect trends in belrovin-plan's tables: the rows and
// columns it adds, the power target, and the designs that have no power.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "input/read_design.h"
#include "model/block.h"
#include "plan/csv.h"
#include "plan/limits.h"
#include "plan/targets.h"
#include "plan_run.h"
#include "simulate/power_check.h"

namespace {

const std::string kDesign = "10 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 0\n";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

double powerAt(const std::string& input, float N, float P, Trend trend,
               const PowerQuestion& question) {
  std::istringstream in(input);
  const auto design = readDesign(in);
  auto block = std::make_unique<Block>();
  EXPECT_TRUE(runBlock(*design, static_cast<double>(N), P, *block));
  return blockPower(*design, *block, trend, question).power;
}

}  // namespace

// Each block's rows are the table without --power, then a row for each
// trend asked about, in the order survival, population, whatever the
// order of the list, holding the power of the block's estimates.
TEST(PlanPower, TidyRowsFollowEachBlocksRows) {
  const std::vector<std::string> plain = lines(runPlanWith({}, kDesign).out);
  const Outcome r = runPlanWith({"--power", "population=-0.03,survival=-0.1", "--process-sd",
                                 "0.02", "--alpha", "0.1", "--one-sided"},
                                kDesign);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  PowerQuestion question;
  question.effects[indexOf(Trend::Survival)] = {true, -0.1, 0.02};
  question.effects[indexOf(Trend::Population)] = {true, -0.03, 0};
  question.test = {0.1, true};
  const std::vector<std::string> rows = lines(r.out);
  std::size_t at = 0, blocks = 0;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    ASSERT_LT(at, rows.size());
    EXPECT_EQ(rows[at++], plain[i]);
    const bool last_of_block =
        i > 0 && (i + 1 == plain.size() || plain[i + 1].substr(0, plain[i + 1].find(",expected")) !=
                                               plain[i].substr(0, plain[i].find(",expected")));
    if (!last_of_block || plain[i].find("expected_marked") == std::string::npos) continue;
    ++blocks;
    const std::string N_P = plain[i].substr(0, plain[i].find(",expected"));
    const float N = std::stof(N_P), P = std::stof(N_P.substr(N_P.find(',') + 1));
    const std::string min_MJ = plain[i].substr(plain[i].rfind(','));
    for (Trend trend : kTrends) {
      ASSERT_LT(at, rows.size());
      EXPECT_EQ(rows[at++], N_P + "," + std::string(namesOf(trend).table) + ",trend," +
                                std::string(csvText(powerAt(kDesign, N, P, trend, question))) +
                                min_MJ);
    }
  }
  EXPECT_EQ(blocks, 8u);  // P = 0.3 .. 0.6 by the grid rule, for each N
  EXPECT_EQ(at, rows.size());
}

// The power target: the first P of the scan at which every trend asked
// about has the power wanted, with the CV targets where given.
TEST(PlanPower, TargetIsTheFirstPWithThePower) {
  const Outcome r = runPlanWith(
      {"--power", "survival=-0.2,population=-0.05", "--target", "power=0.8,N=0.05"}, kDesign);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> rows = lines(r.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0],
            "N,P,adults_caught,reached,population_size,power_survival_trend,"
            "power_population_trend");
  PowerQuestion question;
  question.effects[indexOf(Trend::Survival)] = {true, -0.2, 0};
  question.effects[indexOf(Trend::Population)] = {true, -0.05, 0};
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const float N = std::stof(rows[i]);
    const std::string after_N = rows[i].substr(rows[i].find(',') + 1);
    const float P = std::stof(after_N);
    const int k = static_cast<int>(std::lround(static_cast<double>(P) * kScanSteps));
    ASSERT_GT(k, 1);
    EXPECT_EQ(P, scanProbability(k));
    EXPECT_NE(rows[i].find(",TRUE,"), std::string::npos);
    for (Trend trend : kTrends) {
      EXPECT_GE(powerAt(kDesign, N, P, trend, question), 0.8);
      EXPECT_NE(rows[i].find(std::string(csvText(powerAt(kDesign, N, P, trend, question)))),
                std::string::npos);
    }
    // The step before misses a target.
    const float before = scanProbability(k - 1);
    std::istringstream in(kDesign);
    const auto design = readDesign(in);
    auto block = std::make_unique<Block>();
    ASSERT_TRUE(runBlock(*design, static_cast<double>(N), before, *block));
    Targets targets;
    targets.named[indexOf(Estimand::PopulationSize)] = true;
    targets.limit[indexOf(Estimand::PopulationSize)] = 0.05;
    targets.power = 0.8;
    EXPECT_FALSE(meetsTargets(*design, *block, targets, question));
  }
}

// A trend the design cannot show: the power is NA, with a note saying why;
// a survival trend beyond 1 is refused.
TEST(PlanPower, WithoutPower) {
  const Outcome three =
      runPlanWith({"--power", "survival=-0.1"}, "3 1 .8 .5 .5 .5 1 500 500 100 .5 .5 .1 0 0\n");
  EXPECT_EQ(three.status, 0) << three.err;
  EXPECT_NE(three.out.find("500,0.5,power_survival_trend,trend,NA,"), std::string::npos)
      << three.out;
  EXPECT_EQ(three.err,
            "belrovin-plan: note: power_survival_trend is NA at N = 500, P = 0.5: a trend needs "
            "two interval survivals or more\n");
  const Outcome many =
      runPlanWith({"--power", "population=-0.1"}, "3 1 .8 .5 .5 .5 1 500 1000 500 .3 .5 .1 0 0\n");
  EXPECT_EQ(many.status, 0);
  EXPECT_EQ(many.err,
            std::string("belrovin-plan: note: power_population_trend is NA at N = 500, P = 0.3: a "
                        "trend needs two population sizes or more (and at 7 more blocks)\n"))
      << many.err;
  const Outcome above = runPlanWith({"--power", "survival=0.3"}, kDesign);
  EXPECT_EQ(above.status, 2);
  EXPECT_EQ(above.out, "");
  EXPECT_NE(above.err.find("--power survival=0.3: the last interval's survival would be FI * (1 "
                           "+ R) = 1.04, above 1"),
            std::string::npos)
      << above.err;
}

// With --simulate, the power check of each block: a row per trend asked
// about, whose analytic power is the tidy table's, the same on any number
// of threads.
TEST(PlanPower, SimulationChecksEachBlocksPower) {
  const std::vector<std::string> arguments = {"--power", "survival=-0.2,population=-0.05",
                                              "--process-sd", "0.02"};
  std::vector<std::string> simulated = arguments;
  for (const char* word : {"--simulate", "100", "--seed", "7", "--threads", "1"}) {
    simulated.push_back(word);
  }
  const Outcome one = runPlanWith(simulated, kDesign);
  ASSERT_EQ(one.status, 0) << one.err;
  simulated.back() = "3";
  EXPECT_EQ(runPlanWith(simulated, kDesign).out, one.out);
  const std::vector<std::string> rows = lines(one.out);
  ASSERT_EQ(rows[0],
            "N,P,effect,change,process_sd,alpha,analytic_power,simulated_power,simulated_power_se,"
            "type_i_error,type_i_error_se,failed,verdict,why");
  const std::vector<std::string> tidy = lines(runPlanWith(arguments, kDesign).out);
  std::vector<std::string> expected;
  for (const std::string& row : tidy) {
    if (row.find(",trend,") == std::string::npos) continue;
    // N,P,effect,trend,value,min_MJ: N,P,effect and the power.
    const std::size_t effect_end = row.find(",trend,");
    const std::string value = row.substr(effect_end + 7, row.rfind(',') - effect_end - 7);
    const bool survival = row.find("survival") != std::string::npos;
    expected.push_back(row.substr(0, effect_end) + (survival ? ",-0.2,0.02," : ",-0.05,0,") +
                       "0.05," + value);
  }
  ASSERT_EQ(rows.size(), expected.size() + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rows[i + 1].substr(0, expected[i].size() + 1), expected[i] + ",") << rows[i + 1];
  }
}

TEST(PlanPower, SimulationRefusesATrendItCannotDraw) {
  const Outcome r = runPlanWith({"--power", "survival=-0.1", "--simulate", "10"},
                                "10 1 1 .5 .5 .5 1 500 500 100 .5 .5 .1 0 0\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "belrovin-plan: cannot simulate the trends of the block N = 500, P = 0.5: survival on "
            "the trend must lie above 0 and below 1 to be simulated: interval 1 has 1.000\n");
}

// A power target in simulation: the answer is the first step whose
// simulated power reaches the target (the step before it does not), with
// the simulated power of the answer in its columns, on any threads.
TEST(PlanPower, TargetInSimulationIsTheFirstStepWithThePower) {
  const std::string design = "8 1 .8 .5 0 .5 1 400 400 100 .3 .3 .1 0 0\n";
  std::vector<std::string> arguments = {
      "--power", "population=-0.05", "--target", "power=0.7", "--simulate",
      "200",     "--threads",        "1"};
  const Outcome one = runPlanWith(arguments, design);
  ASSERT_EQ(one.status, 0) << one.err;
  arguments.back() = "3";
  EXPECT_EQ(runPlanWith(arguments, design).out, one.out);
  const std::vector<std::string> rows = lines(one.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0],
            "N,P,adults_caught,reached,power_population_trend,simulated_P,simulated_adults_caught,"
            "simulated_reached,simulated_power_population_trend,"
            "simulated_power_population_trend_se,target_met,verdict,why");
  std::vector<std::string> cells;
  std::istringstream row(rows[1]);
  for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
  ASSERT_EQ(cells[7], "TRUE") << rows[1];
  const float P = std::stof(cells[5]);
  const int k = static_cast<int>(std::lround(static_cast<double>(P) * kScanSteps));
  std::istringstream in(design);
  const auto read = readDesign(in);
  PowerQuestion question;
  question.effects[indexOf(Trend::Population)] = {true, -0.05, 0};
  const auto simulatedPower = [&](int step) {
    std::vector<PowerCheckRow> power_rows;
    Unwatched unwatched;
    EXPECT_TRUE(checkPower(*read, 400, scanProbability(step), question, kDefaultSeed, 200, 1,
                           unwatched, power_rows));
    return power_rows.at(0).simulated_power;
  };
  EXPECT_EQ(cells[8], std::string(csvText(simulatedPower(k))));
  EXPECT_GE(simulatedPower(k), 0.7);
  EXPECT_LT(simulatedPower(k - 1), 0.7);
}
