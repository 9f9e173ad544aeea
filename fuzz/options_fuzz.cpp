// belrovin-plan's command line from arbitrary bytes, and the whole run on
// the design that follows it.
//
// Input: the arguments after the program name, separated by NUL bytes, at
// most kMostArguments of them, up to the first two NULs in a row; after
// those, the design on standard input. The command line must give a
// request or a problem; a request holds only values the run can take and
// says what to produce consistently; a problem ends the run with status 2,
// nothing on standard output and one line naming the program followed by
// the usage on standard error. A second parse of the same arguments in the
// same process must give the same outcome.
//
// The run works in a scratch directory: a chart or design file is a plain
// name there (others are left out), and the chart is removed after each
// run. Runs beyond kMostBlocks blocks of the model, or simulations of more
// than kMostSimulated replicates or on more than two threads, are left out
// to keep each run fast. The run must end with status 0 to 3 and say why on
// standard error in one line after the program's name (status 0 writes
// nothing there, but a note of a P above 1 left out where the line's P are
// run, and each N that --simulate --target cannot serve, each on a line of
// its own, which may also come before the line that ends the run); the
// chart exists, whole, exactly when the run ended with status 0; no
// temporary file stays.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "input/command_line.h"
#include "input/printable.h"
#include "input/read_design.h"
#include "input/stop.h"
#include "model/estimate_names.h"
#include "model/grids.h"
#include "plan/options.h"
#include "plan/plan.h"
#include "plan/targets.h"

namespace {

constexpr std::size_t kMostArguments = 16;
constexpr std::int64_t kMostBlocks = 6000;
constexpr std::int64_t kMostSimulated = 4000;  // replicates of all blocks together

using Table = PlanRequest::Table;

struct Outcome {
  std::optional<CommandLine> line;
  std::optional<PlanRequest> request;
  std::string problem;
};

// The command line of the words after the program's name, and its request.
Outcome parse(const std::vector<std::string>& words) {
  std::vector<const char*> arguments;
  for (std::size_t k = 1; k < words.size(); ++k) arguments.push_back(words[k].c_str());
  Outcome outcome;
  const auto parsed = parseCommandLine(planProgram(), arguments);
  if (const auto* error = std::get_if<Stop>(&parsed)) {
    outcome.problem = error->message;
    return outcome;
  }
  outcome.line = std::get<CommandLine>(parsed);
  const auto request = planRequest(*outcome.line);
  if (const auto* error = std::get_if<Stop>(&request)) {
    outcome.problem = error->message;
  } else {
    outcome.request = std::get<PlanRequest>(request);
  }
  return outcome;
}

void checkRequest(const PlanRequest& r) {
  if (r.simulate.replicates != 0) {  // --simulate: the check, or the targets in simulation
    if (r.simulate.replicates < 1 || r.simulate.replicates > kMostReplicates) std::abort();
    if (r.simulate.threads < 0 || r.simulate.threads > kMostThreads) std::abort();
    if (r.table != (r.targets ? Table::Targets : Table::Check)) std::abort();
  }
  if (r.table == Table::Check && (r.simulate.replicates == 0 || r.targets)) std::abort();
  if (r.table == Table::Tidy && r.targets) std::abort();
  if (r.table == Table::Targets && !r.targets) std::abort();
  if (r.table == Table::None && (r.targets || r.chart_file.empty())) std::abort();
  if (r.targets) {
    bool any = false;
    for (Estimand e : kEstimands) {
      const std::size_t k = indexOf(e);
      if (!r.targets->named[k]) continue;
      any = true;
      if (!(std::isfinite(r.targets->limit[k]) && r.targets->limit[k] > 0)) std::abort();
    }
    if (!any) std::abort();
  }
}

bool same(const Outcome& a, const Outcome& b) {
  if (a.problem != b.problem || a.request.has_value() != b.request.has_value()) return false;
  if (!a.request) return true;
  const PlanRequest& x = *a.request;
  const PlanRequest& y = *b.request;
  if (a.line->action != b.line->action || x.table != y.table || x.chart_file != y.chart_file ||
      x.design_file != y.design_file || x.targets.has_value() != y.targets.has_value()) {
    return false;
  }
  if (x.targets && (x.targets->named != y.targets->named || x.targets->limit != y.targets->limit)) {
    return false;
  }
  return x.simulate.replicates == y.simulate.replicates && x.simulate.seed == y.simulate.seed &&
         x.simulate.threads == y.simulate.threads;
}

// runPlan on the words.
struct Run {
  int status;
  std::string out, err;
};
Run runWords(std::vector<std::string> words, const std::string& design) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::istringstream in(design);
  std::ostringstream out, err;
  const int status = runPlan(static_cast<int>(words.size()), argv.data(), in, out, err);
  return {status, out.str(), err.str()};
}

// A name for a file of the scratch directory: no directory part.
bool plainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Blocks of the model that the run computes, or -1 when the run stops at
// the design, or ends there quietly.
std::int64_t blocksOfRun(const PlanRequest& r, const std::string& design) {
  std::istringstream in(design);
  std::unique_ptr<const Design> read;
  try {
    read = readDesign(in);
  } catch (const Stop&) {
    return -1;
  }
  if (!read) return -1;
  const ParameterGrids grids = buildGrids(read->par);
  const std::int64_t grid = std::int64_t{grids.NN} * grids.NP;
  std::int64_t blocks = r.targets ? std::int64_t{grids.NN} * kScanSteps : 0;
  if (r.table == Table::Tidy || !r.chart_file.empty()) blocks += grid;
  if (r.table == Table::Check) {
    const std::int64_t checked = r.targets ? grids.NN : grid;
    if (checked * r.simulate.replicates > kMostSimulated) return kMostBlocks + 1;
    blocks += checked;
  }
  return blocks;
}

