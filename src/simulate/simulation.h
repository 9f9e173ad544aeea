// The simulation check of a block: replicates of the simulated study,
// estimated by the same formulas as the expected data, and how their
// estimates compare with the truth and with the analytic CVs.
#pragma once

#include <cstdint>
#include <vector>

#include "control/progress.h"
#include "model/block.h"
#include "model/block_data.h"
#include "model/design.h"
#include "model/estimates.h"
#include "model/precision.h"
#include "simulate/check_row.h"
#include "simulate/runner.h"
#include "simulate/study.h"

// The cells of a block, in the order of the tidy table: adult survival
// (mean, intervals 1..NPM2), young survival (two-age model only: mean, and
// the intervals in which `expected`, the block's expected data, releases
// young), population size (mean, periods 2..NPM1).
std::vector<CheckCell> checkCells(const Design& design, const BlockData& expected);

// A block (N, P) of a design made ready to simulate, once, for every thread
// of its replicates and for its rows: the study that each replicate draws,
// the block of the expected data that they are judged against, and the
// cells of the check with the truth of each.
struct BlockSimulation {
  const Design* design = nullptr;  // the design it was set up from
  float N = 0, P = 0;
  Study study;
  Block expected;
  std::vector<CheckCell> cells;
  std::vector<double> truths;  // of each cell
};

// The block (N, P) of `design` (studyProblem empty) set up in `simulation`.
// False when its expected data fail the marked-versus-released check, as
// runBlock left them in `simulation.expected`.
bool setUpSimulation(const Design& design, float N, float P, BlockSimulation& simulation);

// What a replicate makes: its data, their estimates and precision.
struct ReplicateScratch {
  BlockData data;
  Estimates estimates;
  Precision precision;
};

// Replicate `replicate` of the block for `seed`, into `scratch`.
void evaluateReplicate(const BlockSimulation& simulation, std::uint64_t seed,
                       std::int64_t replicate, ReplicateScratch& scratch);

// Replicates first..first+count-1 of the block for `seed`, each cell's
// estimate tallied against its truth, as runReplicates runs them.
bool simulateReplicates(const BlockSimulation& simulation, std::uint64_t seed, std::int64_t first,
                        std::int64_t count, int threads, Progress& progress, Tallies& tallies);

// The rows of the block from its tallies. Every row of a block whose
// recruits would be negative has the verdict NoPopulation.
std::vector<CheckRow> checkRows(const BlockSimulation& simulation, const Tallies& tallies);

// The check of the block: `count` replicates from replicate 0, on
// `threads` threads, into `rows`. False when cancelled; throws as
// runReplicates.
bool checkBlock(const BlockSimulation& simulation, std::uint64_t seed, std::int64_t count,
                int threads, Progress& progress, std::vector<CheckRow>& rows);
