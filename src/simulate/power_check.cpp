#include "simulate/power_check.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

#include "model/block.h"
#include "model/estimates.h"
#include "model/precision.h"
#include "simulate/random.h"
#include "simulate/reasons.h"
#include "simulate/runner.h"
#include "simulate/trend_study.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// In the order of PowerMeasure.
constexpr MeasureText kPowerMeasureTexts[kPowerMeasures] = {
    {"failed", 1, true, false},
    {"power", 3, false, true},
    {"type I error", 3, false, false},
};

// One run of replicates: a trend asked about, or its no trend.
struct Run {
  Trend trend;
  TrendEffect effect;
  std::uint64_t stream;
};

// The runs of the trends asked about: each trend's, then its no trend's.
std::vector<Run> runsOf(const PowerQuestion& question) {
  std::vector<Run> runs;
  for (const Trend trend : kTrends) {
    const TrendEffect& effect = question.effects[indexOf(trend)];
    if (!effect.asked) continue;
    // Trend index 0 takes streams 1 and 2, index 1 takes 3 and 4. A trend's streams stay the same
    // whichever other trend is asked about.
    const std::uint64_t stream = 1 + 2 * indexOf(trend);
    runs.push_back({trend, effect, stream});
    // The no-trend run keeps the trend's process_sd and sets the change to 0.
    runs.push_back({trend, {true, 0, effect.process_sd}, stream + 1});
  }
  return runs;
}

// What every thread's replicates share: the design, the studies of the
// runs and the test.
struct PowerSimulation {
  const Design& design;
  float N;
  std::vector<Run> runs;
  // These are parallel to runs, so runs[c] and studies[c] describe the same cell c.
  std::vector<std::unique_ptr<const TrendStudy>> studies;  // of each run
  TrendTest test;
};

// A thread's replicates: each run's replicate drawn, estimated and tested,
// into the run's tally as an error of 1 where the test rejects and 0 where
// it does not; a replicate whose test cannot run adds nothing.
class PowerTallier final : public Tallier {
 public:
  // The simulation is held by reference and must outlive the tallier. Each tallier has its own
  // scratch, so threads never share buffers.
  PowerTallier(const PowerSimulation& simulation, std::uint64_t seed)
      : simulation_(simulation), seed_(seed), scratch_(std::make_unique<Scratch>()) {}

  void tally(std::int64_t replicate, std::span<CellTally> tallies) override {
    const Design& design = simulation_.design;
    Scratch& s = *scratch_;
    for (std::size_t c = 0; c < tallies.size(); ++c) {
      const Run& run = simulation_.runs[c];
      // The numbers depend only on seed, N, replicate and the run's stream, not on the thread. So
      // a replicate draws the same numbers on any thread count.
      Random random(seed_, simulation_.N, static_cast<std::uint64_t>(replicate), run.stream);
      drawTrendStudy(*simulation_.studies[c], random, s.draws, s.data);
      computeEstimates(design, s.data, s.estimates);
      assessPrecision(design, s.data, s.estimates, s.precision);
      const std::optional<bool> rejects = trendTestRejects(
          design, s.estimates, s.precision, run.trend, run.effect.process_sd, simulation_.test);
      // A replicate whose test cannot run adds nothing here.
      if (rejects) tallies[c].add(*rejects ? 1 : 0, 0);
    }
  }

 private:
  struct Scratch {
    TrendDraws draws;
    BlockData data;
    Estimates estimates;
    Precision precision;
  };
  const PowerSimulation& simulation_;
  const std::uint64_t seed_;
  const std::unique_ptr<Scratch> scratch_;
};

// The share of `replicates` whose test rejected, and its standard error.
std::pair<double, double> rejectionRate(const CellTally& tally, double replicates) {
  // The divisor is every replicate, so untested ones count as not rejecting. For example, 80
  // rejections in 400 give p = 0.2 and a standard error of sqrt(0.2 * 0.8 / 400) = 0.02.
  const double p = tally.sum_of_errors / replicates;
  return {p, std::sqrt(p * (1 - p) / replicates)};
}

}  // namespace

