// The command line of belrovin-plan.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "plan/limits.h"
#include "plan/targets.h"

// The simulation check of --simulate.
struct SimulateOptions {
  std::int64_t replicates = 0;        // --simulate
  std::uint64_t seed = kDefaultSeed;  // --seed
  int threads = 0;                    // --threads; 0: one for each core
};

struct PlanOptions {
  enum class Action { Plan, Help, Version };
  Action action = Action::Plan;
  bool table = false;                       // --csv
  std::optional<Targets> targets;           // every --target, merged
  std::string chart_file;                   // --svg; empty: no chart
  std::optional<SimulateOptions> simulate;  // --simulate
  std::string design_file;                  // FILE; empty or "-": standard input
};

// Parses the options with getopt_long (from the first argument on, also when
// called again in the same process). On a bad command line writes the
// problem and the usage to `err` and returns nothing. Each option that takes
// a value is given once, except --target, whose lists are merged.
std::optional<PlanOptions> parseOptions(int argc, char** argv, std::ostream& err);

// The text of --help.
void writeHelp(std::ostream& out);
