/*
 * Finds, for one N, the smallest step of the target scan whose simulated block meets the CV and
 * power targets. TargetSearch only picks the next step from the yes/no answers it is given.
 * searchSimulatedTarget simulates each picked step, keeps every step's rows, and hands back those
 * of the step found, or of kScanSteps when none meets the targets. simulatedTargetMet,
 * simulatedVerdict and simulatedWhy then judge that answer's rows. SearchProgress folds the
 * search's separate checks into one count against the bound searchReplicates gives.
 */
#include "plan/simulated_target.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "plan/check_table.h"
#include "plan/csv.h"
#include "simulate/power_check.h"
#include "simulate/simulation.h"
#include "simulate/study.h"

namespace {

template <class Row>
bool tooManyFailed(const Row& row) {
  // The comparison is negated so that a NaN share counts as too many failed.
  return !(row.failed <= kMostFailedForTarget);
}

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
  // Reached only for a value outside the listed enumerators, which is ranked like Poor.
  return 3;
}

// Whether a simulated power meets its target: yes when its Monte Carlo
// interval lies at or above the target, no when below it, unsure when it
// straddles it.
TargetMet powerTargetMet(const PowerCheckRow& row, double target) {
  // With a reach of 0.02, a power of 0.82 meets a target of 0.80 (0.80 ≥ 0.80), and 0.79 is
  // unsure.
  const double reach = kIntervalErrors * row.simulated_power_se;
  if (row.simulated_power - reach >= target) return TargetMet::Yes;
  if (row.simulated_power + reach < target) return TargetMet::No;
  return TargetMet::Unsure;
}

// The progress of a search as one piece of work: the replicates of the
// checks made before and of the one under way, of the most it makes.
class SearchProgress final : public Progress {
 public:
  SearchProgress(Progress& outer, std::int64_t most) : outer_(outer), most_(most) {}
  bool cancelled() const override { return outer_.cancelled(); }
  // `done` counts only the check under way; before_ adds the finished ones, and the total reported
  // is always the search's bound.
  void advanced(std::int64_t done, std::int64_t) override {
    outer_.advanced(before_ + done, most_);
  }
  void checkDone(std::int64_t replicates) { before_ += replicates; }

 private:
  Progress& outer_;
  const std::int64_t most_;
  std::int64_t before_ = 0;
};

}  // namespace

bool simulationMeetsTargets(std::span<const CheckRow> rows,
                            std::span<const PowerCheckRow> power_rows, const Targets& targets) {
  for (Estimand e : kEstimands) {
    if (!targets.named[indexOf(e)]) continue;
    const CheckRow* row = wholeStudyRow(rows, e);
    if (!row || row->verdict == Verdict::NoPopulation || tooManyFailed(*row) ||
        !(row->simulated_cv <= targets.limit[indexOf(e)])) {
      return false;
    }
  }
  if (!targets.power) return true;
  for (const PowerCheckRow& row : power_rows) {
    if (row.verdict == Verdict::NoPopulation || tooManyFailed(row) ||
        !(row.simulated_power >= *targets.power)) {
      return false;
    }
  }
  return true;
}

std::int64_t searchReplicates(const SimulateOptions& options, const PowerQuestion& question) {
  // A power check doubles each step's replicates.
  return kMostSearchSteps * options.replicates * (question.asked() ? 2 : 1);
}

