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

void runReport(RecordWriter& writer, StreamSource& input, std::ostream& err,
               const BelrovinEnvironment& environment) {
  ParameterSet par;
  if (!enterParameters(writer, input, par)) return;
  if (environment.on_part) environment.on_part(std::nullopt);
  if (environment.terminal_input) {
    flushOrStop(writer);
    err << kCollectedDataHint << '\n';
    err.flush();
  }
  const auto collected = std::make_unique<CollectedData>(readCollectedData(input, &writer));
  const auto design = makeDesign(par, *collected);
  printDescription(writer);
  const ParameterGrids grids = buildGrids(par);

  const auto block = std::make_unique<Block>();
  const auto young = std::make_unique<SavedYoungSurvival>();
  std::int32_t ipage = 0;
  const bool passed = forEachBlock(
      *design, grids.pages(), grids.blocks(), *block,
      [&](float N) {
        if (writer.failed()) return false;  // reported at the end; no use computing further pages
        if (environment.on_part) {
          flushOrStop(writer);
          environment.on_part(N);
        }
        printPageHeading(writer, *design, N, ipage);
        return true;
      },
      [&](float, float, const Block& done) {
        young->keep(*design, done);
        printCombinedArrays(writer, *design, done.data);
        printResultRows(writer, *design, done, *young);
      });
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
      [&] { runReport(writer, input, err, environment); }, environment.stop_item);
}
