// The browser's entry to the programs: each call runs belrovin or
// belrovin-plan on a text, as the console programs run on standard input,
// and keeps for the page what they write, the stop that ended the run with
// its item, and where each part of belrovin's report begins. Texts come and
// go as bytes with their length (NULs included), in the module's heap. Files
// (the chart) live in the module's memory file system. The chart of a
// check whose blocks ran apart is drawn with the values of their rows.
#include <emscripten.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "input/guarded_run.h"
#include "input/stop.h"
#include "model/estimate_names.h"
#include "model/grids.h"
#include "plan/chart.h"
#include "plan/check_table.h"
#include "plan/csv.h"
#include "plan/options.h"
#include "plan/plan.h"
#include "plan/targets.h"
#include "run/driver.h"
#include "simulate/check_row.h"

namespace {

// A part of the report: where it begins in the output, and the population
// size of its page as the tables write it (empty for the description).
struct ReportPart {
  std::size_t start;
  std::string N;
};

// What the last run left for the page.
struct LastRun {
  std::string out, err;
  Stop stop;              // none: an empty message
  std::string item_name;  // the option or target key of its item; empty for any other
  std::vector<ReportPart> parts;
};

LastRun last;

// An option's item as belrovin-plan's command line names it (--seed), a
// target's by its key in a target list (PHI, power); empty for any other
// item.
std::string itemName(const StopItem& item) {
  if (item.kind == StopItem::Kind::Option) {
    for (const OptionSpec& option : planProgram().options) {
      if (option.id == item.index) return "--" + std::string(option.name);
    }
  }
  if (item.kind != StopItem::Kind::Target) return {};
  if (item.index == kPowerTargetItem) return "power";
  const auto k = static_cast<std::size_t>(item.index);
  return k < kEstimands.size() ? std::string(namesOf(kEstimands[k]).target) : std::string();
}

void keep(const std::ostringstream& out, const std::ostringstream& err) {
  last.out = out.str();
  last.err = err.str();
  last.item_name = itemName(last.stop.item);
}

// The kind of a stop's item as the page names it.
const char* kindName(StopItem::Kind kind) {
  switch (kind) {
    case StopItem::Kind::None:
      return "none";
    case StopItem::Kind::LineItem:
      return "line";
    case StopItem::Kind::CollectedPeriods:
      return "collected-periods";
    case StopItem::Kind::AdultRow:
      return "adult-row";
    case StopItem::Kind::AdultReleases:
      return "adult-releases";
    case StopItem::Kind::YoungRow:
      return "young-row";
    case StopItem::Kind::YoungReleases:
      return "young-releases";
    case StopItem::Kind::Option:
      return "option";
    case StopItem::Kind::Target:
      return "target";
  }
  return "none";
}

// A simulated point of the page: N, P, the estimand's index in kEstimands,
// the CV, and the Verdict's value.
SimulatedPoint simulatedPoint(const double* values) {
  const double estimand = values[2], verdict = values[4];
  if (!(estimand >= 0 && estimand < static_cast<double>(kEstimands.size())) ||
      !(verdict >= 0 && verdict <= static_cast<double>(Verdict::Unsure))) {
    throw Stop{kExitBadInput, "a simulated point needs an estimand and a verdict"};
  }
  return {toSingle(values[0]), toSingle(values[1]), kEstimands[static_cast<std::size_t>(estimand)],
          values[3], verdictName(static_cast<Verdict>(static_cast<int>(verdict)))};
}

// The arguments of `text`, one to a line.
std::vector<std::string> argumentLines(std::string text) {
  std::vector<std::string> words;
  std::istringstream lines(std::move(text));
  for (std::string line; std::getline(lines, line);) words.push_back(line);
  return words;
}

// belrovin-plan with the arguments `words` (after the program's name) on
// `input`, into `last`, with `environment` given the stop and `watch`.
int runPlanWords(std::vector<std::string> words, std::string input, PlanEnvironment environment,
                 Progress* watch) {
  umask(022);  // the module's own file mask would leave the chart without permissions
  words.insert(words.begin(), "belrovin-plan");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  last = {};
  environment.stop = &last.stop;
  environment.watch = watch;
  std::istringstream in(std::move(input));
  std::ostringstream out, err;
  const int status =
      runPlan(static_cast<int>(words.size()), argv.data(), in, out, err, environment);
  keep(out, err);
  return status;
}

}  // namespace

// A simulation's progress, to the page's worker.
EM_JS(void, tellProgress, (double done, double total), {
  if (Module.onProgress) Module.onProgress(done, total);
});

namespace {

// The page watches a simulation's progress; it stops no run.
class PageProgress final : public Progress {
 public:
  bool cancelled() const override { return false; }
  void advanced(std::int64_t done, std::int64_t total) override {
    tellProgress(static_cast<double>(done), static_cast<double>(total));
  }
};

}  // namespace

