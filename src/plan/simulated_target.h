// The capture probability that meets the targets in simulation: for a
// population size, the smallest P of the target scan's steps at which the
// simulation check's mean CVs are at or below their targets.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "control/progress.h"
#include "model/design.h"
#include "plan/limits.h"
#include "plan/targets.h"
#include "simulate/check_row.h"
#include "simulate/power_check.h"

// How the simulation check runs: each block's replicates 0..replicates-1
// for `seed`, on `threads` threads (0: one for each core).
struct SimulateOptions {
  std::int64_t replicates = 0;
  std::uint64_t seed = kDefaultSeed;
  int threads = 0;
};

// The largest share of replicates without a finite estimate of a named
// quantity at which a P can meet the targets.
inline constexpr double kMostFailedForTarget = 0.05;

// Whether the check of a block (its rows, as checkRows gives them, and
// the power check's rows of the trends asked about) meets the targets: for
// each named estimate, the simulated CV of its whole-study row at or below
// the target and at most kMostFailedForTarget of the replicates without a
// finite estimate; with a power target, each trend's simulated power at or
// above it and at most kMostFailedForTarget of its replicates untested;
// never for a block without a population of constant size (or on the
// trend).
bool simulationMeetsTargets(std::span<const CheckRow> rows,
                            std::span<const PowerCheckRow> power_rows, const Targets& targets);

// The search over the scan's steps 1..kScanSteps for the smallest that
// meets the targets, from a first step (the analytic answer's): while every
// step tried meets them it halves the step, while none does it doubles it
// (up to kScanSteps); then it bisects between the largest step found not to
// meet them and the smallest found to. It assumes that a step meeting them
// is followed by steps that do, and relies on nothing else: every step it
// tries lies strictly between those it has settled, so it ends whatever
// the answers.
class TargetSearch {
 public:
  explicit TargetSearch(int first_step) : next_(first_step) {}

  // The step to try next; 0 once the search is done.
  int next() const { return next_; }
  // Whether step next() meets the targets.
  void tried(bool meets);
  // The smallest step found to meet the targets; 0 where none does.
  int found() const { return above_ <= kScanSteps ? above_ : 0; }

 private:
  int below_ = 0;               // the largest step found not to meet them; 0: none yet
  int above_ = kScanSteps + 1;  // the smallest step found to meet them
  int next_;
};

// The most steps a search tries, for any first step and answers.
inline constexpr int kMostSearchSteps = 21;

// The answer of the search for N: the P found (P = 1 where no step meets
// the targets), whether it meets them, and the rows of the check there
// (empty where that block fails the marked-versus-released check), and of
// the power check of the trends asked about (none without).
struct SimulatedTarget {
  bool reached = false;
  float P = 0;
  std::vector<CheckRow> rows;
  std::vector<PowerCheckRow> power_rows;
};

// The search for N from the step of `analytic` (kScanSteps where it did not
// reach the targets), each step's block checked with `options` (threads
// resolved, above 0), and its power where `question` asks about trends. A
// step whose block fails the marked-versus-released check does not meet
// the targets. `progress` is told the replicates done of the search (those
// of the checks made, of at most searchReplicates) and asked whether to
// stop; nullopt where it says so. `studyProblem(design, N, P)` and, where
// trends are asked about, `powerStudyProblem` must be empty at every step
// (they do not depend on P within the scan).
std::optional<SimulatedTarget> searchSimulatedTarget(
    const Design& design, float N, const Targets& targets, const PowerQuestion& question,
    const TargetResult& analytic, const SimulateOptions& options, Progress& progress);

// What keeps the block (N, P) of `design`, or the trends `question` asks
// about, from being simulated, as "cannot simulate the block N = 200, P =
// 1: ..."; empty where nothing does.
std::string simulationProblem(const Design& design, float N, float P,
                              const PowerQuestion& question);

// The most replicates a search for one N makes: kMostSearchSteps blocks,
// each checked once and once more for the power of the trends asked about.
std::int64_t searchReplicates(const SimulateOptions& options, const PowerQuestion& question);

// Whether the simulated CVs of the named estimates, and with a power
// target the simulated powers, meet their targets at the answer's P: no
// where any does not (or more than kMostFailedForTarget failed, or the
// block has no population of constant size or on the trend), unsure where
// the Monte Carlo interval of any straddles its target, yes otherwise.
TargetMet simulatedTargetMet(const SimulatedTarget& answer, const Targets& targets);

// The verdict of the check at the answer's P: the worst verdict of the
// whole-study rows and of the power rows (poor, then unsure, then caution,
// then ok; no_population above all), and why, each row that is not ok as
// "young_survival: coverage 0.823" or "power_survival_trend: power -0.06"
// joined by " | ". No comma in it.
Verdict simulatedVerdict(const SimulatedTarget& answer);
std::string simulatedWhy(const SimulatedTarget& answer, const Targets& targets);
