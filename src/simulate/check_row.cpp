#include "simulate/check_row.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

double badnessOf(const MeasureInterval& m, double x) {
  switch (m.badness) {
    case Badness::Value:
      return x;
    case Badness::Magnitude:
      return std::fabs(x);
    case Badness::Shortfall:
      return 1 - x;
  }
  return x;
}

// The least and the greatest badness over the interval, the value +-
// kIntervalErrors standard errors.
std::pair<double, double> rangeOf(const MeasureInterval& m) {
  const double low = m.value - kIntervalErrors * m.error;
  const double high = m.value + kIntervalErrors * m.error;
  if (m.badness == Badness::Magnitude && low <= 0 && high >= 0) return {0, std::max(-low, high)};
  const double a = badnessOf(m, low), b = badnessOf(m, high);
  return {std::min(a, b), std::max(a, b)};
}

Verdict classOf(const MeasureInterval& m, double badness) {
  return badness <= m.ok ? Verdict::Ok : badness <= m.poor ? Verdict::Caution : Verdict::Poor;
}

// How many replicates would narrow the interval off every limit that it
// straddles, at the value it has: the interval's half-width goes as one
// over the root of the replicates. Infinity where the value lies on a
// limit.
double replicatesToSettle(const MeasureInterval& m, double replicates) {
  const auto [least, most] = rangeOf(m);
  const double at = badnessOf(m, m.value);
  double needed = 0;
  for (const double limit : {m.ok, m.poor}) {
    if (!(least <= limit && limit < most)) continue;
    const double ratio = kIntervalErrors * m.error / std::fabs(at - limit);
    needed = std::max(needed, replicates * ratio * ratio);
  }
  return needed;
}

// In the order of Measure.
std::array<MeasureInterval, kMeasures> intervalsOf(const CheckRow& row) {
  const VerdictLimits& v = kVerdictLimits;
  const double R = row.replicates;
  const double n = R * (1 - row.failed);  // the replicates with a finite estimate
  return {{
      {row.failed, std::sqrt(row.failed * (1 - row.failed) / R), v.ok_failed, v.poor_failed,
       Badness::Value},
      {row.simulated_cv / row.analytic_cv - 1, row.simulated_cv_se / row.analytic_cv, v.ok_cv,
       v.poor_cv, Badness::Magnitude},
      {row.relative_bias, row.simulated_cv / std::sqrt(n), v.ok_bias, v.poor_bias,
       Badness::Magnitude},
      {row.coverage, std::sqrt(row.coverage * (1 - row.coverage) / n), 1 - v.ok_coverage,
       1 - v.poor_coverage, Badness::Shortfall},
  }};
}

}  // namespace

IntervalVerdicts judgeInterval(const MeasureInterval& interval, double replicates) {
  if (std::isnan(interval.value) || std::isnan(interval.error)) {
    return {Verdict::Poor, Verdict::Poor, 0};
  }
  const auto [least, most] = rangeOf(interval);
  const Verdict best = classOf(interval, least), worst = classOf(interval, most);
  return {best, worst, best == worst ? 0 : replicatesToSettle(interval, replicates)};
}

std::array<MeasureJudgement, kMeasures> judgeMeasures(const CheckRow& row) {
  const std::array<MeasureInterval, kMeasures> intervals = intervalsOf(row);
  std::array<MeasureJudgement, kMeasures> judged{};
  for (std::size_t m = 0; m < kMeasures; ++m) {
    const IntervalVerdicts v = judgeInterval(intervals[m], row.replicates);
    judged[m] = {static_cast<Measure>(m), intervals[m].value, v.best, v.worst,
                 v.replicates_to_settle};
  }
  return judged;
}

Verdict verdictOf(const CheckRow& row) { return verdictOfMeasures(judgeMeasures(row)); }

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
