// Targets for the mean CVs, and the smallest capture probability that meets
// them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "format/output_buffer.h"
#include "model/block.h"
#include "model/estimate_names.h"

struct Targets {
  PerEstimate<bool> named{};
  PerEstimate<double> limit{};  // the largest mean CV wanted
};

// "N=0.10,PHI=0.05,YOUNG=0.10": one or more of N (CVNM), PHI (CVPHIM) and
// YOUNG (CVFYM), each once, in any order, each a positive finite number. On
// a bad list returns nothing and says why in `problem`.
std::optional<Targets> parseTargets(std::string_view text, std::string& problem);

// Capture probabilities of the scan: k / 1000 for k = 1..1000, each rounded
// to single precision as the report's grid stores the P1 of its line.
inline constexpr int kScanSteps = 1000;
inline float scanProbability(int k) { return static_cast<float>(k / double{kScanSteps}); }

struct TargetResult {
  bool reached = false;
  float P = 0;
  PerEstimate<double> cv{};  // the mean CVs at P
};

// Every named mean CV of a block at or below its limit (a NaN is not).
bool meetsTargets(const Precision& prec, const Targets& targets);

// For the population size N: the first P of the scan at which the design
// meets the targets, run in `block`. Every P is tried in turn from the
// smallest, so nothing is assumed about how the CVs change with P; a P that
// fails the marked-versus-released check does not meet them.
TargetResult scanForTargets(const Design& design, float N, const Targets& targets, Block& block);

// N,P and a column for each named estimate (in the order of Estimate).
void appendTargetHeader(OutputBuffer& out, const Targets& targets);
// P is "none" and the CVs NA when no P of the scan meets the targets.
void appendTargetRow(OutputBuffer& out, const Targets& targets, float N, const TargetResult& r);
