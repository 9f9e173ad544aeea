#include "plan/plan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "format/decimal.h"
#include "model/block.h"
#include "model/grids.h"
#include "plan/chart.h"
#include "plan/check_table.h"
#include "plan/csv.h"
#include "plan/options.h"
#include "plan/tidy_table.h"
#include "run/guarded_run.h"
#include "run/printable.h"
#include "run/read_design.h"
#include "simulate/simulation.h"
#include "simulate/study.h"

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
  text += design.IGEO ? ", adult survival as the product of the intervals" : ", arithmetic mean";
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
  chart.adult_product = design.IGEO;
  return chart;
}

// Up to 1e15 with one decimal, as "162.0"; beyond, the shortest text.
std::string animals(double count) {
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
    CsvRoom N_room, P_room, j_room;
    stop.verbatim = false;
    stop.message += ": at N = " + std::string(csvText(N_room, static_cast<float>(block.N))) +
                    ", P = " + std::string(csvText(P_room, static_cast<float>(block.P))) +
                    " the all-capture design expects " + animals(data.MJ[j]) +
                    " marked animals to be seen in period " + std::string(csvText(j_room, j)) +
                    " but releases only " + animals(data.RA[j]) +
                    " there (P*N, the adults caught), and no more marked animals can be seen"
                    " than are caught";
    break;
  }
  return stop;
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
    throw modelCheckStopAt(design, *block);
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

// A block of the simulation check, and where its simulated mean CVs go on
// the chart (none: not charted).
struct CheckedBlock {
  float N, P;
  PerEstimate<double>* chart_point = nullptr;
};

// "4800 of 40000 replicates (12 %), about 9 s left" on one line of `err`,
// and the counts to the environment's observer, at most five times a
// second.
class ProgressLine {
 public:
  ProgressLine(std::ostream& err, const PlanEnvironment& environment, std::int64_t total)
      : err_(err), environment_(environment), total_(total) {}

  void blockDone(std::int64_t replicates) { before_ += replicates; }
  void show(std::int64_t done_in_block) {
    const auto now = Clock::now();
    const std::int64_t done = before_ + done_in_block;
    if (done < total_ && now - shown_ < std::chrono::milliseconds(200)) return;
    shown_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const std::int64_t left =
        done > 0
            ? std::llround(seconds * static_cast<double>(total_ - done) / static_cast<double>(done))
            : 0;
    if (environment_.on_progress)
      environment_.on_progress(environment_.progress_context, done, total_);
    if (!environment_.progress) return;
    err_ << "\rbelrovin-plan: simulating, " << done << " of " << total_ << " replicates ("
         << 100 * done / total_ << " %), about " << left << " s left   " << std::flush;
  }
  void finish() {
    if (environment_.progress) err_ << '\n' << std::flush;
  }
  static void report(void* self, std::int64_t done) {
    static_cast<ProgressLine*>(self)->show(done);
  }

 private:
  using Clock = std::chrono::steady_clock;
  std::ostream& err_;
  const PlanEnvironment& environment_;
  std::int64_t total_;
  std::int64_t before_ = 0;
  Clock::time_point start_ = Clock::now();
  Clock::time_point shown_{};
};

// The simulation check of each block, its rows to `out` block by block. A
// block whose expected data fail the marked-versus-released check ends the
// run as in the table; a design that cannot be simulated is bad input.
void runCheck(const Design& design, std::span<const CheckedBlock> blocks,
              const SimulateOptions& simulate, const PlanEnvironment& environment,
              std::ostream& out, std::ostream& err) {
  const int threads = simulate.threads > 0
                          ? simulate.threads
                          : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  OutputBuffer text;
  appendCheckHeader(text);
  writeOut(out, text);
  std::optional<ProgressLine> progress;
  if (environment.progress || environment.on_progress) {
    progress.emplace(err, environment,
                     simulate.replicates * static_cast<std::int64_t>(blocks.size()));
  }
  const SimulationControl control{environment.cancel, progress ? &ProgressLine::report : nullptr,
                                  progress ? &*progress : nullptr};
  const auto expected = std::make_unique<Block>();
  BlockCheck check;
  for (const CheckedBlock& b : blocks) {
    if (!out) return;  // reported by the caller
    if (!runBlock(design, static_cast<double>(b.N), b.P, *expected)) {
      throw modelCheckStopAt(design, *expected);
    }
    if (const std::string problem = studyProblem(design, b.N, b.P); !problem.empty()) {
      CsvRoom N_room, P_room;
      throw Stop{kExitBadInput,
                 "cannot simulate the block N = " + std::string(csvText(N_room, b.N)) +
                     ", P = " + std::string(csvText(P_room, b.P)) + ": " + problem};
    }
    if (!checkBlock(design, *expected, b.N, simulate.seed, simulate.replicates, threads, control,
                    check)) {
      if (progress) progress->finish();
      throw Stop{kExitCancelled, "simulation cancelled; the rows of the blocks done are written"};
    }
    if (progress) progress->blockDone(simulate.replicates);
    appendCheckRows(text, design, b.N, b.P, check.rows);
    writeOut(out, text);
    if (b.chart_point) {
      for (const CheckRow& row : check.rows) {
        if (row.cell.period == 0) (*b.chart_point)[index(row.cell.estimate)] = row.simulated_cv;
      }
    }
  }
  if (progress) progress->finish();
}