extern "C" {

// belrovin on the `size` bytes at `input`; its exit status.
EMSCRIPTEN_KEEPALIVE int runReport(const char* input, std::size_t size) {
  std::istringstream in(std::string(input, size));
  std::ostringstream out, err;
  last = {};
  BelrovinEnvironment environment;
  environment.stop = &last.stop;
  environment.on_part = [&](std::optional<float> N) {
    last.parts.push_back(
        {static_cast<std::size_t>(out.tellp()), N ? std::string(csvText(*N)) : std::string()});
  };
  const int status = runBelrovin(in, out, err, environment);
  keep(out, err);
  return status;
}

// belrovin-plan with the arguments in `arguments` (one to a line) on
// `input`; its exit status. Files it writes are readable as a console
// process's would be.
EMSCRIPTEN_KEEPALIVE int runPlanner(const char* arguments, std::size_t arguments_size,
                                    const char* input, std::size_t input_size) {
  PageProgress progress;
  return runPlanWords(argumentLines(std::string(arguments, arguments_size)),
                      std::string(input, input_size), {}, &progress);
}

// The chart that belrovin-plan --svg draws for the design of `input` (a
// parameter line and any collected data) with the arguments in `arguments`
// (one to a line: a --target list, whose analytic answers it marks,
// --power and its test), and with what the page's workers found: the
// answers in simulation of the `answer_count` numbers at `answers`, N and P
// for each, and the simulated points of the `count` numbers at `points`,
// five for each (see simulatedPoint); its exit status. The chart is the
// last run's output.
EMSCRIPTEN_KEEPALIVE int drawChart(const char* input, std::size_t input_size, const char* arguments,
                                   std::size_t arguments_size, const double* answers,
                                   std::size_t answer_count, const double* points,
                                   std::size_t count) {
  constexpr const char* kChart = "/tmp/drawn.svg";
  ChartMarks marks;
  PlanEnvironment environment;
  environment.chart_marks = &marks;
  last = {};
  std::ostringstream refusal;
  const int refused = guardedRun(
      "belrovin-plan", refusal, [] { return true; },
      [&] {
        if (answer_count % 2 != 0) throw Stop{kExitBadInput, "an answer takes two numbers"};
        for (std::size_t k = 0; k < answer_count; k += 2) {
          marks.simulated_answers.push_back({toSingle(answers[k]), toSingle(answers[k + 1])});
        }
        if (count % 5 != 0) throw Stop{kExitBadInput, "a simulated point takes five numbers"};
        for (std::size_t k = 0; k < count; k += 5)
          marks.simulated.push_back(simulatedPoint(points + k));
      },
      &last.stop);
  if (refused != 0) {
    keep(std::ostringstream(), refusal);
    return refused;
  }
  std::vector<std::string> words = argumentLines(std::string(arguments, arguments_size));
  words.insert(words.begin(), {"--svg", kChart});
  const int status =
      runPlanWords(std::move(words), std::string(input, input_size), environment, nullptr);
  last.out.clear();
  if (std::ifstream chart{kChart, std::ios::binary}) {
    last.out.assign(std::istreambuf_iterator<char>(chart), {});
    std::remove(kChart);
  }
  return status;
}

// What the last run wrote to standard output and standard error, and its
// length in bytes.
EMSCRIPTEN_KEEPALIVE const char* lastOutput() { return last.out.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t lastOutputSize() { return last.out.size(); }
EMSCRIPTEN_KEEPALIVE const char* lastErrors() { return last.err.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t lastErrorsSize() { return last.err.size(); }

// The stop that ended the last run: its message (empty when none did), and
// what it concerns: the kind of its item, its index, and for an option or a
// target its name.
EMSCRIPTEN_KEEPALIVE const char* lastStopMessage() { return last.stop.message.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* lastItemKind() { return kindName(last.stop.item.kind); }
EMSCRIPTEN_KEEPALIVE std::int32_t lastItemIndex() { return last.stop.item.index; }
EMSCRIPTEN_KEEPALIVE const char* lastItemName() { return last.item_name.c_str(); }

// The parts of the last report, in order: the description, then each page.
// Where part `k` begins in the output, in bytes, and the N of its page
// (empty for the description).
EMSCRIPTEN_KEEPALIVE std::size_t lastPartCount() { return last.parts.size(); }
EMSCRIPTEN_KEEPALIVE std::size_t lastPartStart(std::size_t k) { return last.parts[k].start; }
EMSCRIPTEN_KEEPALIVE const char* lastPartN(std::size_t k) { return last.parts[k].N.c_str(); }

}  // extern "C"
