// The command line of belrovin-plan, and what it asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "input/command_line.h"
#include "plan/limits.h"
#include "plan/targets.h"

// The simulation check of --simulate.
struct SimulateOptions {
  std::int64_t replicates = 0;        // --simulate
  std::uint64_t seed = kDefaultSeed;  // --seed
  int threads = 0;                    // --threads; 0: one for each core
};

// What belrovin-plan is asked to produce: the table on standard output,
// whether a chart, and where the check runs.
struct PlanRequest {
  enum class Table {
    None,     // --svg alone: the chart alone
    Tidy,     // --csv, or no option
    Targets,  // --target: the P that meets the targets at each N
    Check,    // --simulate: the simulation check
  };
  // The blocks the check simulates: those of the line's grid, or each N at
  // the P that meets its targets (with --target).
  enum class CheckAt { Grid, TargetP };

  Table table = Table::Tidy;
  CheckAt check_at = CheckAt::Grid;  // with Table::Check
  std::optional<Targets> targets;    // every --target, merged
  std::string chart_file;            // --svg; empty: no chart
  SimulateOptions simulate;          // with Table::Check
  std::string design_file;           // FILE; empty or "-": standard input
};

// The ids of belrovin-plan's options, as a usage error's item names them.
enum class PlanOption : int { Csv, Target, Svg, Simulate, Seed, Threads };

// belrovin-plan's options, usage and help.
CommandProgram planProgram();

// The request of a command line, or the usage error that keeps it from
// being one: each option that takes a value is given once, except
// --target, whose lists are merged; --csv goes with neither --target nor
// --simulate; --seed and --threads go with --simulate.
std::variant<PlanRequest, Stop> planRequest(const CommandLine& line);
