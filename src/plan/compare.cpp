/*
 * Compares several designs at the same population sizes. The designs come either from the lines of
 * a design file or from the combinations of --vary values applied to a single line. Every design
 * is checked before anything is written, so a refusal stops the run with no table output. Then,
 * for each N, every design is scanned for the P that meets the targets, optionally confirmed in
 * simulation, and costed. The designs are sorted by cost and ranked as cheapest and dominated, and
 * their rows are written as soon as that N is finished. The cost and mean CV of each design that
 * meets the targets are collected for a chart, which is written only after every N is done.
 */
#include "plan/compare.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <utility>
#include <variant>

#include "format/output_buffer.h"
#include "input/files.h"
#include "input/read_design.h"
#include "input/value_reader.h"
#include "model/block.h"
#include "model/grids.h"
#include "model/value_meaning.h"
#include "plan/compare_chart.h"
#include "plan/csv.h"
#include "plan/progress_line.h"

namespace {

// Marks a cost or mean CV that is not known: it sorts last and makes dominated NA.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Messages about a value given to --vary point at that option.
StopItem varyItem() { return optionItem(static_cast<int>(PlanOption::Vary)); }

// Each value of `vary`, read as the line's value of its item, in a
// parameter line of its own.
std::vector<ParameterSet> readVaried(const PlanRequest::Vary& vary) {
  // Each value is read into a ParameterSet of its own through the usual value reader, so it is
  // parsed and checked as the item would be on a line. For example, the values .3 and .5 make the
  // list ".3,.5" and set the item in values[0] and values[1]; every other item keeps its default.
  const ParameterField& field = kParameterFields[vary.item];
  std::vector<ParameterSet> values(vary.values.size());
  std::vector<ReadItem> items(values.size());
  std::string list;
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The visit picks the member pointer of the item's type and aims the read at that member of
    // this value's set.
    items[i].target =
        std::visit([&](auto member) -> ReadTarget { return &(values[i].*member); }, field.member);
    items[i].name = field.name;
    items[i].about = varyItem();
    list += i == 0 ? "" : ",";
    list += vary.values[i];
  }
  TextSource source(list, false);
  readValues(source, items, "--vary " + std::string(field.name));
  return values;
}

// A design to compare: its number's name in messages ("design 3 (line 3)",
// "design 3 (NBET=2, PS=.5)") and the design.
struct Candidate {
  std::string name;
  std::unique_ptr<const Design> design;
};

// The parameter lines to compare and their names; none where the first
// line does not begin with a digit.
std::vector<std::pair<ParameterSet, std::string>> linesToCompare(const PlanRequest& request,
                                                                 const PlanEnvironment& environment,
                                                                 std::istream& in,
                                                                 std::ostream& err) {
  // The stream stays alive in this frame because the returned source may refer to it instead of to
  // in.
  std::ifstream file;
  std::istream& source = openDesign(request.design_file, in, file);
  // Prompts go to err only when the lines are typed at a terminal into in.
  const std::vector<NumberedLine> lines = readParameterLines(
      source, kMostDesigns,
      {environment.terminal_input && &source == &in ? &err : nullptr, "belrovin-plan"});
  std::vector<std::pair<ParameterSet, std::string>> named;
  // Without --vary, each line is a design, named by its order and by its line in the file.
  if (request.vary.empty()) {
    for (const NumberedLine& line : lines) {
      named.emplace_back(line.par, "design " + std::to_string(named.size() + 1) + " (line " +
                                       std::to_string(line.line) + ")");
    }
    return named;
  }
  // --vary needs exactly one base line; two or more lines are refused before anything is built.
  if (lines.size() > 1) {
    throw Stop{kExitBadInput,
               "--vary makes the designs from one parameter line, and the design file holds " +
                   std::to_string(lines.size()) +
                   ": give one line, or the designs as lines without --vary",
               varyItem()};
  }
  if (lines.empty()) return named;
  // Each combination of the values becomes a design, named by its position and by its label.
  for (VariedLine& line : variedLines(lines.front().par, request.vary)) {
    named.emplace_back(line.par,
                       "design " + std::to_string(named.size() + 1) + " (" + line.label + ")");
  }
  return named;
}

// "N1 N2 NINC = 200 1000 200".
std::string gridText(const ParameterSet& par) {
  return "N1 N2 NINC = " + std::string(csvText(par.N1)) + " " + std::string(csvText(par.N2)) + " " +
         std::string(csvText(par.NINC));
}