std::array<Judgement<PowerMeasure>, kPowerMeasures> judgePowerMeasures(const PowerCheckRow& row) {
  const VerdictLimits& v = kVerdictLimits;
  const PowerLimits& p = kPowerLimits;
  // The failed share pools both runs. With R = 500 and 10 untested replicates in all, it is 10 /
  // 1000 = 0.01.
  const double both = 2 * row.replicates;  // the failed share's replicates
  const std::array<MeasureInterval, kPowerMeasures> intervals = {{
      {row.failed, std::sqrt(row.failed * (1 - row.failed) / both), v.ok_failed, v.poor_failed,
       Badness::Value},
      {row.simulated_power - row.analytic_power, row.simulated_power_se, p.ok_power, p.poor_power,
       Badness::Magnitude},
      {row.type_i_error, row.type_i_error_se, p.ok_type_i * row.alpha, p.poor_type_i * row.alpha,
       Badness::Value},
  }};
  std::array<Judgement<PowerMeasure>, kPowerMeasures> judged{};
  for (std::size_t m = 0; m < kPowerMeasures; ++m) {
    // Every measure, the failed share too, passes R as its replicates.
    const IntervalVerdicts verdicts = judgeInterval(intervals[m], row.replicates);
    judged[m] = {static_cast<PowerMeasure>(m), intervals[m].value, verdicts.best, verdicts.worst,
                 verdicts.replicates_to_settle};
  }
  return judged;
}

std::string powerStudyProblem(const Design& design, float N, float P,
                              const PowerQuestion& question) {
  // Written as a negation so that a NaN alpha also fails.
  if (!(question.test.alpha > 0 && question.test.alpha < 1)) {
    return "the level alpha of the test must lie above 0 and below 1";
  }
  // The no-trend runs are checked as well. The first problem found is the one returned.
  for (const Run& run : runsOf(question)) {
    if (std::string problem = trendStudyProblem(design, N, P, run.trend, run.effect);
        !problem.empty()) {
      return problem;
    }
  }
  return {};
}

bool checkPower(const Design& design, float N, float P, const PowerQuestion& question,
                std::uint64_t seed, std::int64_t replicates, int threads, Progress& progress,
                std::vector<PowerCheckRow>& rows) {
  // The studies are planned once, before any thread starts, in run order so their indices match
  // the runs.
  PowerSimulation simulation{design, N, runsOf(question), {}, question.test};
  for (const Run& run : simulation.runs) {
    simulation.studies.push_back(
        std::make_unique<const TrendStudy>(planTrendStudy(design, N, P, run.trend, run.effect)));
  }
  Tallies tallies;
  if (!runReplicates(
          0, replicates, simulation.runs.size(), threads, progress,
          [&] { return std::make_unique<PowerTallier>(simulation, seed); }, tallies)) {
    // runReplicates returns false when cancelled, and the rows are then left as they were.
    return false;
  }
  const auto expected = std::make_unique<Block>();
  // If the expected data fail, analytic_power is NaN rather than the row being dropped.
  const bool expected_data = runBlock(design, static_cast<double>(N), P, *expected);
  // R is the tallied count, not the replicates argument.
  const auto R = static_cast<double>(tallies.count);
  rows.clear();
  // Steps by two: c is a trend's run and c + 1 its no-trend run.
  for (std::size_t c = 0; c < simulation.runs.size(); c += 2) {
    const Run& run = simulation.runs[c];
    const CellTally trend = tallies.total(c), none = tallies.total(c + 1);
    PowerCheckRow row;
    row.trend = run.trend;
    row.change = run.effect.change;
    row.process_sd = run.effect.process_sd;
    row.alpha = question.test.alpha;
    row.analytic_power = expected_data
                             ? trendPower(design, expected->estimates, expected->precision,
                                          run.trend, run.effect, question.test)
                                   .power
                             : kNaN;
    std::tie(row.simulated_power, row.simulated_power_se) = rejectionRate(trend, R);
    std::tie(row.type_i_error, row.type_i_error_se) = rejectionRate(none, R);
    row.failed = (2 * R - trend.finite - none.finite) / (2 * R);
    row.replicates = R;
    const bool no_population = simulation.studies[c]->negative_recruitment ||
                               simulation.studies[c + 1]->negative_recruitment;
    // NoPopulation, from either run's study, overrides whatever the measures give.
    row.verdict =
        no_population ? Verdict::NoPopulation : verdictOfMeasures(judgePowerMeasures(row));
    rows.push_back(row);
  }
  return true;
}

std::string powerVerdictReasons(const PowerCheckRow& row) {
  if (row.verdict == Verdict::NoPopulation) {
    return row.trend == Trend::Survival
               ? "no population of constant size N: the young that survive exceed the adults "
                 "that die"
               : "no population on the trend: the animals that survive exceed the next period's "
                 "population";
  }
  std::string text;
  // The judgements are worked out again from the row's stored values, so they match the verdict
  // already set.
  for (const Judgement<PowerMeasure>& m : judgePowerMeasures(row)) {
    appendReason(text, kPowerMeasureTexts[static_cast<std::size_t>(m.measure)], m);
  }
  return text;
}

const PowerCheckRow* powerRow(std::span<const PowerCheckRow> rows, Trend trend) {
  for (const PowerCheckRow& row : rows) {
    if (row.trend == trend) return &row;
  }
  return nullptr;
}
