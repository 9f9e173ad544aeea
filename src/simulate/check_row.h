// A row of the simulation check: how one estimate of a block fared over
// the replicates, and the verdict its measures earn, each judged by its
// Monte Carlo interval. The words of verdicts belong to the table that
// prints them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/estimate_names.h"

// One estimate of the check: an estimand's mean (period 0) or its value for
// an interval (survival) or a period (population size).
struct CheckCell {
  Estimand estimand;
  std::int32_t period;
};

enum class Verdict { Ok, Caution, Poor, NoPopulation, Unsure };

// The limits of the verdicts.
struct VerdictLimits {
  double ok_failed = 0.01, ok_cv = 0.10, ok_bias = 0.05, ok_coverage = 0.90;
  double poor_failed = 0.05, poor_cv = 0.25, poor_bias = 0.10, poor_coverage = 0.85;
};
inline constexpr VerdictLimits kVerdictLimits{};

// A measure is judged by its Monte Carlo interval, the estimate +- this many
// standard errors of the simulation.
inline constexpr double kIntervalErrors = 2;

// One row of the check. NaN where a value does not exist (no replicate with
// a finite estimate, a truth of 0).
struct CheckRow {
  CheckCell cell;
  double truth = 0;            // FI (FI^NPM2 for the product), FY or N
  double analytic_cv = 0;      // of the expected data
  double simulated_cv = 0;     // standard deviation of the finite estimates / truth
  double simulated_cv_se = 0;  // its Monte Carlo standard error
  double relative_bias = 0;    // (mean estimate - truth) / truth
  double relative_rmse = 0;    // root mean squared error / truth
  double coverage = 0;         // share of the finite estimates whose interval covers the truth
  double failed = 0;           // share of the replicates without a finite estimate
  double replicates = 0;       // the replicates the measures rest on
  Verdict verdict = Verdict::Poor;
};

// The whole-study row (period 0) of `e` among a block's rows; null where
// there is none.
const CheckRow* wholeStudyRow(std::span<const CheckRow> rows, Estimand e);

// How a measure's badness, which the limits bound from above, comes from
// its value x: x itself, |x|, or its shortfall from 1, 1 - x.
enum class Badness { Value, Magnitude, Shortfall };

// A measure with its Monte Carlo standard error and the limits of its
// badness: ok up to `ok`, caution up to `poor`, poor beyond.
struct MeasureInterval {
  double value, error;
  double ok, poor;
  Badness badness;
};

// How a measure's interval is judged: the verdicts (Ok, Caution or Poor) at
// the best and the worst end of its interval, Poor at both for a measure
// that does not exist; and where they differ, the replicates of `replicates`
// that would narrow the interval off every limit it straddles, at the
// value it has (infinity where the value lies on a limit), else 0.
struct IntervalVerdicts {
  Verdict best, worst;
  double replicates_to_settle;
};
IntervalVerdicts judgeInterval(const MeasureInterval& interval, double replicates);

// A measure of a row, judged.
template <class M>
struct Judgement {
  M measure;
  double value;  // the measure
  Verdict best, worst;
  double replicates_to_settle;
};

// The verdict of judged measures: ok when every interval lies within the ok
// limits; poor when some interval lies beyond the poor limits or its
// measure does not exist; caution when the intervals settle on neither;
// unsure when the verdict depends on where in an interval that straddles a
// limit the measure truly lies.
template <class Judged>
Verdict verdictOfMeasures(const Judged& judged) {
  Verdict best = Verdict::Ok, worst = Verdict::Ok;
  for (const auto& m : judged) {
    best = std::max(best, m.best);
    worst = std::max(worst, m.worst);
  }
  return best == worst ? best : Verdict::Unsure;
}

// The measures that a CV check's verdict judges, in the order they are
// reported: the failed share, the simulated CV's departure from the
// analytic (simulated / analytic - 1), the relative bias and the coverage.
enum class Measure { Failed, CV, Bias, Coverage };
inline constexpr std::size_t kMeasures = 4;

using MeasureJudgement = Judgement<Measure>;

// The measures of a row, in the order of Measure.
std::array<MeasureJudgement, kMeasures> judgeMeasures(const CheckRow& row);

// The verdict of a row's measures (verdictOfMeasures; NoPopulation is the
// block's, not the measures').
Verdict verdictOf(const CheckRow& row);

// Whether a simulated CV meets its target: yes when its interval lies at
// or below the target, no when above it, unsure when it straddles it.
enum class TargetMet { Yes, No, Unsure };
TargetMet targetMet(const CheckRow& row, double target);
