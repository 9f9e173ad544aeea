#include "plan/plan.h"

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "model/block.h"
#include "model/grids.h"
#include "plan/chart.h"
#include "plan/csv.h"
#include "plan/options.h"
#include "plan/tidy_table.h"
#include "run/guarded_run.h"
#include "run/read_design.h"

namespace {

void writeOut(std::ostream& out, OutputBuffer& text) {
  out.write(text.view().data(), static_cast<std::streamsize>(text.view().size()));
  text.clear();
}

std::string describeDesign(const Design& design) {
  const ParameterSet& par = design.par;
  CsvRoom room;
  std::string text = design.twoAge() ? "two-age model" : "one-age model";
  auto add = [&](std::string_view name, auto value) {
    text += ", ";
    text += name;
    text += "=";
    text += csvText(room, value);
  };
  add("NPER", par.NPER);
  if (design.ALLCAP) {
    text += ", all sampling by capture";
  } else {
    add("NBET", par.NBET);
  }
  add("FI", par.FI);
  if (!design.ALLCAP) add("PS", par.PS);
  if (design.twoAge()) {
    add("PRPNY", par.PRPNY);
    add("FY", par.FY);
    add("PRPPC", par.PRPPC);
  }
  text += design.IGEO ? ", geometric mean" : ", arithmetic mean";
  if (design.nper1() > 0) {
    text += ", ";
    text += csvText(room, design.nper1());
    text += " periods of previously collected data";
  }
  return text;
}

ChartData startChart(const Design& design, const PlanOptions& options) {
  ChartData chart;
  chart.subtitle = describeDesign(design);
  chart.panels.push_back(Estimate::AdultSurvival);
  if (design.twoAge()) chart.panels.push_back(Estimate::YoungSurvival);
  chart.panels.push_back(Estimate::PopulationSize);
  chart.targets = options.targets;
  return chart;
}

// Every block of the line's grids, as the report runs them: the tidy table
// to `out` (when `table`) and the chart's points (when `chart`). A block that
// fails the marked-versus-released check ends the run as in belrovin.
void runGrid(const Design& design, const ParameterGrids& grids, bool table, ChartData* chart,
             std::ostream& out) {
  OutputBuffer text;
  if (table) appendTidyHeader(text);
  if (chart) chart->P.assign(grids.blocks().begin(), grids.blocks().end());
  const auto block = std::make_unique<Block>();
  const bool passed = forEachBlock(
      design, grids.pages(), grids.blocks(), *block,
      [&](float N) {
        if (!out) return false;  // reported by the caller; no use computing further pages
        if (chart) chart->lines.push_back({N, {}, {}});
        return true;
      },
      [&](float N, float P, const Block& done) {
        if (table) appendTidyRows(text, design, done, N, P);
        if (chart) {
          auto& point = chart->lines.back().cv.emplace_back();
          for (Estimate e : kEstimates) point[index(e)] = meanCV(done.precision, e);
        }
        writeOut(out, text);
      });
  if (!passed) {
    writeOut(out, text);  // the rows before the stop stay written
    throw modelCheckStop();
  }
}

void runTargets(const Design& design, const ParameterGrids& grids, const Targets& targets,
                std::ostream& out) {
  OutputBuffer text;
  appendTargetHeader(text, targets);
  const auto block = std::make_unique<Block>();
  for (const float N : grids.pages()) {
    if (!out) return;
    appendTargetRow(text, targets, N, scanForTargets(design, N, targets, *block));
    writeOut(out, text);
  }
}

void writeChart(const std::string& file, const ChartData& chart) {
  std::ofstream svg(file, std::ios::binary);
  svg << renderChart(chart);
  svg.close();
  if (!svg) throw Stop{kExitOutputFailed, "cannot write " + file};
}

void plan(const PlanOptions& options, std::istream& in, std::ostream& out) {
  const auto design = readDesign(in);
  if (!design) return;
  if (options.targets && options.targets->named[index(Estimate::YoungSurvival)] &&
      !design->twoAge()) {
    throw Stop{kExitBadInput, "a YOUNG target needs the two-age model (PRPNY above 0)"};
  }
  const ParameterGrids grids = buildGrids(design->par);

  if (options.targets) runTargets(*design, grids, *options.targets, out);
  const bool table = options.table || (!options.targets && options.chart_file.empty());
  std::optional<ChartData> chart;
  if (!options.chart_file.empty()) chart = startChart(*design, options);
  if (!table && !chart) return;
  runGrid(*design, grids, table, chart ? &*chart : nullptr, out);
  if (chart && out) writeChart(options.chart_file, *chart);
}

}  // namespace

int runPlan(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err) {
  const std::optional<PlanOptions> options = parseOptions(argc, argv, err);
  if (!options) return kExitBadInput;
  return guardedRun(
      "belrovin-plan", err, [&] { return static_cast<bool>(out.flush()); },
      [&] {
        switch (options->action) {
          case PlanOptions::Action::Help:
            writeHelp(out);
            break;
          case PlanOptions::Action::Version:
            out << "belrovin-plan " BELROVIN_VERSION "\n";
            break;
          case PlanOptions::Action::Plan:
            plan(*options, in, out);
            break;
        }
      });
}
