#include "plan/plan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "format/decimal.h"
#include "input/files.h"
#include "input/guarded_run.h"
#include "input/read_design.h"
#include "model/block.h"
#include "model/cost.h"
#include "model/grids.h"
#include "model/value_meaning.h"
#include "plan/chart.h"
#include "plan/check_table.h"
#include "plan/compare.h"
#include "plan/csv.h"
#include "plan/options.h"
#include "plan/progress_line.h"
#include "plan/simulated_target.h"
#include "plan/target_table.h"
#include "plan/tidy_table.h"
#include "simulate/simulation.h"

namespace {

void writeOut(std::ostream& out, OutputBuffer& text) {
  out.write(text.view().data(), static_cast<std::streamsize>(text.view().size()));
  text.clear();
}

std::string describeDesign(const Design& design) {
  const ParameterSet& par = design.par;
  std::string text = design.twoAge() ? "two-age model" : "one-age model";
  auto add = [&](std::string_view name, auto value) {
    text += ", ";
    text += name;
    text += "=";
    text += csvText(value);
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
  text += design.IGEO ? ", adult survival as the product of the intervals" : ", arithmetic mean";
  if (design.nper1() > 0) {
    text += ", ";
    text += csvText(design.nper1());
    text += " periods of previously collected data";
  }
  return text;
}

// Up to 1e15 with one decimal, as "162.0"; beyond, the shortest text.
std::string animalsText(double count) {
  char room[64];
  const auto end = std::fabs(count) < 1e15 ? decimal::fixed(room, room + sizeof room, count, 1)
                                           : decimal::shortest(room, room + sizeof room, count);
  return {room, end.ptr};
}

// The model check's stop after its tag: the block, and the first period
// whose marked animals seen exceed its releases, as fillExpectedData left
// them in `block` (the periods before it passed the check).
Stop modelCheckStopAt(const Design& design, const Block& block) {
  Stop stop = modelCheckStop();
  const BlockData& data = block.data;
  for (std::int32_t j = std::max(2, design.nper1() + 1); j <= design.par.NPER; ++j) {
    if (!(data.MJ[j] > data.RA[j])) continue;
    stop.verbatim = false;
    stop.message += ": at N = " + std::string(csvText(static_cast<float>(block.N))) +
                    ", P = " + std::string(csvText(static_cast<float>(block.P))) +
                    " the all-capture design expects " + animalsText(data.MJ[j]) +
                    " marked animals to be seen in period " + std::string(csvText(j)) +
                    " but releases only " + animalsText(data.RA[j]) +
                    " there (P*N, the adults caught), and no more marked animals can be seen"
                    " than are caught";
    break;
  }
  return stop;
}

// The capture probabilities of the line's grid that belrovin-plan runs: all
// but one above 1 that the grid rule's step beyond P2 alone makes (P1 and P2
// at most 1), which can only be the last.
std::span<const float> blocksToRun(const ParameterSet& par, std::span<const float> blocks) {
  if (blocks.size() > 1 && blocks.front() <= 1 && par.P2 <= 1 && blocks.back() > 1) {
    return blocks.first(blocks.size() - 1);
  }
  return blocks;
}

// A design with a value outside its meaning at these N and P is bad input.
void refuseMeaningless(const Design& design, std::span<const float> N, std::span<const float> P) {
  if (const auto problem = meaningProblem(design, N, P)) {
    throw Stop{kExitBadInput, describeOnLine(*problem), {StopItem::Kind::LineItem, problem->item}};
  }
}

// Ctrl-C, where a pass asks for it: ends the run with what is written,
// which `message` says.
void stopIfCancelled(const Progress& watch, std::string_view message) {
  if (watch.cancelled()) throw Stop{kExitCancelled, std::string(message)};
}

// What the passes over the blocks feed: the tables, the blocks of the check
// at the targets, the chart. Each sink takes what it needs.
class Sink {
 public:
  Sink() = default;
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  virtual ~Sink() = default;

  // The answers for N: the target scan's and, with the simulation, the
  // search's (null without it).
  virtual void targetsFound(float /*N*/, const TargetResult&, const SimulatedTarget*) {}
  // A page of the line's grid begins; a block of it is done.
  virtual void gridPage(float /*N*/) {}
  virtual void gridBlock(float /*N*/, float /*P*/, const Block&) {}
  // The check simulates its first block; the rows of a block are done.
  virtual void checkBegins() {}
  virtual void blockChecked(float /*N*/, float /*P*/, std::span<const CheckRow>) {}
  // The power check's rows of a block are done.
  virtual void powerChecked(float /*N*/, float /*P*/, std::span<const PowerCheckRow>) {}
};

// The tidy table: its header as the grid begins, then each block's rows,
// with the power of each trend asked about and the expected cost.
class TidyTable final : public Sink {
 public:
  TidyTable(const Design& design, const PlanRequest& request, std::ostream& out)
      : design_(design), question_(request.power), cost_(request.cost), out_(out) {}
  void gridPage(float) override {
    if (begun_) return;
    begun_ = true;
    appendTidyHeader(text_);
    writeOut(out_, text_);
  }
  void gridBlock(float N, float P, const Block& block) override {
    std::array<ExtraRow, kTrends.size() + 1> extra;
    std::size_t rows = 0;
    for (Trend trend : kTrends) {
      if (!question_.effects[indexOf(trend)].asked) continue;
      const TrendPower power = blockPower(design_, block, trend, question_);
      extra[rows++] = {namesOf(trend).table, "trend", power.power};
      if (!power.problem.empty()) missing_[indexOf(trend)].add(N, P, power.problem);
    }
    if (cost_) extra[rows++] = {"expected_cost", "study", blockCost(design_, block, *cost_)};
    appendTidyRows(text_, design_, block, N, P, std::span(extra).first(rows));
    writeOut(out_, text_);
  }
  // A note for each trend whose power some blocks lack: the first such
  // block, why, and how many more.
  void notes(std::ostream& err) const {
    for (Trend trend : kTrends) missing_[indexOf(trend)].note(err, namesOf(trend).table);
  }

 private:
  struct Missing {
    std::string first;
    std::size_t count = 0;
    void add(float N, float P, const std::string& problem) {
      if (count++ == 0) {
        first =
            "N = " + std::string(csvText(N)) + ", P = " + std::string(csvText(P)) + ": " + problem;
      }
    }
    void note(std::ostream& err, std::string_view name) const {
      if (count == 0) return;
      err << "belrovin-plan: note: " << name << " is NA at " << first;
      if (count > 1) err << " (and at " << count - 1 << " more blocks)";
      err << '\n';
    }
  };

  const Design& design_;
  const PowerQuestion& question_;
  const std::optional<CostRates>& cost_;
  std::ostream& out_;
  OutputBuffer text_;
  bool begun_ = false;
  PerTrend<Missing> missing_;
};

// The target table: its header with the first row, a row for each N.
class TargetTable final : public Sink {
 public:
  TargetTable(const Design& design, const PlanRequest& request, std::ostream& out)
      : design_(design), request_(request), out_(out) {
    appendTargetHeader(text_, *request.targets, request.power, request.simulate.replicates > 0,
                       request.cost.has_value());
  }
  void targetsFound(float N, const TargetResult& result,
                    const SimulatedTarget* simulated) override {
    std::optional<AnswerCosts> costs;
    if (request_.cost) costs = answerCosts(design_, N, result, simulated, *request_.cost, *block_);
    appendTargetRow(text_, *request_.targets, request_.power, N, result, simulated,
                    costs ? &*costs : nullptr);
    writeOut(out_, text_);
  }

 private:
  const Design& design_;
  const PlanRequest& request_;
  std::ostream& out_;
  OutputBuffer text_;
  std::unique_ptr<Block> block_ = std::make_unique<Block>();
};

// The check table: its header as the check begins, then each block's rows.
class CheckTable final : public Sink {
 public:
  CheckTable(const Design& design, std::ostream& out) : design_(design), out_(out) {}
  void checkBegins() override {
    appendCheckHeader(text_);
    writeOut(out_, text_);
  }
  void blockChecked(float N, float P, std::span<const CheckRow> rows) override {
    appendCheckRows(text_, design_, N, P, rows);
    writeOut(out_, text_);
  }

 private:
  const Design& design_;
  std::ostream& out_;
  OutputBuffer text_;
};

// The power check table: its header as the check begins, then each
// block's rows.
class PowerCheckTable final : public Sink {
 public:
  explicit PowerCheckTable(std::ostream& out) : out_(out) {}
  void checkBegins() override {
    appendPowerCheckHeader(text_);
    writeOut(out_, text_);
  }
  void powerChecked(float N, float P, std::span<const PowerCheckRow> rows) override {
    appendPowerCheckRows(text_, N, P, rows);
    writeOut(out_, text_);
  }

 private:
  std::ostream& out_;
  OutputBuffer text_;
};

// The chart: a line of mean CVs, and of the power of each trend asked
// about, for each N of the grid, the answers to the target question on the
// lines of their N, and the simulated mean CVs of the check (or of the
// answer in simulation) at their own N and P.
class Chart final : public Sink {
 public:
  Chart(const Design& design, const std::optional<Targets>& targets, const PowerQuestion& question,
        std::span<const float> P, const ChartMarks* marks)
      : design_(design), question_(question) {
    data.subtitle = describeDesign(design);
    data.panels.push_back(Estimand::AdultSurvival);
    if (design.twoAge()) data.panels.push_back(Estimand::YoungSurvival);
    data.panels.push_back(Estimand::PopulationSize);
    for (Trend trend : kTrends) {
      if (question.effects[indexOf(trend)].asked) data.panels.push_back(trend);
    }
    data.power_test = question.test;
    data.P.assign(P.begin(), P.end());
    data.targets = targets;
    data.adult_product = design.IGEO;
    if (!marks) return;
    for (const SimulatedPoint& point : marks->simulated) addSimulated(data, point);
    for (const ChartMarks::At& at : marks->simulated_answers) addAnswer(at.N, at.P, true);
  }
  void gridPage(float N) override { data.lines.push_back({N, {}, {}}); }
  void gridBlock(float, float, const Block& block) override {
    ChartLine& line = data.lines.back();
    valuesOf(block, line.cv.emplace_back(), line.power.emplace_back());
  }
  void targetsFound(float N, const TargetResult& result,
                    const SimulatedTarget* simulated) override {
    if (result.reached) addAnswer(N, result.P, false);
    if (!simulated) return;
    if (simulated->reached) addAnswer(N, simulated->P, true);
    blockChecked(N, simulated->P, simulated->rows);
  }
  void blockChecked(float N, float P, std::span<const CheckRow> rows) override {
    for (const CheckRow& row : rows) {
      if (row.cell.period != 0) continue;
      addSimulated(data, {N, P, row.cell.estimand, row.simulated_cv, verdictName(row.verdict)});
    }
  }

  ChartData data;

 private:
  // A block's mean CVs, and its powers of the trends asked about (NaN for
  // the others).
  void valuesOf(const Block& block, PerEstimand<double>& cv, PerTrend<double>& power) const {
    for (Estimand e : kEstimands) cv[indexOf(e)] = meanCV(block.precision, e);
    for (Trend trend : kTrends) {
      power[indexOf(trend)] = question_.effects[indexOf(trend)].asked
                                  ? blockPower(design_, block, trend, question_).power
                                  : NAN;
    }
  }
  // An answer at the analytic mean CVs and powers of its block (none where
  // the block fails the marked-versus-released check).
  void addAnswer(float N, float P, bool simulated) {
    if (!runBlock(design_, static_cast<double>(N), P, *block_)) return;
    ChartAnswer& answer = data.answers.emplace_back(ChartAnswer{N, P, {}, {}, simulated});
    valuesOf(*block_, answer.cv, answer.power);
  }

  const Design& design_;
  const PowerQuestion& question_;
  std::unique_ptr<Block> block_ = std::make_unique<Block>();
};

// What every pass reads and writes.
struct Pass {
  const Design& design;
  std::span<const float> pages;  // N
  std::span<const float> grid;   // the P of the line's grid that are run
  Progress& watch;
  std::ostream& out;
  std::span<Sink* const> sinks;
};

// Every block of the line's grid, as the report runs them, to the sinks. A
// block that fails the marked-versus-released check ends the run as in
// belrovin.
void gridPass(const Pass& pass, std::string_view cancelled) {
  const auto block = std::make_unique<Block>();
  const bool passed = forEachBlock(
      pass.design, pass.pages, pass.grid, *block,
      [&](float N) {
        if (!pass.out) return false;  // reported by the caller; no use computing further pages
        stopIfCancelled(pass.watch, cancelled);
        for (Sink* sink : pass.sinks) sink->gridPage(N);
        return true;
      },
      [&](float N, float P, const Block& done) {
        for (Sink* sink : pass.sinks) sink->gridBlock(N, P, done);
        stopIfCancelled(pass.watch, cancelled);
      });
  if (!passed) throw modelCheckStopAt(pass.design, *block);
}

// A design that cannot be simulated at N and P, or whose trends asked
// about cannot be, is bad input.
void refuseUnsimulable(const Design& design, float N, float P, const PowerQuestion& question) {
  if (std::string problem = simulationProblem(design, N, P, question); !problem.empty()) {
    throw Stop{kExitBadInput, std::move(problem)};
  }
}

// The answers to the target question for each N, to the sinks: the target
// scan's and, with `simulate` (replicates above 0), the search's in
// simulation, which shows its progress on `err`. Every N is checked before
// the first is simulated.
void targetPass(const Pass& pass, const Targets& targets, const PowerQuestion& question,
                const SimulateOptions& simulate, bool progress_shown, std::ostream& err,
                std::string_view cancelled) {
  const bool simulated = simulate.replicates > 0;
  if (simulated) {
    for (const float N : pass.pages) {
      refuseUnsimulable(pass.design, N, scanProbability(kScanSteps), question);
    }
  }
  SimulateOptions settings = simulate;
  settings.threads = threadsOf(simulate);
  const std::int64_t per_N = searchReplicates(simulate, question);
  ProgressLine progress(err, progress_shown && simulated, pass.watch,
                        per_N * static_cast<std::int64_t>(pass.pages.size()));
  const auto block = std::make_unique<Block>();
  for (std::size_t n = 0; n < pass.pages.size(); ++n) {
    const float N = pass.pages[n];
    if (!pass.out) return;  // reported by the caller
    const std::optional<TargetResult> result =
        scanForTargets(pass.design, N, targets, question, *block, pass.watch);
    if (!result) throw Stop{kExitCancelled, std::string(cancelled)};
    std::optional<SimulatedTarget> answer;
    if (simulated) {
      progress.searching("N = " + std::string(csvText(N)) + " (" + std::to_string(n + 1) + " of " +
                         std::to_string(pass.pages.size()) + ")");
      answer =
          searchSimulatedTarget(pass.design, N, targets, question, *result, settings, progress);
      if (!answer) throw Stop{kExitCancelled, std::string(cancelled)};
      progress.partDone(per_N);
    }
    for (Sink* sink : pass.sinks) sink->targetsFound(N, *result, answer ? &*answer : nullptr);
  }
}

constexpr std::string_view kSimulationCancelled =
    "simulation cancelled; the rows of the blocks done are written";

// The simulation check of each block of the line's grid, its rows to the
// sinks block by block: of the CVs or, where `question` asks about trends,
// of the power to detect them. Every block is checked before the first
// replicate: one whose expected data fail the marked-versus-released check
// ends the run as in the table, one that cannot be simulated is bad input,
// and either writes nothing.
void checkPass(const Pass& pass, const SimulateOptions& simulate, const PowerQuestion& question,
               bool progress_shown, std::ostream& err) {
  const auto simulation = std::make_unique<BlockSimulation>();
  for (const float N : pass.pages) {
    for (const float P : pass.grid) {
      if (!runBlock(pass.design, static_cast<double>(N), P, simulation->expected)) {
        throw modelCheckStopAt(pass.design, simulation->expected);
      }
      refuseUnsimulable(pass.design, N, P, question);
    }
  }
  stopIfCancelled(pass.watch, kSimulationCancelled);
  const int threads = threadsOf(simulate);
  for (Sink* sink : pass.sinks) sink->checkBegins();
  ProgressLine progress(
      err, progress_shown, pass.watch,
      simulate.replicates * static_cast<std::int64_t>(pass.pages.size() * pass.grid.size()));
  std::vector<CheckRow> rows;
  std::vector<PowerCheckRow> power_rows;
  for (const float N : pass.pages) {
    for (const float P : pass.grid) {
      if (!pass.out) return;  // reported by the caller
      if (question.asked()) {
        if (!checkPower(pass.design, N, P, question, simulate.seed, simulate.replicates, threads,
                        progress, power_rows)) {
          throw Stop{kExitCancelled, std::string(kSimulationCancelled)};
        }
      } else {
        setUpSimulation(pass.design, N, P, *simulation);  // passed above
        if (!checkBlock(*simulation, simulate.seed, simulate.replicates, threads, progress, rows)) {
          throw Stop{kExitCancelled, std::string(kSimulationCancelled)};
        }
      }
      progress.partDone(simulate.replicates);
      for (Sink* sink : pass.sinks) {
        if (question.asked()) {
          sink->powerChecked(N, P, power_rows);
        } else {
          sink->blockChecked(N, P, rows);
        }
      }
    }
  }
}

// The design of the run, read as the request says, and refused where the
// request cannot be run on it; null where the line does not begin with a
// digit.
std::unique_ptr<const Design> designOf(const PlanRequest& request,
                                       const PlanEnvironment& environment, std::istream& in,
                                       std::ostream& err) {
  std::ifstream file;
  std::istream& source = openDesign(request.design_file, in, file);
  auto design = readDesign(
      source, {environment.terminal_input && &source == &in ? &err : nullptr, "belrovin-plan"});
  if (!design) return design;
  if (auto problem = designProblem(request, *design)) throw std::move(*problem);
  return design;
}

void plan(const PlanRequest& request, const PlanEnvironment& environment, std::istream& in,
          std::ostream& out, std::ostream& err) {
  using Table = PlanRequest::Table;
  if (request.compare) {
    compareDesigns(request, environment, in, out, err);
    return;
  }
  const auto design = designOf(request, environment, in, err);
  if (!design) return;
  const ParameterGrids grids = buildGrids(design->par);
  const std::span<const float> pages = grids.pages();
  const std::span<const float> grid_blocks = blocksToRun(design->par, grids.blocks());
  const bool grid_pass = request.table == Table::Tidy || !request.chart_file.empty();
  // The line's capture probabilities, unless the target scan's replace them
  // in every part of the run.
  const bool line_P = grid_pass || request.table == Table::Check;
  if (line_P) refuseMeaningless(*design, pages, grid_blocks);
  if (request.targets) {
    std::vector<float> scanned;
    for (int k = 1; k <= kScanSteps; ++k) scanned.push_back(scanProbability(k));
    refuseMeaningless(*design, pages, scanned);
  }
  if (line_P && grid_blocks.size() < grids.blocks().size()) {
    err << "belrovin-plan: note: P = " << csvText(grids.blocks().back())
        << ", one step of PINC beyond P2 by the grid rule, lies above 1 and is left out\n";
  }

  std::vector<Sink*> sinks;
  std::optional<TidyTable> tidy;
  std::optional<TargetTable> target_table;
  std::optional<CheckTable> check_table;
  std::optional<PowerCheckTable> power_check_table;
  std::optional<Chart> chart;
  switch (request.table) {
    case Table::None:
      break;
    case Table::Tidy:
      sinks.push_back(&tidy.emplace(*design, request, out));
      break;
    case Table::Targets:
      sinks.push_back(&target_table.emplace(*design, request, out));
      break;
    case Table::Check:
      if (request.power.asked()) {
        sinks.push_back(&power_check_table.emplace(out));
      } else {
        sinks.push_back(&check_table.emplace(*design, out));
      }
      break;
  }
  if (!request.chart_file.empty()) {
    sinks.push_back(&chart.emplace(*design, request.targets, request.power, grid_blocks,
                                   environment.chart_marks));
  }

  Unwatched unwatched;
  const Pass pass{*design, pages, grid_blocks, environment.watch ? *environment.watch : unwatched,
                  out,     sinks};
  // The answers in simulation come after the grid, so that a grid block
  // failing the model check stops the run before anything is simulated.
  const bool simulated_targets = request.targets && request.simulate.replicates > 0;
  const auto targets = [&] {
    targetPass(pass, *request.targets, request.power, request.simulate, environment.progress, err,
               "cancelled; the rows of the population sizes done are written");
  };
  if (request.targets && !simulated_targets) targets();
  if (grid_pass) {
    gridPass(pass, request.table == Table::Tidy
                       ? "cancelled; the rows of the blocks done are written"
                       : "cancelled; no chart is written");
  }
  if (simulated_targets) targets();
  if (request.table == Table::Check) {
    checkPass(pass, request.simulate, request.power, environment.progress, err);
  }
  if (tidy) tidy->notes(err);
  if (chart && out) writeWhole(request.chart_file, renderChart(chart->data), "the chart");
}

}  // namespace

int runPlan(int argc, const char* const* argv, std::istream& in, std::ostream& out,
            std::ostream& err, const PlanEnvironment& environment) {
  return runCommand(
      planProgram(), argc, argv, out, err, &planRequest,
      [&](const PlanRequest& request) {
        return guardedRun(
            "belrovin-plan", err, [&] { return static_cast<bool>(out.flush()); },
            [&] { plan(request, environment, in, out, err); }, environment.stop);
      },
      environment.stop);
}
