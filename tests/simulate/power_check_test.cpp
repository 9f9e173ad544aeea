#include "simulate/power_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "../model/block_fixture.h"

namespace {

constexpr std::uint64_t kSeed = 20261216;

PowerQuestion bothTrends(double survival_change, double survival_sd, double population_change,
                         double population_sd) {
  PowerQuestion question;
  question.effects[indexOf(Trend::Survival)] = {true, survival_change, survival_sd};
  question.effects[indexOf(Trend::Population)] = {true, population_change, population_sd};
  return question;
}

std::vector<PowerCheckRow> check(const Design& design, float N, float P,
                                 const PowerQuestion& question, std::int64_t replicates,
                                 int threads = 2) {
  EXPECT_EQ(powerStudyProblem(design, N, P, question), "");
  Unwatched unwatched;
  std::vector<PowerCheckRow> rows;
  EXPECT_TRUE(checkPower(design, N, P, question, kSeed, replicates, threads, unwatched, rows));
  return rows;
}

// Every value of two rows, bit for bit.
bool sameRows(const std::vector<PowerCheckRow>& a, const std::vector<PowerCheckRow>& b) {
  if (a.size() != b.size()) return false;
  const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
  for (std::size_t k = 0; k < a.size(); ++k) {
    const PowerCheckRow &x = a[k], &y = b[k];
    const double PowerCheckRow::*values[] = {
        &PowerCheckRow::change,          &PowerCheckRow::process_sd,
        &PowerCheckRow::alpha,           &PowerCheckRow::analytic_power,
        &PowerCheckRow::simulated_power, &PowerCheckRow::simulated_power_se,
        &PowerCheckRow::type_i_error,    &PowerCheckRow::type_i_error_se,
        &PowerCheckRow::failed,          &PowerCheckRow::replicates};
    for (const auto value : values) {
      if (bits(x.*value) != bits(y.*value)) return false;
    }
    if (x.trend != y.trend || x.verdict != y.verdict) return false;
  }
  return true;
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

// In large studies the test on each replicate's own estimates behaves as
// the analytic power says: the simulated power lies within 3 Monte Carlo
// standard errors of the analytic, the type I error within 3 of alpha, for
// both trends, without and with process variation. Without process
// variation the estimates under a trend vary a little more (a decline) or
// less (a rise) than those of the block's expected data, which the
// analytic power takes, by a share that grows with the change: in a
// one-age study of N = 5000 a survival decline of 6 % has a simulated
// power 0.017 below the analytic (16,000 replicates). The study here is
// large enough that the changes it can detect are small.
TEST(PowerCheck, LargeStudiesMatchTheAnalyticPower) {
  const struct {
    const char* name;
    TestDesign design;
    PowerQuestion question;
  } cases[] = {
      {"one-age, no process variation",
       {10, 1, 0.6, 0.5, 0, 0, 1, 50000},
       bothTrends(-0.02, 0, -0.005, 0)},
      {"two-age, process variation",
       {12, 1, 0.6, 0.5, 0.2, 0.4, 1, 5000},
       bothTrends(-0.15, 0.04, -0.03, 0.08)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto design = designOf(c.design);
    const std::vector<PowerCheckRow> rows = check(*design, c.design.N, 0.5f, c.question, 3000);
    ASSERT_EQ(rows.size(), 2u);
    for (const PowerCheckRow& row : rows) {
      SCOPED_TRACE(namesOf(row.trend).key);
      EXPECT_EQ(row.replicates, 3000);
      EXPECT_EQ(row.failed, 0);
      EXPECT_GT(row.analytic_power, 0.5);
      EXPECT_LT(row.analytic_power, 0.95);
      EXPECT_LE(std::fabs(row.simulated_power - row.analytic_power), 3 * row.simulated_power_se)
          << row.simulated_power << " against " << row.analytic_power;
      EXPECT_LE(std::fabs(row.type_i_error - 0.05), 3 * row.type_i_error_se) << row.type_i_error;
    }
  }
}

// A small study: many replicates cannot be tested, and those that can
// reject a true no trend far more often than alpha; the rows say so.
TEST(PowerCheck, SmallStudyIsFlagged) {
  const TestDesign small{6, 1, 0.7, 0.4, 0, 0, 1, 60};
  const auto design = designOf(small);
  for (const PowerCheckRow& row :
       check(*design, small.N, 0.15f, bothTrends(-0.3, 0, -0.1, 0), 1000)) {
    SCOPED_TRACE(namesOf(row.trend).key);
    EXPECT_EQ(row.verdict, Verdict::Poor);
    const auto judged = judgePowerMeasures(row);
    EXPECT_EQ(judged[static_cast<std::size_t>(PowerMeasure::Failed)].best, Verdict::Poor);
    EXPECT_NE(judged[static_cast<std::size_t>(PowerMeasure::TypeIError)].worst, Verdict::Ok)
        << row.type_i_error;
    EXPECT_TRUE(powerVerdictReasons(row).starts_with("failed ")) << powerVerdictReasons(row);
  }
}

// The same rows whatever the threads; another seed gives other numbers.
TEST(PowerCheck, SameRowsOnAnyThreads) {
  const TestDesign d{7, 1, 0.7, 0.5, 0.3, 0.5, 1, 300};
  const auto design = designOf(d);
  const PowerQuestion question = bothTrends(-0.2, 0.05, -0.05, 0.1);
  const std::vector<PowerCheckRow> one = check(*design, d.N, 0.4f, question, 1000, 1);
  EXPECT_TRUE(sameRows(one, check(*design, d.N, 0.4f, question, 1000, 2)));
  EXPECT_TRUE(sameRows(one, check(*design, d.N, 0.4f, question, 1000, 5)));
  Unwatched unwatched;
  std::vector<PowerCheckRow> other;
  ASSERT_TRUE(checkPower(*design, d.N, 0.4f, question, kSeed + 1, 1000, 2, unwatched, other));
  EXPECT_FALSE(sameRows(one, other));
}

// Known answers: a short run of a small two-age study, some of whose
// replicates cannot be tested, under each trend with process variation,
// one-sided; and of the survival trend alone (its replicates the same
// whether the population trend is asked about or not). A change here is a
// change of every simulated power.
TEST(PowerCheck, KnownAnswers) {
  const TestDesign d{7, 1, 0.7, 0.4, 0.3, 0.5, 1, 60};
  const auto design = designOf(d);
  PowerQuestion question = bothTrends(-0.2, 0.05, -0.05, 0.1);
  question.test = {0.1, true};
  const std::vector<PowerCheckRow> rows = check(*design, d.N, 0.2f, question, 300);
  const struct {
    Trend trend;
    double analytic, rejected, rejected_without_trend, failed;
  } expected[] = {
      {Trend::Survival, 0x1.b59d7b42fbf7ap-3, 67, 37, 29},
      {Trend::Population, 0x1.71830719ce31p-3, 49, 27, 26},
  };
  ASSERT_EQ(rows.size(), 2u);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const PowerCheckRow& row = rows[k];
    SCOPED_TRACE(namesOf(row.trend).key);
    EXPECT_EQ(row.trend, expected[k].trend);
    EXPECT_EQ(row.change, question.effects[k].change);
    EXPECT_EQ(row.process_sd, question.effects[k].process_sd);
    EXPECT_EQ(row.alpha, 0.1);
    EXPECT_EQ(row.analytic_power, expected[k].analytic);
    EXPECT_EQ(row.simulated_power, expected[k].rejected / 300);
    EXPECT_EQ(row.simulated_power_se,
              std::sqrt(row.simulated_power * (1 - row.simulated_power) / 300));
    EXPECT_EQ(row.type_i_error, expected[k].rejected_without_trend / 300);
    EXPECT_EQ(row.failed, expected[k].failed / 600);
    EXPECT_EQ(row.replicates, 300);
  }
  question.effects[indexOf(Trend::Population)].asked = false;
  const std::vector<PowerCheckRow> survival = check(*design, d.N, 0.2f, question, 300);
  ASSERT_EQ(survival.size(), 1u);
  EXPECT_TRUE(sameRows(survival, {rows[0]}));
}

// A run cancelled before it starts, or while it runs, reports so.
TEST(PowerCheck, CancelStopsTheRun) {
  const TestDesign d{7, 1, 0.7, 0.5, 0.3, 0.5, 1, 300};
  const auto design = designOf(d);
  const PowerQuestion question = bothTrends(-0.2, 0, -0.05, 0);
  std::vector<PowerCheckRow> rows;
  CancelAt at_once(0);
  EXPECT_FALSE(checkPower(*design, d.N, 0.4f, question, 1, 100000, 2, at_once, rows));
  CancelAt second(2);
  EXPECT_FALSE(checkPower(*design, d.N, 0.4f, question, 1, 100000, 2, second, rows));
  EXPECT_EQ(second.calls, 2);
}

// The verdict of a row's measures, each by its interval of +- 2 standard
// errors, and the words of its why.
TEST(PowerCheck, VerdictsAndWhy) {
  const struct {
    double analytic, simulated, simulated_se, type_i, type_i_se, failed;
    Verdict verdict;
    const char* why;
  } cases[] = {
      {0.80, 0.81, 0.005, 0.05, 0.002, 0, Verdict::Ok, ""},
      {0.80, 0.73, 0.005, 0.05, 0.002, 0, Verdict::Caution, "power -0.070"},
      {0.80, 0.92, 0.005, 0.05, 0.002, 0, Verdict::Poor, "power +0.120"},
      {0.80, 0.80, 0.005, 0.065, 0.002, 0, Verdict::Caution, "type I error 0.065"},
      {0.80, 0.80, 0.005, 0.081, 0.002, 0, Verdict::Poor, "type I error 0.081"},
      {0.80, 0.80, 0.005, 0.05, 0.002, 0.023, Verdict::Caution, "failed 2.3%"},
      {0.80, 0.80, 0.005, 0.054, 0.005, 0, Verdict::Unsure,
       "type I error 0.054 unsure (about 7000 replicates would settle it)"},
      // A type I error certainly poor decides, whatever the power's interval.
      {0.80, 0.758, 0.01, 0.09, 0.002, 0, Verdict::Poor,
       "power -0.042 unsure (about 16000 replicates would settle it); type I error 0.090"},
      {NAN, 0.80, 0.005, 0.05, 0.002, 0, Verdict::Poor, "power NA"},
  };
  for (const auto& c : cases) {
    PowerCheckRow row;
    row.alpha = 0.05;
    row.analytic_power = c.analytic;
    row.simulated_power = c.simulated;
    row.simulated_power_se = c.simulated_se;
    row.type_i_error = c.type_i;
    row.type_i_error_se = c.type_i_se;
    row.failed = c.failed;
    row.replicates = 2500;
    row.verdict = verdictOfMeasures(judgePowerMeasures(row));
    EXPECT_EQ(row.verdict, c.verdict) << c.why;
    EXPECT_EQ(powerVerdictReasons(row), c.why);
  }
}

// A trend whose own values need negative recruits: no population, and why.
TEST(PowerCheck, NoPopulation) {
  const TestDesign d{8, 1, 0.8, 0.5, 0.3, 0.5, 1, 300};
  const auto design = designOf(d);
  PowerQuestion question = bothTrends(0.1, 0, -0.2, 0);
  const std::vector<PowerCheckRow> rows = check(*design, d.N, 0.4f, question, 50);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].verdict, Verdict::NoPopulation);
  EXPECT_EQ(powerVerdictReasons(rows[0]),
            "no population of constant size N: the young that survive exceed the adults that die");
  EXPECT_EQ(rows[1].verdict, Verdict::NoPopulation);
  EXPECT_EQ(powerVerdictReasons(rows[1]),
            "no population on the trend: the animals that survive exceed the next period's "
            "population");
}

TEST(PowerCheck, Problems) {
  const auto design = designOf(kExample);
  PowerQuestion question = bothTrends(-0.1, 0, -0.05, 0);
  EXPECT_EQ(powerStudyProblem(*design, 1000, 0.5f, question), "");
  EXPECT_EQ(powerStudyProblem(*design, 1000, 0.5f, PowerQuestion{}), "");
  for (const double alpha : {0.0, 1.0, std::nan("")}) {
    question.test.alpha = alpha;
    EXPECT_EQ(powerStudyProblem(*design, 1000, 0.5f, question),
              "the level alpha of the test must lie above 0 and below 1");
  }
  question.test.alpha = 0.05;
  question.effects[indexOf(Trend::Population)].change = -1;
  EXPECT_EQ(powerStudyProblem(*design, 1000, 0.5f, question),
            "the change of a population trend must be a number above -1 to be simulated");
}
