// The table of the target question: for each N, the P that meets the
// targets by the analytic CVs and, with the simulation check, the P at which
// they are met in simulation, with the check there.
#pragma once

#include "format/output_buffer.h"
#include "model/block.h"
#include "model/cost.h"
#include "model/design.h"
#include "plan/simulated_target.h"
#include "plan/targets.h"

// The expected cost of the study at each answer of N (NaN where it has
// none: in simulation without the simulation).
struct AnswerCosts {
  double analytic, simulated;
};

// The expected cost at `rates` of the blocks of N's answers, each run in
// `block`: the analytic answer's and, where given, the simulated one's;
// NaN where the block fails the marked-versus-released check or there is
// no simulated answer.
AnswerCosts answerCosts(const Design& design, float N, const TargetResult& analytic,
                        const SimulatedTarget* simulated, const CostRates& rates, Block& block);

// N,P,adults_caught,reached, a column for each named estimate (in the
// order of Estimand), the power of each trend asked about
// (power_survival_trend, power_population_trend) and with `costed` cost;
// with `simulated`, then simulated_P, simulated_adults_caught,
// simulated_reached, simulated_NAME and simulated_NAME_se for each named
// estimate and each trend asked about, with `costed` simulated_cost, then
// target_met, verdict and why.
void appendTargetHeader(OutputBuffer& out, const Targets& targets, const PowerQuestion& question,
                        bool simulated, bool costed);
// The header's columns after N, each after a comma, without the line end.
void appendTargetColumns(OutputBuffer& out, const Targets& targets, const PowerQuestion& question,
                         bool simulated, bool costed);

// The row of N: adults_caught is P * N, the adults expected to be caught in
// a capture period, to single precision as N and P; reached is TRUE or
// FALSE. `simulated` (null without the simulation) gives the answer in
// simulation, its CVs and their Monte Carlo standard errors from the
// check's whole-study rows (NA where the check has none), its powers from
// the power check's rows, target_met as
// simulatedTargetMet, verdict and why as simulatedVerdict and simulatedWhy.
// `costs` (null without costs) gives the cost at each answer.
void appendTargetRow(OutputBuffer& out, const Targets& targets, const PowerQuestion& question,
                     float N, const TargetResult& r, const SimulatedTarget* simulated,
                     const AnswerCosts* costs);
// The row's cells after N, each after a comma, without the line end.
void appendTargetCells(OutputBuffer& out, const Targets& targets, const PowerQuestion& question,
                       float N, const TargetResult& r, const SimulatedTarget* simulated,
                       const AnswerCosts* costs);
