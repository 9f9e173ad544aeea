/*
 * Runs the simulation check of one block. setUpSimulation comes first: it fills a BlockSimulation
 * with the expected block, the study to draw, the cells and each cell's truth. checkBlock then
 * runs simulateReplicates, where each thread's CheckTallier draws replicates through
 * evaluateReplicate and tallies each cell's estimate minus its truth, with its standard error.
 * checkRows turns the summed tallies into one row per cell.
 */
#include "simulate/simulation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "model/integer_power.h"
#include "simulate/random.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct EstimateAndError {
  double estimate, error;
};

// A cell's estimate and standard error in a replicate; NaNs where the
// replicate has none (no young released in the interval).
EstimateAndError valueOf(const CheckCell& cell, const ReplicateScratch& s) {
  // Period 0 stands for the mean over the intervals; any other J indexes the per-interval arrays.
  const std::int32_t J = cell.period;
  switch (cell.estimand) {
    case Estimand::AdultSurvival:
      if (J == 0) return {s.precision.PHIBAR, s.precision.SEPHIM};
      return {s.estimates.PHI[J], s.precision.sephi[J]};
    case Estimand::YoungSurvival:
      if (J == 0) return {s.precision.FYBAR, s.precision.SEFYM};
      // An interval that released no young in this replicate has no estimate; the NaN keeps it out
      // of the tally.
      if (!(s.data.RY[J] > 0)) return {kNaN, kNaN};
      return {s.estimates.phiy[J], s.precision.sefy[J]};
    case Estimand::PopulationSize:
      if (J == 0) return {s.precision.NBAR, s.precision.SENM};
      return {s.estimates.NHAT[J], s.precision.sen[J]};  // sen > 0 only where it is an error
  }
  return {kNaN, kNaN};
}

double truthOf(const Design& design, const Study& study, const CheckCell& cell) {
  switch (cell.estimand) {
    case Estimand::AdultSurvival:
      // The product of the NPM2 intervals; of none where NPER < 3.
      return cell.period == 0 && design.IGEO ? integerPower(study.FI, std::max(design.NPM2, 0))
                                             : study.FI;
    case Estimand::YoungSurvival:
      return study.FY;
    case Estimand::PopulationSize:
      return study.N;
  }
  return kNaN;
}

double analyticCV(const Precision& prec, const CheckCell& cell) {
  const std::int32_t J = cell.period;
  switch (cell.estimand) {
    case Estimand::AdultSurvival:
      return J == 0 ? prec.CVPHIM : prec.CVPHI[J];
    case Estimand::YoungSurvival:
      return J == 0 ? prec.CVFYM : prec.cvfy[J];
    case Estimand::PopulationSize:
      return J == 0 ? prec.CVNM : prec.CVN[J];
  }
  return kNaN;
}

// A thread's replicates of a block, each cell's estimate tallied against
// its truth.
class CheckTallier final : public Tallier {
 public:
  CheckTallier(const BlockSimulation& simulation, std::uint64_t seed)
      : simulation_(simulation), seed_(seed) {}

  // The scratch is overwritten by every replicate, so each thread needs a tallier of its own.
  void tally(std::int64_t replicate, std::span<CellTally> tallies) override {
    evaluateReplicate(simulation_, seed_, replicate, scratch_);
    for (std::size_t c = 0; c < tallies.size(); ++c) {
      const auto [value, error] = valueOf(simulation_.cells[c], scratch_);
      // Only a finite estimate is tallied, so a cell's finite count can fall short of the
      // replicates run.
      if (std::isfinite(value)) tallies[c].add(value - simulation_.truths[c], error);
    }
  }

 private:
  const BlockSimulation& simulation_;
  const std::uint64_t seed_;
  ReplicateScratch scratch_;
};

}  // namespace

std::vector<CheckCell> checkCells(const Design& design, const BlockData& expected) {
  std::vector<CheckCell> cells;
  cells.push_back({Estimand::AdultSurvival, 0});
  for (std::int32_t J = 1; J <= design.NPM2; ++J) cells.push_back({Estimand::AdultSurvival, J});
  if (design.twoAge()) {
    cells.push_back({Estimand::YoungSurvival, 0});
    for (std::int32_t J = 1; J <= design.NPM2; ++J) {
      // Only intervals in which the expected data release young get a cell, since a replicate
      // releasing none has no estimate there.
      if (expected.RY[J] > 0) cells.push_back({Estimand::YoungSurvival, J});
    }
  }
  cells.push_back({Estimand::PopulationSize, 0});
  for (std::int32_t J = 2; J <= design.NPM1; ++J) cells.push_back({Estimand::PopulationSize, J});
  return cells;
}

