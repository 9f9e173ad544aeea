#include "run/driver.h"

#include <memory>

#include "model/block.h"
#include "model/grids.h"
#include "report/collected_echo.h"
#include "report/headings.h"
#include "report/result_table.h"
#include "run/collected_data.h"
#include "run/guarded_run.h"
#include "run/output.h"
#include "run/parameter_entry.h"

namespace {

// The output so far visible before each read of the previously collected
// data, and the echo of their adult records.
class CollectedDataEcho final : public CollectedDataListener {
 public:
  explicit CollectedDataEcho(RecordWriter& writer) : writer_(writer) {}
  void beforeRead() override { flushOrStop(writer_); }
  void adultRowRead(const WorkingSet& ws, std::int32_t i) override { echoAdultRow(writer_, ws, i); }
  void adultReleasesRead(const WorkingSet& ws) override { echoAdultReleases(writer_, ws); }

 private:
  RecordWriter& writer_;
};

void runReport(RecordWriter& writer, StreamSource& input, WorkingSet& ws) {
  if (!enterParameters(writer, input, ws.par)) return;
  CollectedDataEcho echo(writer);
  readCollectedData(input, ws, echo);

  printDescription(writer);
  deriveRunValues(ws);
  const ParameterGrids grids = buildGrids(ws.par);

  std::int32_t ipage = 0;
  const bool passed = forEachBlock(
      ws, grids.pages(), grids.blocks(),
      [&](float) {
        if (writer.failed()) return false;  // reported at the end; no use computing further pages
        printPageHeading(writer, ws, ipage);
        return true;
      },
      [&](float) {
        // The estimates leave the arrays as built, so they print the same here.
        printCombinedArrays(writer, ws);
        printResultRows(writer, ws);
      });
  if (!passed) throw modelCheckStop();
}

}  // namespace

int runBelrovin(std::istream& in, std::ostream& out, std::ostream& err) {
  RecordWriter writer(out);
  return runBelrovin(in, writer, err);
}

int runBelrovin(std::istream& in, RecordWriter& writer, std::ostream& err) {
  const auto ws = std::make_unique<WorkingSet>();
  StreamSource input(in);
  return guardedRun(
      "belrovin", err, [&] { return writer.flush(); }, [&] { runReport(writer, input, *ws); });
}