void TargetSearch::tried(bool meets) {
  (meets ? above_ : below_) = next_;
  // Trace: first step 40 meets, so 20 is tried next; 20 fails, so 30; 30 meets, so 25. A first
  // failure at 40 instead doubles to min(80, kScanSteps). The search stops once the two bounds are
  // adjacent.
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

std::optional<SimulatedTarget> searchSimulatedTarget(
    const Design& design, float N, const Targets& targets, const PowerQuestion& question,
    const TargetResult& analytic, const SimulateOptions& options, Progress& progress) {
  // The steps tried and their rows; the answer's are among them.
  struct Tried {
    int step;
    std::vector<CheckRow> rows;
    std::vector<PowerCheckRow> power_rows;
  };
  std::vector<Tried> tried;
  const auto simulation = std::make_unique<BlockSimulation>();
  SearchProgress watch(progress, searchReplicates(options, question));
  TargetSearch search(analytic.reached ? static_cast<int>(std::lround(analytic.P * kScanSteps))
                                       : kScanSteps);
  for (int step; (step = search.next()) != 0;) {
    Tried& t = tried.emplace_back(Tried{step, {}, {}});
    const float P = scanProbability(step);
    // When setup fails, the rows stay empty and the step counts as not meeting the targets.
    if (setUpSimulation(design, N, P, *simulation)) {
      if (!checkBlock(*simulation, options.seed, options.replicates, options.threads, watch,
                      t.rows)) {
        return std::nullopt;
      }
      // Each finished check's replicates are added before the next check starts, so progress keeps
      // growing across steps.
      watch.checkDone(options.replicates);
      if (question.asked()) {
        if (!checkPower(design, N, P, question, options.seed, options.replicates, options.threads,
                        watch, t.power_rows)) {
          return std::nullopt;
        }
        watch.checkDone(options.replicates);
      }
    }
    search.tried(!t.rows.empty() && simulationMeetsTargets(t.rows, t.power_rows, targets));
  }
  SimulatedTarget answer;
  answer.reached = search.found() != 0;
  // When no step meets the targets, the search only ends with below_ = kScanSteps, so that step
  // was tried and its rows are present.
  const int step = answer.reached ? search.found() : kScanSteps;
  answer.P = scanProbability(step);
  // Tried steps are distinct, so at most one entry matches.
  for (Tried& t : tried) {
    if (t.step != step) continue;
    answer.rows = std::move(t.rows);
    answer.power_rows = std::move(t.power_rows);
  }
  return answer;
}

TargetMet simulatedTargetMet(const SimulatedTarget& answer, const Targets& targets) {
  TargetMet met = TargetMet::Yes;
  // No is final; Unsure replaces only Yes.
  const auto take = [&](TargetMet m) {
    if (m == TargetMet::No || met == TargetMet::No) {
      met = TargetMet::No;
    } else if (m == TargetMet::Unsure) {
      met = m;
    }
  };
  for (Estimand e : kEstimands) {
    if (!targets.named[indexOf(e)]) continue;
    const CheckRow* row = wholeStudyRow(answer.rows, e);
    // A missing row, a block without a population, or too many failed replicates decides No
    // without a Monte Carlo test.
    take(row && row->verdict != Verdict::NoPopulation && !tooManyFailed(*row)
             ? targetMet(*row, targets.limit[indexOf(e)])
             : TargetMet::No);
  }
  if (targets.power) {
    for (const PowerCheckRow& row : answer.power_rows) {
      take(row.verdict != Verdict::NoPopulation && !tooManyFailed(row)
               ? powerTargetMet(row, *targets.power)
               : TargetMet::No);
    }
  }
  return met;
}

Verdict simulatedVerdict(const SimulatedTarget& answer) {
  // An empty check, where the block failed the marked-versus-released check, is Poor at best.
  Verdict worst = answer.rows.empty() ? Verdict::Poor : Verdict::Ok;
  const auto take = [&](Verdict v) {
    if (badness(v) > badness(worst)) worst = v;
  };
  for (const CheckRow& row : answer.rows) {
    // Only rows of period 0 count toward the worst.
    if (row.cell.period == 0) take(row.verdict);
  }
  for (const PowerCheckRow& row : answer.power_rows) take(row.verdict);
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
    // The note is added only for named estimates, since only those have a target to miss.
    if (targets.named[indexOf(e)] && tooManyFailed(*row) && row->verdict != Verdict::NoPopulation) {
      text += " (more than 5% without an estimate: the target is not met)";
    }
    add(text);
    // Returning here also leaves the power rows unlisted.
    if (row->verdict == Verdict::NoPopulation) return why;  // the block's, said once
  }
  for (const PowerCheckRow& row : answer.power_rows) {
    if (row.verdict == Verdict::Ok) continue;
    std::string text(namesOf(row.trend).table);
    text += ": ";
    text += powerVerdictReasons(row);
    if (targets.power && tooManyFailed(row) && row.verdict != Verdict::NoPopulation) {
      text += " (more than 5% untested: the target is not met)";
    }
    add(text);
  }
  return why;
}

std::string simulationProblem(const Design& design, float N, float P,
                              const PowerQuestion& question) {
  const auto block = [&] {
    return "the block N = " + std::string(csvText(N)) + ", P = " + std::string(csvText(P)) + ": ";
  };
  if (std::string problem = studyProblem(design, N, P); !problem.empty()) {
    return "cannot simulate " + block() + problem;
  }
  // Trend problems matter only when trends are asked about.
  if (!question.asked()) return {};
  if (std::string problem = powerStudyProblem(design, N, P, question); !problem.empty()) {
    return "cannot simulate the trends of " + block() + problem;
  }
  return {};
}
