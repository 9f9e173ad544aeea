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

struct Targets {
  PerEstimand<bool> named{};
  PerEstimand<double> limit{};  // the largest mean CV wanted
};

// "N=0.10,PHI=0.05,YOUNG=0.10": one or more of N (CVNM), PHI (CVPHIM) and
// YOUNG (CVFYM) in any order, each a positive finite number with an optional
// leading '+', added to `before`; each key once in both. A bad list is a
// usage error, its item the target of a known key.
std::variant<Targets, Stop> parseTargets(std::string_view text, const Targets& before = {});

// Capture probabilities of the scan: k / 1000 for k = 1..1000, each rounded
// to single precision as the report's grid stores the P1 of its line.
inline constexpr int kScanSteps = 1000;
inline float scanProbability(int k) { return static_cast<float>(k / double{kScanSteps}); }

// P and the mean CVs there: the first P of the scan that meets the targets
// or, where none does, 1 and the best CVs reachable, those at P = 1 (NaN
// when that block fails the marked-versus-released check).
struct TargetResult {
  bool reached = false;
  float P = 0;
  PerEstimand<double> cv{};
};

// The adults to catch per capture period at P, P x N, in single precision
// as the grids hold N and P.
float adultsCaught(float N, float P);

// Every named mean CV of a block at or below its limit (a NaN is not).
bool meetsTargets(const Precision& prec, const Targets& targets);

// For the population size N: the first P of the scan at which the design
// meets the targets, run in `block`. Every P is tried in turn from the
// smallest, so nothing is assumed about how the CVs change with P; a P that
// fails the marked-versus-released check does not meet them. `progress` is
// asked before each P whether to stop; nothing where it says so.
std::optional<TargetResult> scanForTargets(const Design& design, float N, const Targets& targets,
                                           Block& block, const Progress& progress);
