/*
 * Runs one report: the parameter prompt, the previously collected data, then every page and block.
 * forEachBlock drives the grid, calling the page callback before each population size and the
 * block callback after each computed block. ReportState carries the first-page flag and the saved
 * young survival between them. guardedRun turns a thrown Stop into the exit status.
 */
#include "run/driver.h"

#include <memory>

#include "input/collected_data.h"
#include "input/guarded_run.h"
#include "input/output.h"
#include "input/parameter_entry.h"
#include "input/read_design.h"
#include "model/block.h"
#include "model/grids.h"
#include "report/headings.h"
#include "report/result_table.h"

namespace {

// What the report carries from page to page and block to block.
struct ReportState {
  bool first_page = true;
  SavedYoungSurvival young;  // young survival as the table shows it
};

void runReport(RecordWriter& writer, StreamSource& input, std::ostream& err,
               const BelrovinEnvironment& environment) {
  ParameterSet par;
  // False means the parameter line did not begin with a digit, so the run ends without a report.
  if (!enterParameters(writer, input, par)) return;
  if (environment.on_part) environment.on_part(std::nullopt);
  if (environment.terminal_input) {
    // The prompt is flushed first so it reaches the terminal before the hint on err.
    flushOrStop(writer);
    err << kCollectedDataHint << '\n';
    err.flush();
  }
  const auto collected = std::make_unique<CollectedData>(readCollectedData(input, &writer));
  const auto design = makeDesign(par, *collected);
  printDescription(writer);
  const ParameterGrids grids = buildGrids(par);

  const auto block = std::make_unique<Block>();
  const auto report = std::make_unique<ReportState>();
  const bool passed = forEachBlock(
      *design, grids.pages(), grids.blocks(), *block,
      [&](float N) {
        if (writer.failed()) return false;  // reported at the end; no use computing further pages
        if (environment.on_part) {
          flushOrStop(writer);
          environment.on_part(N);
        }
        printPageHeading(writer, *design, N, report->first_page);
        report->first_page = false;
        return true;
      },
      [&](float, float, const Block& done) {
        // keep must run before printResultRows, which prints the young CVs from this saved state.
        report->young.keep(*design, done);
        printCombinedArrays(writer, *design, done.data);
        printResultRows(writer, *design, done, report->young);
      });
  // A failed model check ends the run through a thrown Stop rather than a return.
  if (!passed) throw modelCheckStop();
}

}  // namespace

const char kCollectedDataHint[] =
    "belrovin: waiting for previously collected data; to go on without, end the input (Ctrl-D)";

int runBelrovin(std::istream& in, std::ostream& out, std::ostream& err,
                const BelrovinEnvironment& environment) {
  RecordWriter writer(out);
  return runBelrovin(in, writer, err, environment);
}

int runBelrovin(std::istream& in, RecordWriter& writer, std::ostream& err,
                const BelrovinEnvironment& environment) {
  StreamSource input(in);
  return guardedRun(
      "belrovin", err, [&] { return writer.flush(); },
      [&] { runReport(writer, input, err, environment); }, environment.stop);
}
