// Targets for the mean CVs, and the smallest capture probability that meets
// them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "control/progress.h"
#include "input/stop.h"
#include "model/block.h"
#include "model/estimate_names.h"
#include "model/trend_power.h"

struct Targets {
  PerEstimand<bool> named{};
  PerEstimand<double> limit{};  // the largest mean CV wanted
  std::optional<double> power;  // the least power wanted of every trend asked about
};

// The item of a stop that concerns the power target.
inline constexpr std::int32_t kPowerTargetItem = static_cast<std::int32_t>(kEstimands.size());

// "N=0.10,PHI=0.05,YOUNG=0.10,power=0.8": one or more of N (CVNM), PHI
// (CVPHIM) and YOUNG (CVFYM) in any order, each a positive finite number
// with an optional leading '+', and power, above 0 and below 1, added to
// `before`; each key once in both. A bad list is a usage error, its item
// the target of a known key.
std::variant<Targets, Stop> parseTargets(std::string_view text, const Targets& before = {});

// Capture probabilities of the scan: k / 1000 for k = 1..1000, each rounded
// to single precision as the report's grid stores the P1 of its line.
inline constexpr int kScanSteps = 1000;
inline float scanProbability(int k) { return static_cast<float>(k / double{kScanSteps}); }

// P and the mean CVs and powers there: the first P of the scan that meets
// the targets or, where none does, 1 and the best CVs reachable, those at
// P = 1 (NaN when that block fails the marked-versus-released check, and
// the power of a trend not asked about).
struct TargetResult {
  bool reached = false;
  float P = 0;
  PerEstimand<double> cv{};
  PerTrend<double> power{};
};

// The adults to catch per capture period at P, P x N, in single precision
// as the grids hold N and P.
float adultsCaught(float N, float P);

// Every named mean CV of a block at or below its limit, and with a power
// target the power of each trend asked about at or above it (a NaN is
// neither).
bool meetsTargets(const Design& design, const Block& block, const Targets& targets,
                  const PowerQuestion& question);

// The power of a block's estimates to detect `trend` as `question` asks.
TrendPower blockPower(const Design& design, const Block& block, Trend trend,
                      const PowerQuestion& question);

// For the population size N: the first P of the scan at which the design
// meets the targets, run in `block`. Every P is tried in turn from the
// smallest, so nothing is assumed about how the CVs change with P; a P that
// fails the marked-versus-released check does not meet them. `progress` is
// asked before each P whether to stop; nothing where it says so.
std::optional<TargetResult> scanForTargets(const Design& design, float N, const Targets& targets,
                                           const PowerQuestion& question, Block& block,
                                           const Progress& progress);
