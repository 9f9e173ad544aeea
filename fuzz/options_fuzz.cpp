// The command line of belrovin-plan from arbitrary bytes.
//
// Input: the arguments after the program name, separated by NUL bytes, at
// most kMostArguments of them (the last is the rest of the input, to its
// first NUL if any). The parse must give options exactly when it writes
// nothing to `err`, and otherwise write one problem naming the program
// followed by the usage; options hold only values the run can take. A second
// parse of the same arguments in the same process must give the same outcome.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "model/estimate_names.h"
#include "plan/options.h"

namespace {

constexpr std::size_t kMostArguments = 16;

struct Outcome {
  std::optional<PlanOptions> options;
  std::string err;
};

// parseOptions on a fresh argv of the words, which getopt_long may reorder.
Outcome parse(const std::vector<std::string>& words) {
  std::vector<std::string> copies = words;
  std::vector<char*> argv;
  for (std::string& w : copies) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::ostringstream err;
  Outcome outcome;
  outcome.options = parseOptions(static_cast<int>(copies.size()), argv.data(), err);
  outcome.err = err.str();
  return outcome;
}

void checkOptions(const PlanOptions& o) {
  if (o.simulate) {
    const SimulateOptions& s = *o.simulate;
    if (s.replicates < 1 || s.replicates > kMostReplicates) std::abort();
    if (s.threads < 0 || s.threads > kMostThreads) std::abort();
    if (o.table) std::abort();
  }
  if (o.targets) {
    if (o.table) std::abort();
    bool any = false;
    for (Estimate e : kEstimates) {
      const std::size_t k = index(e);
      if (!o.targets->named[k]) continue;
      any = true;
      if (!(std::isfinite(o.targets->limit[k]) && o.targets->limit[k] > 0)) std::abort();
    }
    if (!any) std::abort();
  }
}

void checkProblem(std::string_view err) {
  static constexpr std::string_view kName = "belrovin-plan: ";
  static constexpr std::string_view kUsage = "\nusage: belrovin-plan ";
  if (err.substr(0, kName.size()) != kName) std::abort();
  if (err.find(kUsage) == std::string_view::npos) std::abort();
  if (err.back() != '\n') std::abort();
}

bool same(const Outcome& a, const Outcome& b) {
  if (a.err != b.err || a.options.has_value() != b.options.has_value()) return false;
  if (!a.options) return true;
  const PlanOptions& x = *a.options;
  const PlanOptions& y = *b.options;
  if (x.action != y.action || x.table != y.table || x.chart_file != y.chart_file) return false;
  if (x.targets.has_value() != y.targets.has_value() ||
      x.simulate.has_value() != y.simulate.has_value()) {
    return false;
  }
  if (x.targets && (x.targets->named != y.targets->named || x.targets->limit != y.targets->limit)) {
    return false;
  }
  return !x.simulate ||
         (x.simulate->replicates == y.simulate->replicates &&
          x.simulate->seed == y.simulate->seed && x.simulate->threads == y.simulate->threads);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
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
  if (first.options.has_value() == !first.err.empty()) std::abort();
  if (first.options) {
    checkOptions(*first.options);
  } else {
    checkProblem(first.err);
  }
  if (!same(first, parse(words))) std::abort();
  return 0;
}