// The designs to compare, each refused, by its name, where the request
// cannot be answered for it: a line the model cannot hold, a problem of the
// request, N other than the first design's, a value outside its meaning at
// its N and the scan's P, and with the simulation a block that cannot be
// simulated.
std::vector<Candidate> candidatesOf(const PlanRequest& request,
                                    std::span<const std::pair<ParameterSet, std::string>> lines,
                                    std::vector<float>& pages) {
  // The P of every scan step, so that each value's meaning can be checked wherever the scan may
  // look.
  std::vector<float> scanned;
  for (int k = 1; k <= kScanSteps; ++k) scanned.push_back(scanProbability(k));
  // Designs here have no collected data, so each one is made with an empty set.
  const auto none = std::make_unique<CollectedData>();
  std::vector<Candidate> candidates;
  for (const auto& line : lines) {
    const ParameterSet& par = line.first;
    const std::string& name = line.second;
    const auto refuse = [&](std::string message, StopItem item) {
      return Stop{kExitBadInput, name + ": " + message, item};
    };
    std::string problem;
    std::unique_ptr<const Design> design = Design::make(par, *none, problem);
    // The refusal names the design and points at the first item of its line.
    if (!design) throw refuse(problem, {StopItem::Kind::LineItem, 1});
    if (auto stop = designProblem(request, *design)) throw refuse(stop->message, stop->item);
    const ParameterGrids grids = buildGrids(par);
    // The first design fixes the N grid, and every later design must have exactly the same sizes.
    if (candidates.empty()) {
      pages.assign(grids.pages().begin(), grids.pages().end());
    } else if (!std::equal(grids.pages().begin(), grids.pages().end(), pages.begin(),
                           pages.end())) {
      const Candidate& first = candidates.front();
      throw refuse("its population sizes, " + gridText(par) + ", are not those of " + first.name +
                       ", " + gridText(first.design->par) +
                       ": the designs are compared at the same N; give every line the same N1, "
                       "N2 and NINC",
                   {StopItem::Kind::LineItem, 8});
    }
    // Values are checked at every N and every scanned P, so the scan cannot reach a meaningless
    // point.
    if (const auto meaning = meaningProblem(*design, pages, scanned)) {
      throw refuse(describeOnLine(*meaning), {StopItem::Kind::LineItem, meaning->item});
    }
    candidates.push_back({name, std::move(design)});
  }
  // Without replicates there is nothing to simulate, so the check for simulation is skipped.
  if (request.simulate.replicates == 0) return candidates;
  // Simulation is checked only after every line has passed, at each N with the scan's last P.
  const float P = scanProbability(kScanSteps);
  for (const Candidate& candidate : candidates) {
    for (const float N : pages) {
      if (std::string problem = simulationProblem(*candidate.design, N, P, request.power);
          !problem.empty()) {
        throw Stop{kExitBadInput, candidate.name + ": " + problem};
      }
    }
  }
  return candidates;
}

// The items of the line that vary between the designs, in the order of the
// line: those of --vary and those whose values differ (any item --vary can
// vary).
std::vector<std::size_t> itemColumns(const PlanRequest& request,
                                     std::span<const Candidate> candidates) {
  std::vector<std::size_t> columns;
  for (std::size_t item = 0; item < std::size(kParameterFields); ++item) {
    const ParameterField& field = kParameterFields[item];
    // Items that --vary cannot vary are never columns.
    if (!unvariedBecause(field.name).empty()) continue;
    const bool varied = std::any_of(request.vary.begin(), request.vary.end(),
                                    [&](const PlanRequest::Vary& v) { return v.item == item; });
    // An item is a column if any design differs from the first. With no candidates the lambda
    // never runs, so candidates[0] is not read.
    const bool differs = std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& c) {
      return std::visit(
          [&](auto member) { return c.design->par.*member != candidates[0].design->par.*member; },
          field.member);
    });
    if (varied || differs) columns.push_back(item);
  }
  return columns;
}

// The text of item `item` of a line.
CsvText itemText(const ParameterSet& par, std::size_t item) {
  return std::visit([&](auto member) { return csvText(par.*member); },
                    kParameterFields[item].member);
}

std::string_view flagText(Flag flag) {
  return flag == Flag::True ? "TRUE" : flag == Flag::False ? "FALSE" : "NA";
}

// A design's answers at one N.
struct Answer {
  // The index survives sorting, so rows and chart lines can find their design.
  std::size_t design = 0;  // its index among the candidates
  TargetResult result;
  std::optional<SimulatedTarget> simulated;
  // Costs stay NaN until answerCosts sets them.
  AnswerCosts costs{kNaN, kNaN};
  Standing standing;
};