// Writes all of `text` to the descriptor; false with errno set on failure.
bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The chart, rendered whole before `file` is touched, then written to a new
// file beside it that replaces it (with its permissions, where it existed).
// A file that exists but is not a regular file, as /dev/stdout, is written
// in place.
void writeChart(const std::string& file, const ChartData& chart) {
  const std::string text = renderChart(chart);
  const auto cannot = [&](int error) {
    return Stop{kExitOutputFailed, "cannot write " + printable(file) + ": " + std::strerror(error)};
  };
  struct stat existing {};
  const bool exists = stat(file.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    const int fd = open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) throw cannot(errno);
    const bool written = writeAll(fd, text);
    const int error = errno;
    if (close(fd) != 0 && written) throw cannot(errno);
    if (!written) throw cannot(error);
    return;
  }
  std::string temporary = file + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) throw cannot(errno);
  mode_t mode = existing.st_mode & 07777;
  if (!exists) {
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  bool done = writeAll(fd, text) && fchmod(fd, mode) == 0;
  int error = errno;
  if (close(fd) != 0 && done) {
    done = false;
    error = errno;
  }
  if (done && std::rename(temporary.c_str(), file.c_str()) != 0) {
    done = false;
    error = errno;
  }
  if (!done) {
    unlink(temporary.c_str());
    throw cannot(error);
  }
}

// Where the design is read: `in`, or the file named on the command line
// opened in `file` ("-": `in`).
std::istream& designSource(const std::string& name, std::istream& in, std::ifstream& file) {
  if (name.empty() || name == "-") return in;
  const auto cannot = [&](int error) {
    return Stop{kExitBadInput,
                "cannot open \"" + printable(name) + "\": " + std::strerror(error) +
                    "; FILE must be a readable design file, or - for standard input"};
  };
  struct stat status {};
  if (stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) throw cannot(EISDIR);
  errno = 0;
  file.open(name, std::ios::binary);
  if (!file.is_open()) throw cannot(errno != 0 ? errno : EIO);
  return file;
}

void plan(const PlanOptions& options, const PlanEnvironment& environment, std::istream& in,
          std::ostream& out, std::ostream& err) {
  std::ifstream file;
  std::istream& source = designSource(options.design_file, in, file);
  const auto design = readDesign(
      source, {environment.terminal_input && &source == &in ? &err : nullptr, "belrovin-plan"});
  if (!design) return;
  if (options.targets && options.targets->named[index(Estimate::YoungSurvival)] &&
      !design->twoAge()) {
    CsvRoom room;
    throw Stop{kExitBadInput,
               "a YOUNG target needs the two-age model, PRPNY above 0; this "
               "design has PRPNY = " +
                   std::string(csvText(room, design->par.PRPNY))};
  }
  const ParameterGrids grids = buildGrids(design->par);
  if (options.simulate && design->nper1() > 0) {
    throw Stop{kExitBadInput,
               "--simulate: previously collected data cannot be simulated; give the parameter "
               "line alone"};
  }

  std::optional<ChartData> chart;
  if (!options.chart_file.empty()) chart = startChart(*design, options);
  if (options.simulate && options.targets) {
    // Each N at the P that meets its targets.
    std::vector<CheckedBlock> blocks;
    const auto block = std::make_unique<Block>();
    for (const float N : grids.pages()) {
      const TargetResult r = scanForTargets(*design, N, *options.targets, *block);
      if (r.reached) {
        blocks.push_back({N, r.P});
      } else {
        CsvRoom room;
        err << "belrovin-plan: no P up to 1 meets the targets at N = " << csvText(room, N)
            << ": nothing to simulate there\n";
      }
    }
    runCheck(*design, blocks, *options.simulate, environment, out, err);
    if (chart && out) {
      runGrid(*design, grids, false, &*chart, out);
      writeChart(options.chart_file, *chart);
    }
    return;
  }
  if (options.targets) runTargets(*design, grids, *options.targets, out);
  const bool table =
      !options.simulate && (options.table || (!options.targets && options.chart_file.empty()));
  if (table || chart) runGrid(*design, grids, table, chart ? &*chart : nullptr, out);
  if (options.simulate) {
    std::vector<CheckedBlock> blocks;
    for (std::size_t n = 0; n < grids.pages().size(); ++n) {
      if (chart) {
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        chart->lines[n].simulated.assign(grids.blocks().size(), {kNaN, kNaN, kNaN});
      }
      for (std::size_t p = 0; p < grids.blocks().size(); ++p) {
        blocks.push_back(
            {grids.pages()[n], grids.blocks()[p], chart ? &chart->lines[n].simulated[p] : nullptr});
      }
    }
    runCheck(*design, blocks, *options.simulate, environment, out, err);
  }
  if (chart && out) writeChart(options.chart_file, *chart);
}

}  // namespace

int runPlan(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err,
            const PlanEnvironment& environment) {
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
            plan(*options, environment, in, out, err);
            break;
        }
      });
}
