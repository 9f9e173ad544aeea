// The command line of belrovin-plan, and what it asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "input/command_line.h"
#include "model/cost.h"
#include "model/design.h"
#include "model/trend_power.h"
#include "plan/simulated_target.h"
#include "plan/targets.h"

// What belrovin-plan is asked to produce: the table on standard output,
// whether a chart, and where the check runs.
struct PlanRequest {
  enum class Table {
    None,     // --svg alone: the chart alone
    Tidy,     // --csv, or no option
    Targets,  // --target: the P that meets the targets at each N, and with
              // --simulate the P that meets them in simulation
    Check,    // --simulate: the simulation check of the line's grid
  };

  Table table = Table::Tidy;
  std::optional<Targets> targets;  // every --target, merged
  std::string chart_file;          // --svg; empty: no chart
  // --simulate, --seed and --threads; no replicates without --simulate.
  SimulateOptions simulate;
  // --power, --process-sd, --process-sd-population, --alpha, --one-sided.
  PowerQuestion power;
  std::optional<CostRates> cost;  // --cost
  // --compare: the answers of several designs to --target, with their costs.
  bool compare = false;
  // --vary NAME=v1,v2,...: an item of the parameter line (its index in
  // kParameterFields) and the texts of its values.
  struct Vary {
    std::size_t item = 0;
    std::vector<std::string> values;
  };
  std::vector<Vary> vary;   // in the order given
  std::string design_file;  // FILE; empty or "-": standard input
};

// The ids of belrovin-plan's options, as a usage error's item names them.
enum class PlanOption : int {
  Csv,
  Target,
  Svg,
  Simulate,
  Seed,
  Threads,
  Power,
  ProcessSd,
  ProcessSdPopulation,
  Alpha,
  OneSided,
  Cost,
  Compare,
  Vary,
};

// The most designs that --compare compares.
inline constexpr std::size_t kMostDesigns = 1000;

// Why --vary cannot vary the item `name` of the parameter line (N1, N2,
// NINC, P1, P2, PINC, PRT); empty for the others.
std::string_view unvariedBecause(std::string_view name);

// belrovin-plan's options, usage and help.
CommandProgram planProgram();

// The request of a command line, or the usage error that keeps it from
// being one: each option that takes a value is given once, except
// --target, whose lists are merged; --csv goes with neither --target nor
// --simulate; --seed and --threads go with --simulate; --process-sd goes
// with a survival trend, --process-sd-population with a population trend,
// --alpha and --one-sided with --power, a power target with --power;
// --compare with --target and --cost, --vary with --compare, each item
// varied once, at most kMostDesigns designs.
std::variant<PlanRequest, Stop> planRequest(const CommandLine& line);

// What keeps `request` from being run on `design`, as bad input naming the
// target or option: a YOUNG target without the two-age model, a survival
// trend taking the last interval's survival FI * (1 + R) above 1, a
// simulation of previously collected data.
std::optional<Stop> designProblem(const PlanRequest& request, const Design& design);