// The directory the fuzzer runs in, and the scratch directory of the runs,
// removed (empty) when the fuzzer exits.
int home_directory = -1, scratch_directory = -1;
char scratch[] = "/tmp/options-fuzz-XXXXXX";

void removeScratch() { rmdir(scratch); }

bool emptyDirectory() {
  DIR* dir = opendir(".");
  if (!dir) std::abort();
  int entries = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") ++entries;
  }
  closedir(dir);
  return entries == 0;
}

// The run of the words on `design`; `designed`: the design can be read.
void checkRun(const std::vector<std::string>& words, const PlanRequest& o,
              const std::string& design, bool designed) {
  const Run run = runWords(words, design);

  std::string chart;
  if (!o.chart_file.empty()) {
    std::ifstream file(o.chart_file, std::ios::binary);
    if (file.is_open()) {
      std::ostringstream text;
      text << file.rdbuf();
      chart = text.str();
      if (chart.empty()) std::abort();  // a chart is written whole or not at all
    }
    std::remove(o.chart_file.c_str());
  }
  if (!emptyDirectory()) std::abort();  // no temporary file stays

  // A note of the P above 1 left out of the line's grid, where the run uses
  // it, then, for a simulation at the targets, each N that no P serves come
  // on lines of their own; what ends the run is one line after those.
  std::string_view stop = run.err;
  const auto skipLine = [&] { stop.remove_prefix(std::min(stop.find('\n') + 1, stop.size())); };
  constexpr std::string_view kNote = "belrovin-plan: note: P = ";
  if (stop.rfind(kNote, 0) == 0) {
    if (o.targets && o.chart_file.empty()) std::abort();  // the scan replaces the line's P
    skipLine();
  }
  constexpr std::string_view kNoTarget = "belrovin-plan: no P up to 1 meets the targets at N = ";
  while (o.table == Table::Check && o.targets && stop.rfind(kNoTarget, 0) == 0) skipLine();
  const bool one_line = stop.rfind("belrovin-plan: ", 0) == 0 && stop.find('\n') == stop.size() - 1;
  switch (run.status) {
    case kExitComplete:
      if (!stop.empty()) std::abort();
      if (!designed) {  // a line that does not begin with a digit: nothing written
        if (!run.out.empty() || !chart.empty()) std::abort();
      } else if (!o.chart_file.empty() && !(chart.rfind("<?xml", 0) == 0 && chart.size() > 7 &&
                                            chart.compare(chart.size() - 7, 7, "</svg>\n") == 0)) {
        std::abort();
      }
      break;
    case kExitModelCheck:
      if (!one_line || stop.rfind("belrovin-plan: STOP *** col>rel **: at N = ", 0) != 0) {
        std::abort();
      }
      if (!chart.empty()) std::abort();
      break;
    case kExitBadInput:
    case kExitOutputFailed:
      if (!one_line || !chart.empty()) std::abort();
      break;
    default:
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!mkdtemp(scratch)) std::abort();
  std::atexit(removeScratch);
  home_directory = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  scratch_directory = open(scratch, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (home_directory < 0 || scratch_directory < 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string design;
  if (const std::size_t end = input.find(std::string_view("\0\0", 2));
      end != std::string_view::npos) {
    design = input.substr(end + 2);
    input = input.substr(0, end);
  }
  std::vector<std::string> words = {"belrovin-plan"};
  if (!input.empty()) {
    while (words.size() < kMostArguments) {
      const std::size_t nul = input.find('\0');
      if (nul == std::string_view::npos) break;
      words.emplace_back(input.substr(0, nul));
      input.remove_prefix(nul + 1);
    }
    words.emplace_back(input);
  }

  const Outcome first = parse(words);
  if (first.request.has_value() == !first.problem.empty()) std::abort();
  if (!same(first, parse(words))) std::abort();
  if (!first.request) {
    const Run run = runWords(words, design);
    const CommandProgram program = planProgram();
    if (run.status != kExitBadInput || !run.out.empty() ||
        run.err !=
            "belrovin-plan: " + printable(first.problem) + "\n" + std::string(program.usage)) {
      std::abort();
    }
    return 0;
  }
  checkRequest(*first.request);

  if (first.line->action != CommandLine::Action::Run) return 0;
  const PlanRequest& o = *first.request;
  if (!o.chart_file.empty() && !plainName(o.chart_file)) return -1;
  if (!o.design_file.empty() && o.design_file != "-" && !plainName(o.design_file)) return -1;
  if (o.table == Table::Check && (o.simulate.threads == 0 || o.simulate.threads > 2)) return -1;
  const std::int64_t blocks = blocksOfRun(o, design);
  if (blocks > kMostBlocks) return -1;
  if (fchdir(scratch_directory) != 0) std::abort();
  checkRun(words, o, design, blocks >= 0 && (o.design_file.empty() || o.design_file == "-"));
  if (fchdir(home_directory) != 0) std::abort();
  return 0;
}