// The table: its header, then the rows of each N.
class CompareTable {
 public:
  // The header goes out at construction: N, design, the varying items, the target columns, then
  // cheapest and dominated.
  CompareTable(const PlanRequest& request, std::span<const Candidate> candidates,
               std::span<const std::size_t> columns, std::ostream& out)
      : request_(request), candidates_(candidates), columns_(columns), out_(out) {
    text_.append("N,design");
    for (const std::size_t item : columns_) {
      text_.push_back(',');
      text_.append(kParameterFields[item].name);
    }
    appendTargetColumns(text_, *request.targets, request.power, request.simulate.replicates > 0,
                        true);
    text_.append(",cheapest,dominated\n");
    write();
  }

  // The rows of N, each answer with its ranking, in the order given.
  void rows(float N, std::span<const Answer> answers, std::span<const Ranking> rankings) {
    // rankings[i] belongs to answers[i], and the design number is written 1-based.
    for (std::size_t i = 0; i < answers.size(); ++i) {
      const Answer& a = answers[i];
      text_.append(csvText(N));
      text_.push_back(',');
      text_.append(std::to_string(a.design + 1));
      for (const std::size_t item : columns_) {
        text_.push_back(',');
        text_.append(itemText(candidates_[a.design].design->par, item));
      }
      appendTargetCells(text_, *request_.targets, request_.power, N, a.result,
                        a.simulated ? &*a.simulated : nullptr, &a.costs);
      text_.push_back(',');
      text_.append(flagText(rankings[i].cheapest));
      text_.push_back(',');
      text_.append(flagText(rankings[i].dominated));
      text_.push_back('\n');
    }
    // Each N is flushed once its rows are in, so finished sizes remain written even if a later one
    // is cancelled.
    write();
  }

 private:
  // The buffer is cleared after each write, so it never holds more than one N's rows.
  void write() {
    out_.write(text_.view().data(), static_cast<std::streamsize>(text_.view().size()));
    text_.clear();
  }

  const PlanRequest& request_;
  std::span<const Candidate> candidates_;
  std::span<const std::size_t> columns_;
  std::ostream& out_;
  OutputBuffer text_;
};

// The answers of N by cost, those of unknown cost last, equal costs in
// the order of the designs.
void sortByCost(std::vector<Answer>& answers) {
  // Two NaN costs compare as equal, and a known cost goes before NaN; stable_sort keeps equal
  // costs in design order. For example, costs 5, NaN, 3 become 3, 5, NaN.
  std::stable_sort(answers.begin(), answers.end(), [](const Answer& a, const Answer& b) {
    const double x = a.standing.cost, y = b.standing.cost;
    return x < y || (!std::isnan(x) && std::isnan(y));
  });
}

// "N=0.1, PHI=0.05, power=0.8", the targets of the chart's subtitle.
std::string targetsText(const Targets& targets) {
  std::string text;
  for (Estimand e : kEstimands) {
    // Only the named CV limits are listed, then the power target if there is one.
    if (!targets.named[indexOf(e)]) continue;
    text += text.empty() ? "" : ", ";
    text += namesOf(e).target;
    text += "=";
    text += csvText(targets.limit[indexOf(e)]);
  }
  if (targets.power) {
    text += text.empty() ? "" : ", ";
    text += "power=";
    text += csvText(*targets.power);
  }
  return text;
}

}  // namespace

std::vector<VariedLine> variedLines(const ParameterSet& line,
                                    std::span<const PlanRequest::Vary> vary) {
  std::vector<std::vector<ParameterSet>> values;
  for (const PlanRequest::Vary& v : vary) values.push_back(readVaried(v));
  // The number of designs is the product of the counts of values; with no --vary it is 1, giving
  // the line unchanged with an empty label.
  std::size_t count = 1;
  for (const PlanRequest::Vary& v : vary) count *= v.values.size();
  std::vector<VariedLine> lines;
  std::vector<std::size_t> at(vary.size(), 0);  // the value of each --vary, the last fastest
  for (std::size_t d = 0; d < count; ++d) {
    VariedLine& varied = lines.emplace_back(VariedLine{line, {}});
    std::size_t rest = d;
    // Reads d as a mixed-radix number with the last --vary as its lowest digit. For example, with
    // 2 and 3 values, d = 4 gives at[1] = 4 % 3 = 1 and rest 1, then at[0] = 1, so both take their
    // second value.
    for (std::size_t i = vary.size(); i-- > 0;) {
      at[i] = rest % vary[i].values.size();
      rest /= vary[i].values.size();
    }
    for (std::size_t i = 0; i < vary.size(); ++i) {
      const ParameterField& field = kParameterFields[vary[i].item];
      std::visit([&](auto member) { varied.par.*member = values[i][at[i]].*member; }, field.member);
      varied.label += i == 0 ? "" : ", ";
      varied.label += field.name;
      varied.label += "=";
      // The label shows the value exactly as it was given, not as it was read.
      varied.label += vary[i].values[at[i]];
    }
  }
  return lines;
}

