// The expected cost in belrovin-plan's tables: a row of each block, a column
// of the target table, from the block the row stands for.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "input/read_design.h"
#include "model/block.h"
#include "model/cost.h"
#include "plan/cost_list.h"
#include "plan/csv.h"
#include "plan_run.h"

namespace {

const std::string kDesign = "10 2 .9 .6 .2 .5 1 300 600 300 .2 .4 .2 0 0\n";
// The same rate list goes to --cost in the runs and to parseCostRates in costText, so the
// program's cost and the expected cost come from identical rates.
const std::string kRates =
    "fixed=5000,capture_period=2000,resight_period=800,mark=12,sighting=1.5,effort=40,"
    "pilot=0.3@10";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

// Recomputes one block's cost apart from the program. It reads kDesign again, runs the block at
// the N and P read back from a table row, and formats the cost with csvText, giving the exact text
// the value cell should hold. std::get throws if parseCostRates returns its other alternative,
// which ends the test.
std::string costText(float N, float P) {
  std::istringstream in(kDesign);
  const auto design = readDesign(in);
  auto block = std::make_unique<Block>();
  EXPECT_TRUE(runBlock(*design, static_cast<double>(N), P, *block));
  const CostRates rates = std::get<CostRates>(parseCostRates(kRates));
  return std::string(csvText(blockCost(*design, *block, rates)));
}

}  // namespace

// Each block ends with its expected cost, after the trends' powers.
TEST(PlanCost, TidyRowOfEachBlock) {
  const Outcome r = runPlanWith({"--cost", kRates, "--power", "survival=-0.1"}, kDesign);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> rows = lines(r.out);
  std::size_t costs = 0, blocks = 0;
  // Starting at 1 skips the header and keeps rows[i - 1] valid for the check on the row before.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].find(",population_size,mean,") != std::string::npos) ++blocks;
    if (rows[i].find(",expected_cost,") == std::string::npos) continue;
    ++costs;
    // A cost row must follow the survival trend's power row directly, so it is the block's last
    // row.
    EXPECT_NE(rows[i - 1].find(",power_survival_trend,trend,"), std::string::npos);
    std::istringstream row(rows[i]);
    std::string N, P, estimate, period, value;
    std::getline(row, N, ',');
    std::getline(row, P, ',');
    std::getline(row, estimate, ',');
    std::getline(row, period, ',');
    std::getline(row, value, ',');
    EXPECT_EQ(period, "study");
    // Compared as text, so a cost row passes only if the program formats the cost the same way
    // csvText does.
    EXPECT_EQ(value, costText(std::stof(N), std::stof(P))) << rows[i];
  }
  // Blocks are counted by their population-size mean rows, so this requires exactly one cost row
  // for each block.
  EXPECT_EQ(costs, blocks);
  EXPECT_GT(blocks, 1u);
}

// The target table's cost is that of the answer's block; P = 1 takes
// infinite effort, whose cost is NA.
TEST(PlanCost, TargetColumnIsTheAnswersCost) {
  const Outcome r = runPlanWith({"--cost", kRates, "--target", "N=0.1"}, kDesign);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> rows = lines(r.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "N,P,adults_caught,reached,population_size,cost");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    // P's text starts after the first comma; std::stof stops at the next comma. N is read the same
    // way from the start of the row.
    const std::string P = rows[i].substr(rows[i].find(',') + 1);
    EXPECT_EQ(rows[i].substr(rows[i].rfind(',') + 1), costText(std::stof(rows[i]), std::stof(P)));
  }
  const Outcome unreachable = runPlanWith({"--cost", kRates, "--target", "N=0.0001"}, kDesign);
  EXPECT_EQ(unreachable.status, 0);
  EXPECT_NE(unreachable.out.find("300,1,300,FALSE,"), std::string::npos) << unreachable.out;
  // The cost cell is the row's last cell, so everything from the last comma must be ",NA".
  EXPECT_EQ(lines(unreachable.out)[1].substr(lines(unreachable.out)[1].rfind(',')), ",NA");
}

TEST(PlanCost, BadListIsAUsageError) {
  const Outcome r = runPlanWith({"--cost", "fixed=5000,effort=40"}, kDesign);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("belrovin-plan: cost effort=40 needs pilot=P0@E0"), std::string::npos)
      << r.err;
}
