#include "plan/simulated_target.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "plan/check_table.h"
#include "simulate/simulation.h"

namespace {

bool tooManyFailed(const CheckRow& row) { return !(row.failed <= kMostFailedForTarget); }

// How bad a verdict is, for the worst of several.
int badness(Verdict v) {
  switch (v) {
    case Verdict::Ok:
      return 0;
    case Verdict::Caution:
      return 1;
    case Verdict::Unsure:
      return 2;
    case Verdict::Poor:
      return 3;
    case Verdict::NoPopulation:
      return 4;
  }
  return 3;
}

// The progress of a search as one piece of work: the replicates of the
// blocks tried before and of the one under way, of kMostSearchSteps blocks.
class SearchProgress final : public Progress {
 public:
  SearchProgress(Progress& outer, std::int64_t replicates)
      : outer_(outer), replicates_(replicates) {}
  bool cancelled() const override { return outer_.cancelled(); }
  void advanced(std::int64_t done, std::int64_t) override {
    outer_.advanced(before_ + done, kMostSearchSteps * replicates_);
  }
  void blockDone() { before_ += replicates_; }

 private:
  Progress& outer_;
  const std::int64_t replicates_;
  std::int64_t before_ = 0;
};

}  // namespace

bool simulationMeetsTargets(std::span<const CheckRow> rows, const Targets& targets) {
  for (Estimand e : kEstimands) {
    if (!targets.named[indexOf(e)]) continue;
    const CheckRow* row = wholeStudyRow(rows, e);
    if (!row || row->verdict == Verdict::NoPopulation || tooManyFailed(*row) ||
        !(row->simulated_cv <= targets.limit[indexOf(e)])) {
      return false;
    }
  }
  return true;
}

void TargetSearch::tried(bool meets) {
  (meets ? above_ : below_) = next_;
  if (above_ - below_ <= 1) {
    next_ = 0;
  } else if (below_ == 0) {
    next_ = above_ / 2;
  } else if (above_ > kScanSteps) {
    next_ = std::min(2 * below_, kScanSteps);
  } else {
    next_ = below_ + (above_ - below_) / 2;
  }
}

std::optional<SimulatedTarget> searchSimulatedTarget(const Design& design, float N,
                                                     const Targets& targets,
                                                     const TargetResult& analytic,
                                                     const SimulateOptions& options,
                                                     Progress& progress) {
  // The steps tried and their rows; the answer's are among them.
  struct Tried {
    int step;
    std::vector<CheckRow> rows;
  };
  std::vector<Tried> tried;
  const auto simulation = std::make_unique<BlockSimulation>();
  SearchProgress watch(progress, options.replicates);
  TargetSearch search(analytic.reached ? static_cast<int>(std::lround(analytic.P * kScanSteps))
                                       : kScanSteps);
  for (int step; (step = search.next()) != 0;) {
    Tried& t = tried.emplace_back(Tried{step, {}});
    if (setUpSimulation(design, N, scanProbability(step), *simulation) &&
        !checkBlock(*simulation, options.seed, options.replicates, options.threads, watch,
                    t.rows)) {
      return std::nullopt;
    }
    watch.blockDone();
    search.tried(!t.rows.empty() && simulationMeetsTargets(t.rows, targets));
  }
  SimulatedTarget answer;
  answer.reached = search.found() != 0;
  const int step = answer.reached ? search.found() : kScanSteps;
  answer.P = scanProbability(step);
  for (Tried& t : tried) {
    if (t.step == step) answer.rows = std::move(t.rows);
  }
  return answer;
}

TargetMet simulatedTargetMet(const SimulatedTarget& answer, const Targets& targets) {
  TargetMet met = TargetMet::Yes;
  for (Estimand e : kEstimands) {
    if (!targets.named[indexOf(e)]) continue;
    const CheckRow* row = wholeStudyRow(answer.rows, e);
    const TargetMet m = row && row->verdict != Verdict::NoPopulation && !tooManyFailed(*row)
                            ? targetMet(*row, targets.limit[indexOf(e)])
                            : TargetMet::No;
    if (m == TargetMet::No) return m;
    if (m == TargetMet::Unsure) met = m;
  }
  return met;
}

Verdict simulatedVerdict(const SimulatedTarget& answer) {
  Verdict worst = answer.rows.empty() ? Verdict::Poor : Verdict::Ok;
  for (const CheckRow& row : answer.rows) {
    if (row.cell.period == 0 && badness(row.verdict) > badness(worst)) worst = row.verdict;
  }
  return worst;
}

std::string simulatedWhy(const SimulatedTarget& answer, const Targets& targets) {
  std::string why;
  const auto add = [&](std::string_view text) {
    if (!why.empty()) why += " | ";
    why += text;
  };
  if (answer.rows.empty()) {
    add("the expected data fail the marked-versus-released check at this P");
    return why;
  }
  for (Estimand e : kEstimands) {
    const CheckRow* row = wholeStudyRow(answer.rows, e);
    if (!row || row->verdict == Verdict::Ok) continue;
    std::string text(namesOf(e).table);
    text += ": ";
    text += verdictReasons(*row);
    if (targets.named[indexOf(e)] && tooManyFailed(*row) && row->verdict != Verdict::NoPopulation) {
      text += " (more than 5% without an estimate: the target is not met)";
    }
    add(text);
    if (row->verdict == Verdict::NoPopulation) break;  // the block's, said once
  }
  return why;
}