Standing standingOf(const TargetResult& result, const SimulatedTarget* simulated,
                    const AnswerCosts& costs, const Targets& targets) {
  // Without simulation, a design meets the targets when the analytic scan reached them, and its
  // cost is the analytic one. With simulation, only a Yes counts as meeting (Unsure does not), and
  // the simulated cost is used.
  Standing standing{result.reached, costs.analytic, 0};
  if (simulated) {
    standing.meets = simulatedTargetMet(*simulated, targets) == TargetMet::Yes;
    standing.cost = costs.simulated;
  }
  double sum = 0;
  int named = 0;
  // mean_cv averages the CVs of the named estimands, analytic or from each estimand's whole-study
  // simulated row. If a row is missing, the sum becomes NaN and stays NaN. For example, 0.08 and
  // 0.12 give 0.1; with no estimand named the result is NaN.
  for (Estimand e : kEstimands) {
    if (!targets.named[indexOf(e)]) continue;
    ++named;
    if (!simulated) {
      sum += result.cv[indexOf(e)];
    } else if (const CheckRow* row = wholeStudyRow(simulated->rows, e)) {
      sum += row->simulated_cv;
    } else {
      sum = kNaN;
    }
  }
  standing.mean_cv = named > 0 ? sum / named : kNaN;
  return standing;
}

std::vector<Ranking> rankAnswers(std::span<const Standing> standings, bool cvs_named) {
  // The least finite cost among the designs that meet the targets; it stays infinite when none
  // meets, so none is cheapest.
  double least = std::numeric_limits<double>::infinity();
  for (const Standing& s : standings) {
    if (s.meets && std::isfinite(s.cost)) least = std::min(least, s.cost);
  }
  // `a` is no worse than `b` on cost and, with named CVs, on mean CV; and
  // better on one of them.
  const auto noWorse = [&](const Standing& a, const Standing& b) {
    // Any comparison with NaN is false, so an answer with an unknown cost or mean CV never
    // dominates another.
    return a.cost <= b.cost && (!cvs_named || a.mean_cv <= b.mean_cv);
  };
  const auto better = [&](const Standing& a, const Standing& b) {
    return a.cost < b.cost || (cvs_named && a.mean_cv < b.mean_cv);
  };
  std::vector<Ranking> rankings(standings.size());
  for (std::size_t i = 0; i < standings.size(); ++i) {
    const Standing& s = standings[i];
    Ranking& r = rankings[i];
    // Designs tied at the least cost are all marked cheapest.
    r.cheapest = s.meets && std::isfinite(s.cost) && s.cost == least ? Flag::True : Flag::False;
    // An answer whose own cost, or whose mean CV when CVs are named, is unknown cannot be judged,
    // so it gets NA.
    if (std::isnan(s.cost) || (cvs_named && std::isnan(s.mean_cv))) {
      r.dominated = Flag::NA;
      continue;
    }
    bool dominated = false;
    for (std::size_t k = 0; k < standings.size() && !dominated; ++k) {
      const Standing& other = standings[k];
      // Only a design that meets the targets can dominate. For example, cost 100 with mean CV .1
      // dominates cost 120 with .12, whether or not the latter meets; with a mean CV of .15
      // instead, neither dominates.
      dominated = k != i && other.meets && noWorse(other, s) && better(other, s);
    }
    r.dominated = dominated ? Flag::True : Flag::False;
  }
  return rankings;
}

