// The simulation check of a block: replicates of the simulated study,
// estimated by the same formulas as the expected data, and how their
// estimates compare with the truth and with the analytic CVs.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/block.h"
#include "model/design.h"
#include "model/estimate_names.h"

// One estimate of the check: an estimate's mean (period 0) or its value for
// an interval (survival) or a period (population size).
struct CheckCell {
  Estimand estimate;
  std::int32_t period;
};

// The cells of a block, in the order of the tidy table: adult survival
// (mean, intervals 1..NPM2), young survival (two-age model only: mean, and
// the intervals in which `expected`, the block's expected data, releases
// young), population size (mean, periods 2..NPM1).
std::vector<CheckCell> checkCells(const Design& design, const BlockData& expected);

// A cell's replicates with a finite estimate: their count, how many of them
// cover the truth with their own 95 % interval, and the sums of the powers
// 1 to 4 of their difference from the truth.
struct CellTally {
  double finite = 0, covered = 0;
  double d1 = 0, d2 = 0, d3 = 0, d4 = 0;
};

// Replicates are tallied in chunks of consecutive replicate numbers, each
// replicate of a chunk in order; the chunks of a round are added in order,
// and the rounds in order. So the result depends on the replicates alone,
// never on the threads, and runs that divide the replicates at whole rounds
// combine into the result of one run.
inline constexpr std::int64_t kChunkReplicates = 256;
inline constexpr std::int64_t kRoundReplicates = 256 * kChunkReplicates;

// The tallies of replicates first..first+count-1, round by round.
struct Tallies {
  std::int64_t first = 0, count = 0;
  std::size_t cells = 0;
  std::vector<CellTally> rounds;  // round k's cells at [k * cells, (k + 1) * cells)
};

// How a run is watched and stopped: `cancel` is read before every
// replicate; `progress(done)` is called from the calling thread after each
// chunk it tallies, with the replicates done so far in the run.
struct SimulationControl {
  const std::atomic<bool>* cancel = nullptr;
  void (*progress)(void* context, std::int64_t done) = nullptr;
  void* context = nullptr;
};

// Replicates first..first+count-1 of the block (N, P) of `design` for
// `seed` (first a multiple of kRoundReplicates; the study as studyProblem
// allows), on up to `threads` threads (fewer where the system gives no
// more), into `tallies`. False when cancelled. Throws std::bad_alloc where
// memory runs out, with every thread it started joined.
bool simulateReplicates(const Design& design, float N, float P, std::uint64_t seed,
                        std::int64_t first, std::int64_t count, int threads,
                        const SimulationControl& control, Tallies& tallies);

// The tallies of two runs, `later` starting where `earlier` ends (at a
// whole round), as one run of both would give them.
Tallies combine(const Tallies& earlier, const Tallies& later);

enum class Verdict { Ok, Caution, Poor, NoPopulation, Unsure };

// ok, caution, poor, no_population, unsure.
std::string_view verdictName(Verdict v);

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

// The rows of a block: `expected` is the block of the expected data at the
// same N and P. Every row of a block whose recruits would be negative has
// the verdict NoPopulation.
std::vector<CheckRow> checkRows(const Design& design, const Block& expected, float N,
                                const Tallies& tallies);

// The verdict of a row's measures, each judged by its Monte Carlo interval:
// ok when every interval lies within the ok limits; poor when some interval
// lies beyond the poor limits or its measure does not exist; caution when
// the intervals settle on neither; unsure when the row's verdict depends on
// where in an interval that straddles a limit the measure truly lies
// (NoPopulation is the block's, not the measures').
Verdict verdictOf(const CheckRow& row);

// Why a row got its verdict: each measure whose interval reaches beyond the
// ok limits, as "failed 2.3%; cv -31%; bias +6.1%; coverage 0.823", one
// that straddles a limit followed by how many replicates would settle it,
// "cv +9% unsure (about 8200 replicates would settle it)"; "" for ok.
std::string verdictReasons(const CheckRow& row);

// Whether a simulated CV meets its target: yes when its interval lies at
// or below the target, no when above it, unsure when it straddles it.
enum class TargetMet { Yes, No, Unsure };
std::string_view targetMetName(TargetMet met);
TargetMet targetMet(const CheckRow& row, double target);

// The check of one block: `count` replicates from replicate 0, on `threads`
// threads. False when cancelled; throws as simulateReplicates. `expected`
// must hold the block of the expected data at N and P, and studyProblem be
// empty.
struct BlockCheck {
  std::vector<CheckRow> rows;
  bool negative_recruitment = false;
};
bool checkBlock(const Design& design, const Block& expected, float N, std::uint64_t seed,
                std::int64_t count, int threads, const SimulationControl& control,
                BlockCheck& check);
