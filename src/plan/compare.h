// belrovin-plan --compare: the answers of several designs to the target
// question at each N, with their costs, and the cheapest design that meets
// the targets.
#pragma once

#include <cstddef>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "model/parameters.h"
#include "plan/options.h"
#include "plan/plan.h"
#include "plan/simulated_target.h"
#include "plan/target_table.h"
#include "plan/targets.h"

// A design that --vary makes: its parameter line, and its values as given
// ("NBET=2, PS=.5").
struct VariedLine {
  ParameterSet par;
  std::string label;
};

// The designs of `vary` from `line`, one for each combination of the
// values, the first --vary varying slowest: each value takes its item's
// place in the line, read as the line's own value is. Throws Stop (bad
// input, the --vary option its item) for a value that does not fit.
std::vector<VariedLine> variedLines(const ParameterSet& line,
                                    std::span<const PlanRequest::Vary> vary);

// What a comparison judges an answer by: whether it meets the targets
// (reached; in simulation target_met yes), its cost and the mean of its
// named CVs (NaN where none is named) - in simulation those at the answer
// in simulation.
struct Standing {
  bool meets = false;
  double cost = 0;
  double mean_cv = 0;
};

Standing standingOf(const TargetResult& result, const SimulatedTarget* simulated,
                    const AnswerCosts& costs, const Targets& targets);

// TRUE, FALSE or NA.
enum class Flag { False, True, NA };

struct Ranking {
  Flag cheapest = Flag::False;
  Flag dominated = Flag::False;
};

// The rankings of the designs' answers at one N. Cheapest: every design
// that meets the targets at a finite cost equal to the least of them.
// Dominated: another design meets the targets, costs no more and has no
// larger mean CV (with `cvs_named`; without, costs alone count), and is
// better in one of the two; NA where the design's own cost, or with
// `cvs_named` its mean CV, is NaN.
std::vector<Ranking> rankAnswers(std::span<const Standing> standings, bool cvs_named);

// The comparison of --compare: reads the designs (the lines of the design
// file, or those --vary makes from its one line), refuses any that cannot
// be answered, and writes for each N the rows of every design, by cost,
// and with --svg the chart. Ctrl-C ends it with the rows written, those of
// an N that not every design has answered with cheapest and dominated NA.
void compareDesigns(const PlanRequest& request, const PlanEnvironment& environment,
                    std::istream& in, std::ostream& out, std::ostream& err);
