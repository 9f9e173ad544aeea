#include "simulate/check_row.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A measure as its verdict sees it: the badness, which the limits bound
// from above (the failed share, |CV off|, |bias|, the coverage's shortfall
// from 1), over the Monte Carlo interval of the measure.
struct MeasureInterval {
  double value, error;  // the measure and its Monte Carlo standard error
  double ok, poor;      // limits of the badness
  bool magnitude;       // badness |value|, else value (or 1 - value, for the coverage)
  bool shortfall;

  double badness(double x) const { return magnitude ? std::fabs(x) : shortfall ? 1 - x : x; }
  // The least and the greatest badness over the interval.
  std::pair<double, double> range() const {
    const double low = value - kIntervalErrors * error, high = value + kIntervalErrors * error;
    if (magnitude && low <= 0 && high >= 0) return {0, std::max(-low, high)};
    const double a = badness(low), b = badness(high);
    return {std::min(a, b), std::max(a, b)};
  }
  Verdict classOf(double b) const {
    return b <= ok ? Verdict::Ok : b <= poor ? Verdict::Caution : Verdict::Poor;
  }
  // The verdicts the measure may have, from the best end of its interval to
  // the worst; a measure that does not exist is poor.
  std::pair<Verdict, Verdict> verdicts() const {
    if (std::isnan(value) || std::isnan(error)) return {Verdict::Poor, Verdict::Poor};
    const auto [least, most] = range();
    return {classOf(least), classOf(most)};
  }
  // How many replicates would narrow the interval off every limit that it
  // straddles, at the value it has: the interval's half-width goes as one
  // over the root of the replicates. Infinity where the value lies on a
  // limit.
  double replicatesToSettle(double replicates) const {
    const auto [least, most] = range();
    const double at = badness(value);
    double needed = 0;
    for (const double limit : {ok, poor}) {
      if (!(least <= limit && limit < most)) continue;
      const double ratio = kIntervalErrors * error / std::fabs(at - limit);
      needed = std::max(needed, replicates * ratio * ratio);
    }
    return needed;
  }
};

// In the order of Measure.
std::array<MeasureInterval, kMeasures> intervalsOf(const CheckRow& row) {
  const VerdictLimits& v = kVerdictLimits;
  const double R = row.replicates;
  const double n = R * (1 - row.failed);  // the replicates with a finite estimate
  return {{
      {row.failed, std::sqrt(row.failed * (1 - row.failed) / R), v.ok_failed, v.poor_failed, false,
       false},
      {row.simulated_cv / row.analytic_cv - 1, row.simulated_cv_se / row.analytic_cv, v.ok_cv,
       v.poor_cv, true, false},
      {row.relative_bias, row.simulated_cv / std::sqrt(n), v.ok_bias, v.poor_bias, true, false},
      {row.coverage, std::sqrt(row.coverage * (1 - row.coverage) / n), 1 - v.ok_coverage,
       1 - v.poor_coverage, false, true},
  }};
}

}  // namespace

std::array<MeasureJudgement, kMeasures> judgeMeasures(const CheckRow& row) {
  const std::array<MeasureInterval, kMeasures> intervals = intervalsOf(row);
  std::array<MeasureJudgement, kMeasures> judged{};
  for (std::size_t m = 0; m < kMeasures; ++m) {
    const MeasureInterval& interval = intervals[m];
    const auto [best, worst] = interval.verdicts();
    judged[m] = {static_cast<Measure>(m), interval.value, best, worst,
                 best == worst ? 0 : interval.replicatesToSettle(row.replicates)};
  }
  return judged;
}

Verdict verdictOf(const CheckRow& row) {
  Verdict best = Verdict::Ok, worst = Verdict::Ok;
  for (const MeasureJudgement& m : judgeMeasures(row)) {
    best = std::max(best, m.best);
    worst = std::max(worst, m.worst);
  }
  return best == worst ? best : Verdict::Unsure;
}

TargetMet targetMet(const CheckRow& row, double target) {
  const double half = kIntervalErrors * row.simulated_cv_se;
  if (row.simulated_cv + half <= target) return TargetMet::Yes;
  if (!(row.simulated_cv - half <= target)) return TargetMet::No;  // also a CV that does not exist
  return TargetMet::Unsure;
}

const CheckRow* wholeStudyRow(std::span<const CheckRow> rows, Estimand e) {
  for (const CheckRow& row : rows) {
    if (row.cell.estimand == e && row.cell.period == 0) return &row;
  }
  return nullptr;
}
