// The search for the capture probability that meets the targets in
// simulation, and how its answer is judged.
#include "plan/simulated_target.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

Targets targetsOf(double phi, double n) {
  Targets t;
  t.named[indexOf(Estimand::AdultSurvival)] = phi > 0;
  t.limit[indexOf(Estimand::AdultSurvival)] = phi;
  t.named[indexOf(Estimand::PopulationSize)] = n > 0;
  t.limit[indexOf(Estimand::PopulationSize)] = n;
  return t;
}

CheckRow meanRow(Estimand e, double cv, double se, double failed, Verdict verdict = Verdict::Ok) {
  CheckRow row;
  row.cell = {e, 0};
  row.simulated_cv = cv;
  row.simulated_cv_se = se;
  row.failed = failed;
  row.verdict = verdict;
  return row;
}

}  // namespace

// Where the answers turn from no to yes at one step, the search finds that
// step from any first step, within kMostSearchSteps tries, each strictly
// between the steps it has settled.
TEST(TargetSearch, FindsTheFirstStepThatMeetsFromAnyStart) {
  for (int start = 1; start <= kScanSteps; ++start) {
    for (int first_meeting = 1; first_meeting <= kScanSteps + 1; ++first_meeting) {
      TargetSearch search(start);
      int tries = 0, below = 0, above = kScanSteps + 1;
      for (int step; (step = search.next()) != 0; ++tries) {
        ASSERT_TRUE(step > below && step < above) << start << " " << first_meeting;
        const bool meets = step >= first_meeting;
        (meets ? above : below) = step;
        search.tried(meets);
      }
      ASSERT_EQ(search.found(), first_meeting <= kScanSteps ? first_meeting : 0)
          << start << " " << first_meeting;
      ASSERT_LE(tries, kMostSearchSteps) << start << " " << first_meeting;
    }
  }
}

// Answers that do not turn once (Monte Carlo noise) still end the search,
// at a step that meets the targets with the one below it not meeting them.
TEST(TargetSearch, EndsWhateverTheAnswers) {
  for (int start : {1, 37, 500, 1000}) {
    TargetSearch search(start);
    std::vector<bool> answer(kScanSteps + 2);
    int tries = 0;
    for (int step; (step = search.next()) != 0; ++tries) {
      answer[step] = step % 3 == 0 || step > 990;  // at every third step, and near the end
      search.tried(answer[step]);
    }
    EXPECT_LE(tries, kMostSearchSteps) << start;
    const int found = search.found();
    ASSERT_GT(found, 0) << start;
    EXPECT_TRUE(answer[found]) << start;
    EXPECT_TRUE(found == 1 || !answer[found - 1]) << start;
  }
}

TEST(SimulatedTarget, MeetsTargetsOnTheNamedWholeStudyRows) {
  const Targets targets = targetsOf(0.1, 0.2);
  const auto rows = [](double phi_cv, double n_cv, double n_failed, Verdict v = Verdict::Ok) {
    return std::vector<CheckRow>{
        meanRow(Estimand::AdultSurvival, phi_cv, 0.001, 0, v),
        meanRow(Estimand::YoungSurvival, 9.0, 0.1, 0.5, v),  // not named: no matter
        meanRow(Estimand::PopulationSize, n_cv, 0.001, n_failed, v),
    };
  };
  const struct {
    std::vector<CheckRow> rows;
    bool meets;
  } cases[] = {
      {rows(0.1, 0.2, 0), true},             // at the targets
      {rows(0.1001, 0.2, 0), false},         // a CV above its target
      {rows(0.05, 0.1, 0.05), true},         // 5 % failed
      {rows(0.05, 0.1, 0.0501), false},      // more than 5 % failed
      {rows(0.05, std::nan(""), 0), false},  // no CV
      {rows(0.05, 0.1, 0, Verdict::NoPopulation), false},
      {{meanRow(Estimand::AdultSurvival, 0.05, 0.001, 0)}, false},  // no population row
  };
  for (const auto& c : cases) {
    EXPECT_EQ(simulationMeetsTargets(c.rows, {}, targets), c.meets)
        << c.rows[0].simulated_cv << " " << c.rows.back().simulated_cv << " "
        << c.rows.back().failed;
  }
}

// target_met from the named rows' Monte Carlo intervals; the verdict the
// worst of the whole-study rows, and why names each row that is not ok.
TEST(SimulatedTarget, JudgesTheAnswer) {
  const Targets targets = targetsOf(0.1, 0.2);
  SimulatedTarget answer{true, 0.05f, {}, {}};
  const auto with = [&](double phi_cv, double phi_se, double n_failed, Verdict young) {
    answer.rows = {meanRow(Estimand::AdultSurvival, phi_cv, phi_se, 0),
                   meanRow(Estimand::YoungSurvival, 0.3, 0.01, 0, young),
                   meanRow(Estimand::PopulationSize, 0.15, 0.001, n_failed)};
  };
  with(0.09, 0.001, 0, Verdict::Ok);
  EXPECT_EQ(simulatedTargetMet(answer, targets), TargetMet::Yes);
  EXPECT_EQ(simulatedVerdict(answer), Verdict::Ok);
  EXPECT_EQ(simulatedWhy(answer, targets), "");
  with(0.099, 0.001, 0, Verdict::Caution);  // 0.099 + 2 * 0.001 straddles 0.1
  EXPECT_EQ(simulatedTargetMet(answer, targets), TargetMet::Unsure);
  EXPECT_EQ(simulatedVerdict(answer), Verdict::Caution);
  EXPECT_EQ(simulatedWhy(answer, targets).rfind("young_survival: ", 0), 0u);
  with(0.09, 0.001, 0.2, Verdict::Unsure);  // 20 % of the population sizes failed
  answer.rows[2].verdict = Verdict::Poor;
  EXPECT_EQ(simulatedTargetMet(answer, targets), TargetMet::No);
  EXPECT_EQ(simulatedVerdict(answer), Verdict::Poor);
  const std::string why = simulatedWhy(answer, targets);
  EXPECT_NE(why.find(" | population_size: failed 20.0%"), std::string::npos) << why;
  EXPECT_NE(why.find("(more than 5% without an estimate: the target is not met)"),
            std::string::npos)
      << why;
  EXPECT_EQ(why.find(','), std::string::npos) << why;
  // No population of constant size: the targets are not met, whatever the CVs.
  with(0.09, 0.001, 0, Verdict::Ok);
  for (CheckRow& row : answer.rows) row.verdict = Verdict::NoPopulation;
  EXPECT_EQ(simulatedTargetMet(answer, targets), TargetMet::No);
  EXPECT_EQ(simulatedVerdict(answer), Verdict::NoPopulation);
  EXPECT_EQ(simulatedWhy(answer, targets).rfind("adult_survival: no population", 0), 0u);
}
