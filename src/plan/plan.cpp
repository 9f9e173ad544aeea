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

#include "control/progress.h"
#include "format/decimal.h"
#include "input/guarded_run.h"
#include "input/printable.h"
#include "input/read_design.h"
#include "model/block.h"
#include "model/grids.h"
#include "model/value_meaning.h"
#include "plan/chart.h"
#include "plan/check_table.h"
#include "plan/csv.h"
#include "plan/options.h"
#include "plan/tidy_table.h"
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
  chart.panels.push_back(Estimand::AdultSurvival);
  if (design.twoAge()) chart.panels.push_back(Estimand::YoungSurvival);
  chart.panels.push_back(Estimand::PopulationSize);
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

// Ctrl-C: ends the run where it is polled, between blocks, with what was
// written, which `message` says.
struct CancelPoll {
  const PlanEnvironment& environment;
  std::string_view message;

  void operator()() const {
    if (environment.cancel && environment.cancel->load()) {
      throw Stop{kExitCancelled, std::string(message)};
    }
  }
  static void poll(void* self) { (*static_cast<const CancelPoll*>(self))(); }
};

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

// Every block of `pages` and `blocks`, as the report runs them: the tidy
// table to `out` (when `table`) and the chart's points (when `chart`). A
// block that fails the marked-versus-released check ends the run as in
// belrovin.
void runGrid(const Design& design, std::span<const float> pages, std::span<const float> blocks,
             bool table, ChartData* chart, const PlanEnvironment& environment, std::ostream& out) {
  OutputBuffer text;
  if (table) appendTidyHeader(text);
  if (chart) chart->P.assign(blocks.begin(), blocks.end());
  const CancelPoll cancelled{environment, table
                                              ? "cancelled; the rows of the blocks done are written"
                                              : "cancelled; no chart is written"};
  const auto block = std::make_unique<Block>();
  const bool passed = forEachBlock(
      design, pages, blocks, *block,
      [&](float N) {
        if (!out) return false;  // reported by the caller; no use computing further pages
        cancelled();
        if (chart) chart->lines.push_back({N, {}, {}});
        return true;
      },
      [&](float N, float P, const Block& done) {
        if (table) appendTidyRows(text, design, done, N, P);
        if (chart) {
          auto& point = chart->lines.back().cv.emplace_back();
          for (Estimand e : kEstimands) point[indexOf(e)] = meanCV(done.precision, e);
        }
        writeOut(out, text);
        cancelled();
      });
  if (!passed) {
    writeOut(out, text);  // the rows before the stop stay written
    throw modelCheckStopAt(design, *block);
  }
}

void runTargets(const Design& design, std::span<const float> pages, const Targets& targets,
                const PlanEnvironment& environment, std::ostream& out) {
  OutputBuffer text;
  appendTargetHeader(text, targets);
  CancelPoll cancelled{environment, "cancelled; the rows of the population sizes done are written"};
  const auto block = std::make_unique<Block>();
  for (const float N : pages) {
    if (!out) return;
    const TargetResult result =
        scanForTargets(design, N, targets, *block, &CancelPoll::poll, &cancelled);
    appendTargetRow(text, targets, N, result);
    writeOut(out, text);
  }
}

// A block of the simulation check, and where its simulated mean CVs go on
// the chart (none: not charted).
struct CheckedBlock {
  float N, P;
  PerEstimand<double>* chart_point = nullptr;
};

// "4800 of 40000 replicates (12 %), about 9 s left" on one line of `err`,
// and the counts to the environment's observer, at most five times a
// second. The line ends however the run ends, so that a diagnostic after it
// starts a line of its own.
class ProgressLine final : public Progress {
 public:
  ProgressLine(std::ostream& err, const PlanEnvironment& environment, std::int64_t total)
      : err_(err), environment_(environment), total_(total) {}
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() {
    if (on_line_) err_ << '\n' << std::flush;
  }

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
    on_line_ = true;
  }
  bool cancelled() const override { return environment_.cancel && environment_.cancel->load(); }
  void advanced(std::int64_t done_in_block, std::int64_t) override { show(done_in_block); }

 private:
  using Clock = std::chrono::steady_clock;
  std::ostream& err_;
  const PlanEnvironment& environment_;
  std::int64_t total_;
  std::int64_t before_ = 0;
  Clock::time_point start_ = Clock::now();
  Clock::time_point shown_{};
  bool on_line_ = false;  // a progress line is shown, not yet ended
};

constexpr std::string_view kSimulationCancelled =
    "simulation cancelled; the rows of the blocks done are written";

