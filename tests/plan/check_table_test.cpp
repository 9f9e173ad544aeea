// The words of the simulation check's table.
#include "plan/check_table.h"

#include <gtest/gtest.h>

#include <cmath>

// The measures of a row judged with so many replicates that their intervals
// are points, then with few, where an interval that straddles a limit makes
// the row unsure and says how many replicates would settle it.
TEST(CheckTable, VerdictsAndWhyFollowTheLimits) {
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
      // A failed share exactly on its ok limit: its interval straddles the
      // limit at any number of replicates.
      {0.01, 0.1, 0, 0, 0.95, 400, Verdict::Unsure,
       "failed 1.0% unsure (on its limit: no number of replicates would settle it)"},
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