void compareDesigns(const PlanRequest& request, const PlanEnvironment& environment,
                    std::istream& in, std::ostream& out, std::ostream& err) {
  const auto lines = linesToCompare(request, environment, in, err);
  // An empty design file writes nothing, not even the header.
  if (lines.empty()) return;
  std::vector<float> pages;
  const std::vector<Candidate> candidates = candidatesOf(request, lines, pages);
  const std::vector<std::size_t> columns = itemColumns(request, candidates);
  const Targets& targets = *request.targets;
  const bool cvs_named =
      std::any_of(targets.named.begin(), targets.named.end(), [](bool named) { return named; });
  const bool simulated = request.simulate.replicates > 0;

  CompareChartData chart;
  chart.N = pages;
  chart.cvs_named = cvs_named;
  // The subtitle says whether the chart's costs and CVs come from analytic answers or from answers
  // in simulation.
  chart.subtitle = "targets " + targetsText(targets) +
                   (simulated ? "; costs and CVs at the answers in simulation"
                              : "; costs and CVs at the answers");
  for (std::size_t d = 0; d < candidates.size(); ++d) {
    std::string label = std::to_string(d + 1);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      label += c == 0 ? ": " : ", ";
      label += kParameterFields[columns[c]].name;
      label += "=";
      label += itemText(candidates[d].design->par, columns[c]);
    }
    // Each design's series starts as gaps and is filled only at the N where it meets the targets.
    chart.lines.push_back({std::move(label), std::vector<double>(pages.size(), kNaN),
                           std::vector<double>(pages.size(), kNaN),
                           std::vector<bool>(pages.size(), false)});
  }

  Unwatched unwatched;
  // Uses the environment's watcher if it has one, otherwise a local one that watches nothing.
  Progress& watch = environment.watch ? *environment.watch : unwatched;
  SimulateOptions settings = request.simulate;
  settings.threads = threadsOf(request.simulate);
  const std::int64_t per_search = searchReplicates(request.simulate, request.power);
  // The total is one search's replicates for each design at each N; the line is shown only when
  // simulating.
  ProgressLine progress(err, environment.progress && simulated, watch,
                        per_search * static_cast<std::int64_t>(pages.size() * candidates.size()));
  CompareTable table(request, candidates, columns, out);
  // One block is reused by every scan and every cost.
  const auto block = std::make_unique<Block>();
  for (std::size_t n = 0; n < pages.size(); ++n) {
    const float N = pages[n];
    if (!out) return;  // reported by the caller
    std::vector<Answer> answers;
    // Ctrl-C: the rows of the designs done at N, without their rankings.
    const auto cancelled = [&] {
      sortByCost(answers);
      table.rows(N, answers, std::vector<Ranking>(answers.size(), {Flag::NA, Flag::NA}));
      std::string message = "cancelled; the rows of the population sizes done are written";
      if (!answers.empty()) {
        message += ", and at N = " + std::string(csvText(N)) + " those of " +
                   std::to_string(answers.size()) + " of " + std::to_string(candidates.size()) +
                   " designs, with cheapest and dominated NA";
      }
      return Stop{kExitCancelled, message};
    };
    for (std::size_t d = 0; d < candidates.size(); ++d) {
      const Design& design = *candidates[d].design;
      Answer answer;
      answer.design = d;
      // An empty result means the scan was cancelled.
      const std::optional<TargetResult> result =
          scanForTargets(design, N, targets, request.power, *block, watch);
      if (!result) throw cancelled();
      answer.result = *result;
      if (simulated) {
        progress.searching("N = " + std::string(csvText(N)) + " (" + std::to_string(n + 1) +
                           " of " + std::to_string(pages.size()) + "), design " +
                           std::to_string(d + 1) + " of " + std::to_string(candidates.size()));
        // The search in simulation starts from the analytic result.
        answer.simulated =
            searchSimulatedTarget(design, N, targets, request.power, *result, settings, progress);
        if (!answer.simulated) throw cancelled();
        progress.partDone(per_search);
      }
      const SimulatedTarget* in_simulation = answer.simulated ? &*answer.simulated : nullptr;
      answer.costs = answerCosts(design, N, *result, in_simulation, *request.cost, *block);
      answer.standing = standingOf(*result, in_simulation, answer.costs, targets);
      answers.push_back(std::move(answer));
    }
    // Sorting comes before ranking, so the rankings line up with the rows, which are written in
    // cost order.
    sortByCost(answers);
    std::vector<Standing> standings;
    for (const Answer& a : answers) standings.push_back(a.standing);
    const std::vector<Ranking> rankings = rankAnswers(standings, cvs_named);
    table.rows(N, answers, rankings);
    for (std::size_t i = 0; i < answers.size(); ++i) {
      const Standing& s = answers[i].standing;
      // Sorting changed the order, so the chart line is found through the design index.
      CompareLine& line = chart.lines[answers[i].design];
      // Designs that miss the targets leave a gap in the chart at this N.
      if (!s.meets) continue;
      line.cost[n] = s.cost;
      line.mean_cv[n] = s.mean_cv;
      line.cheapest[n] = rankings[i].cheapest == Flag::True;
    }
  }
  // The chart is written only if the whole table was written.
  if (!request.chart_file.empty() && out) {
    writeWhole(request.chart_file, renderCompareChart(chart), "the chart");
  }
}