bool setUpSimulation(const Design& design, float N, float P, BlockSimulation& simulation) {
  simulation.design = &design;
  simulation.N = N;
  simulation.P = P;
  // On failure the study, cells and truths are not set and keep whatever they held before.
  if (!runBlock(design, static_cast<double>(N), P, simulation.expected)) return false;
  simulation.study = planStudy(design, N, P);
  simulation.cells = checkCells(design, simulation.expected.data);
  // Cleared because one BlockSimulation may be set up again for another block.
  simulation.truths.clear();
  for (const CheckCell& cell : simulation.cells) {
    simulation.truths.push_back(truthOf(design, simulation.study, cell));
  }
  return true;
}

void evaluateReplicate(const BlockSimulation& simulation, std::uint64_t seed,
                       std::int64_t replicate, ReplicateScratch& scratch) {
  const Design& design = *simulation.design;
  // The generator depends on seed, N and the replicate but not P, so replicate r draws the same
  // numbers at every P of one N.
  Random random(seed, simulation.N, static_cast<std::uint64_t>(replicate));
  drawStudy(simulation.study, random, scratch.data);
  computeEstimates(design, scratch.data, scratch.estimates);
  assessPrecision(design, scratch.data, scratch.estimates, scratch.precision);
}

bool simulateReplicates(const BlockSimulation& simulation, std::uint64_t seed, std::int64_t first,
                        std::int64_t count, int threads, Progress& progress, Tallies& tallies) {
  // The lambda captures by reference, which holds because runReplicates has joined every thread
  // before it returns.
  return runReplicates(
      first, count, simulation.cells.size(), threads, progress,
      [&] { return std::make_unique<CheckTallier>(simulation, seed); }, tallies);
}

std::vector<CheckRow> checkRows(const BlockSimulation& simulation, const Tallies& tallies) {
  std::vector<CheckRow> rows;
  const auto replicates = static_cast<double>(tallies.count);
  for (std::size_t c = 0; c < simulation.cells.size(); ++c) {
    const CheckCell& cell = simulation.cells[c];
    const CellTally t = tallies.total(c);
    // The statistics start as NaN and stay so, to be written NA, when too few replicates give a
    // finite estimate.
    CheckRow row{cell, simulation.truths[c], kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, kNaN, replicates};
    row.analytic_cv = analyticCV(simulation.expected.precision, cell);
    // For example, 1000 replicates with 950 finite give a failed share of 0.05.
    row.failed = (replicates - t.finite) / replicates;
    // A zero truth becomes NaN, so the relative measures come out NaN instead of dividing by zero.
    const double truth = std::fabs(row.truth) > 0 ? std::fabs(row.truth) : kNaN;
    if (t.finite >= 1) {
      row.relative_bias = t.meanError() / truth;
      row.relative_rmse = std::sqrt(t.meanSquaredError()) / truth;
      row.coverage = t.coverage();
    }
    // The spread needs at least two finite estimates.
    if (t.finite >= 2) {
      // With variance 0.0004 and variance error 0.00004, sd is 0.02 and its error is 0.00004 /
      // 0.04 = 0.001, and both are then divided by the truth.
      const double sd = std::sqrt(t.variance());
      row.simulated_cv = sd / truth;
      // The standard error of the variance, carried to the standard deviation.
      row.simulated_cv_se = t.varianceError() / (2 * sd) / truth;
    }
    // Negative recruitment overrides whatever the statistics would give.
    row.verdict = simulation.study.negative_recruitment ? Verdict::NoPopulation : verdictOf(row);
    rows.push_back(row);
  }
  return rows;
}

bool checkBlock(const BlockSimulation& simulation, std::uint64_t seed, std::int64_t count,
                int threads, Progress& progress, std::vector<CheckRow>& rows) {
  Tallies tallies;
  // Starting at replicate 0 meets runReplicates' need for a whole-round start; on cancellation,
  // rows is left untouched.
  if (!simulateReplicates(simulation, seed, 0, count, threads, progress, tallies)) return false;
  rows = checkRows(simulation, tallies);
  return true;
}