// The simulation check of each block, its rows to `out` block by block.
// Every block is checked before the first replicate: one whose expected
// data fail the marked-versus-released check ends the run as in the table,
// one that cannot be simulated is bad input, and either writes nothing.
void runCheck(const Design& design, std::span<const CheckedBlock> blocks,
              const SimulateOptions& simulate, const Targets* targets,
              const PlanEnvironment& environment, std::ostream& out, std::ostream& err) {
  const auto expected = std::make_unique<Block>();
  for (const CheckedBlock& b : blocks) {
    if (!runBlock(design, static_cast<double>(b.N), b.P, *expected)) {
      throw modelCheckStopAt(design, *expected);
    }
    if (const std::string problem = studyProblem(design, b.N, b.P); !problem.empty()) {
      CsvRoom N_room, P_room;
      throw Stop{kExitBadInput,
                 "cannot simulate the block N = " + std::string(csvText(N_room, b.N)) +
                     ", P = " + std::string(csvText(P_room, b.P)) + ": " + problem};
    }
  }
  const CancelPoll cancelled{environment, kSimulationCancelled};
  cancelled();
  const int threads = simulate.threads > 0
                          ? simulate.threads
                          : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  OutputBuffer text;
  appendCheckHeader(text, targets);
  writeOut(out, text);
  ProgressLine progress(err, environment,
                        simulate.replicates * static_cast<std::int64_t>(blocks.size()));
  const auto simulation = std::make_unique<BlockSimulation>();
  std::vector<CheckRow> rows;
  for (const CheckedBlock& b : blocks) {
    if (!out) return;                                // reported by the caller
    setUpSimulation(design, b.N, b.P, *simulation);  // passed above
    if (!checkBlock(*simulation, simulate.seed, simulate.replicates, threads, progress, rows)) {
      throw Stop{kExitCancelled, std::string(kSimulationCancelled)};
    }
    progress.blockDone(simulate.replicates);
    appendCheckRows(text, design, b.N, b.P, rows, targets);
    writeOut(out, text);
    if (b.chart_point) {
      for (const CheckRow& row : rows) {
        if (row.cell.period == 0) (*b.chart_point)[indexOf(row.cell.estimand)] = row.simulated_cv;
      }
    }
  }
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

// The directory of a file's path, in words.
std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "the current directory";
  return printable(slash == 0 ? "/" : path.substr(0, slash));
}

// A step of writing the chart that failed, and why.
struct Failure {
  std::string step;
  int error;
};

// Follows `path` to the file that a symbolic link names, through every link
// of a chain (each relative one from its own directory); a path that is no
// link stays.
std::optional<Failure> followLinks(std::string& path) {
  constexpr int kMostLinks = 40;  // as the system follows them
  for (int links = 0;; ++links) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return std::nullopt;
    if (links == kMostLinks) {
      return Failure{"cannot follow the symbolic link " + printable(path), ELOOP};
    }
    std::string named(256, '\0');
    ssize_t length;
    while ((length = readlink(path.c_str(), named.data(), named.size())) ==
           static_cast<ssize_t>(named.size())) {
      named.resize(2 * named.size());
    }
    if (length < 0) return Failure{"cannot read the symbolic link " + printable(path), errno};
    named.resize(static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    if (named.front() != '/' && slash != std::string::npos) named.insert(0, path, 0, slash + 1);
    path = std::move(named);
  }
}

// `text` to the file `path`, which is not a regular file, as it stands.
std::optional<Failure> writeInPlace(const std::string& path, std::string_view text) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return Failure{"cannot open it", errno};
  const bool written = writeAll(fd, text);
  const int error = errno;
  if (close(fd) != 0 && written) return Failure{"cannot write to it", errno};
  if (!written) return Failure{"cannot write to it", error};
  return std::nullopt;
}

// `text` to a new file beside `target` that then replaces it, with the
// permissions `mode`; on failure no new file stays.
std::optional<Failure> replaceWhole(const std::string& target, std::string_view text, mode_t mode) {
  std::string temporary = target + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return Failure{"cannot create a temporary file in " + directoryOf(target), errno};
  const std::string name = printable(temporary);
  std::optional<Failure> failure;
  if (!writeAll(fd, text)) {
    failure = Failure{"cannot write the temporary file " + name, errno};
  } else if (fchmod(fd, mode) != 0) {
    failure = Failure{"cannot set the permissions of the temporary file " + name, errno};
  }
  if (close(fd) != 0 && !failure) {
    failure = Failure{"cannot write the temporary file " + name, errno};
  }
  if (!failure && std::rename(temporary.c_str(), target.c_str()) != 0) {
    failure =
        Failure{"cannot rename the temporary file " + name + " to " + printable(target), errno};
  }
  if (failure) unlink(temporary.c_str());
  return failure;
}

