// One whole run of the program: parameter line, previously collected data,
// and the report of every page and block.
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <ostream>

#include "format/record_writer.h"
#include "input/stop.h"

// What the program's process gives a run besides its streams.
struct BelrovinEnvironment {
  // `in` is a terminal: before it waits for previously collected data, the
  // run says on `err` what it waits for and how to go on without.
  bool terminal_input = false;
  // Where given, told as each part of the report begins, once all output
  // before it is on `out`: the description, after the prompt (no N), then
  // each page (its population size N).
  std::function<void(std::optional<float> N)> on_part = nullptr;
  // Where given, set to the stop that ends the run, with its item.
  Stop* stop = nullptr;
};

// Reads `in`, writes the report to `out` and diagnostics to `err`; returns
// the exit status (0 complete or quit at the prompt, 1 model check, 2 bad
// input, 3 output could not be written).
int runBelrovin(std::istream& in, std::ostream& out, std::ostream& err,
                const BelrovinEnvironment& environment = {});

// The same run through a writer of the caller's (which it flushes), for a
// caller that wants the writer's counts afterwards.
int runBelrovin(std::istream& in, RecordWriter& writer, std::ostream& err,
                const BelrovinEnvironment& environment = {});

// The line that a run at a terminal writes before it waits for previously
// collected data.
extern const char kCollectedDataHint[];
