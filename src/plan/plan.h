// belrovin-plan: the design of a belrovin run answered as a tidy table, as
// the capture probability that meets target CVs, or as a chart.
#pragma once

#include <istream>
#include <ostream>

#include "control/progress.h"
#include "input/stop.h"
#include "plan/chart.h"

// What the program's process gives a run besides its streams.
struct PlanEnvironment {
  bool progress = false;  // show the progress of a simulation on `err`
  // Where given, asked between blocks, P of the target scan and replicates
  // whether to stop (Ctrl-C), and told the replicates done of all in a
  // simulation, at most five times a second and at the end (a page shows
  // the progress).
  Progress* watch = nullptr;
  bool terminal_input = false;              // `in` is a terminal: say what is read from it
  Stop* stop = nullptr;                     // where given, set to the stop that ends the run
  const ChartMarks* chart_marks = nullptr;  // where given, drawn on the chart of --svg
};

// Reads the design from `in`, writes the table to `out` and diagnostics to
// `err`; returns the exit status (0 done, 1 model check, 2 bad command line
// or input, 3 output could not be written, 130 cancelled).
int runPlan(int argc, const char* const* argv, std::istream& in, std::ostream& out,
            std::ostream& err, const PlanEnvironment& environment = {});