// The chart, rendered whole before `file` is touched, then written to a new
// file beside the file that `file` names (the file a symbolic link names,
// and the link stays) that replaces it, with its permissions where it
// existed. A file that exists but is not a regular file, as /dev/stdout, is
// written in place.
void writeChart(const std::string& file, const ChartData& chart) {
  const std::string text = renderChart(chart);
  struct stat existing {};
  const bool exists = stat(file.c_str(), &existing) == 0;
  std::optional<Failure> failure;
  if (exists && !S_ISREG(existing.st_mode)) {
    failure = writeInPlace(file, text);
  } else {
    mode_t mode = existing.st_mode & 07777;
    if (!exists) {
      const mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
    std::string target = file;
    failure = followLinks(target);
    if (!failure) failure = replaceWhole(target, text, mode);
  }
  if (failure) {
    throw Stop{kExitOutputFailed, "cannot write the chart to " + printable(file) + ": " +
                                      failure->step + ": " + std::strerror(failure->error)};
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
  if (options.targets && options.targets->named[indexOf(Estimand::YoungSurvival)] &&
      !design->twoAge()) {
    CsvRoom room;
    throw Stop{
        kExitBadInput,
        "a YOUNG target needs the two-age model, PRPNY above 0; this "
        "design has PRPNY = " +
            std::string(csvText(room, design->par.PRPNY)),
        {StopItem::Kind::Target, static_cast<std::int32_t>(indexOf(Estimand::YoungSurvival))}};
  }
  if (options.simulate && design->nper1() > 0) {
    throw Stop{kExitBadInput,
               "--simulate: previously collected data cannot be simulated; give the parameter "
               "line alone"};
  }
  const ParameterGrids grids = buildGrids(design->par);
  const std::span<const float> pages = grids.pages();
  const std::span<const float> grid_blocks = blocksToRun(design->par, grids.blocks());
  // The line's capture probabilities, unless the target scan replaces them
  // in every part of the run.
  const bool grid = !options.targets || !options.chart_file.empty();
  if (grid) refuseMeaningless(*design, pages, grid_blocks);
  if (options.targets) {
    std::vector<float> scanned;
    for (int k = 1; k <= kScanSteps; ++k) scanned.push_back(scanProbability(k));
    refuseMeaningless(*design, pages, scanned);
  }
  if (grid && grid_blocks.size() < grids.blocks().size()) {
    CsvRoom room;
    err << "belrovin-plan: note: P = " << csvText(room, grids.blocks().back())
        << ", one step of PINC beyond P2 by the grid rule, lies above 1 and is left out\n";
  }

  std::optional<ChartData> chart;
  if (!options.chart_file.empty()) chart = startChart(*design, options);
  if (options.simulate && options.targets) {
    // Each N at the P that meets its targets.
    std::vector<CheckedBlock> blocks;
    CancelPoll cancelled{environment, "cancelled before the simulation; nothing is written"};
    const auto block = std::make_unique<Block>();
    for (const float N : pages) {
      const TargetResult r =
          scanForTargets(*design, N, *options.targets, *block, &CancelPoll::poll, &cancelled);
      if (r.reached) {
        blocks.push_back({N, r.P});
      } else {
        CsvRoom room;
        err << "belrovin-plan: no P up to 1 meets the targets at N = " << csvText(room, N)
            << ": nothing to simulate there\n";
      }
    }
    runCheck(*design, blocks, *options.simulate, &*options.targets, environment, out, err);
    if (chart && out) {
      runGrid(*design, pages, grid_blocks, false, &*chart, environment, out);
      writeChart(options.chart_file, *chart);
    }
    return;
  }
  if (options.targets) runTargets(*design, pages, *options.targets, environment, out);
  const bool table =
      !options.simulate && (options.table || (!options.targets && options.chart_file.empty()));
  if (table || chart) {
    runGrid(*design, pages, grid_blocks, table, chart ? &*chart : nullptr, environment, out);
  }
  if (options.simulate) {
    std::vector<CheckedBlock> blocks;
    for (std::size_t n = 0; n < pages.size(); ++n) {
      if (chart) {
        constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
        chart->lines[n].simulated.assign(grid_blocks.size(), {kNaN, kNaN, kNaN});
      }
      for (std::size_t p = 0; p < grid_blocks.size(); ++p) {
        blocks.push_back(
            {pages[n], grid_blocks[p], chart ? &chart->lines[n].simulated[p] : nullptr});
      }
    }
    runCheck(*design, blocks, *options.simulate, nullptr, environment, out, err);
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
      },
      environment.stop);
}
