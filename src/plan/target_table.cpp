/*
 * Writes the target question's CSV table: one header, then one row per N. A row's cells must come
 * in the same order as the header's columns. Both leave out estimates not named in the targets and
 * trends not asked about, and both add cost and simulation columns only on request, so
 * appendTargetColumns and appendTargetCells must change together. answerCosts reruns the design's
 * block at each answer's P to price it.
 */
#include "plan/target_table.h"

#include <limits>

#include "plan/check_table.h"
#include "plan/csv.h"

namespace {

// The named estimates' columns, each `prefix` + its name + `suffix`.
void appendNamed(OutputBuffer& out, const Targets& targets, std::string_view prefix,
                 std::string_view suffix) {
  // Goes in Estimand order and skips unnamed estimates, the same filter that appendTargetCells
  // uses for its CV cells.
  for (Estimand e : kEstimands) {
    if (!targets.named[indexOf(e)]) continue;
    out.push_back(',');
    out.append(prefix);
    out.append(namesOf(e).table);
    out.append(suffix);
  }
}

// ",P,adults_caught,reached" of an answer for N.
void appendAnswer(OutputBuffer& out, float N, float P, bool reached) {
  out.push_back(',');
  out.append(csvText(P));
  out.push_back(',');
  // adults_caught is derived here from N and P; the result does not store it.
  out.append(csvText(adultsCaught(N, P)));
  out.append(reached ? ",TRUE" : ",FALSE");
}

}  // namespace

AnswerCosts answerCosts(const Design& design, float N, const TargetResult& analytic,
                        const SimulatedTarget* simulated, const CostRates& rates, Block& block) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  // Each call reruns block at P. A failed run gives NaN instead of a cost.
  const auto at = [&](float P) {
    return runBlock(design, static_cast<double>(N), P, block) ? blockCost(design, block, rates)
                                                              : kNaN;
  };
  // The elements of a braced initialiser are evaluated left to right. So the analytic P is priced
  // first, and block is left holding the simulated run when there is one.
  return {at(analytic.P), simulated ? at(simulated->P) : kNaN};
}

void appendTargetHeader(OutputBuffer& out, const Targets& targets, const PowerQuestion& question,
                        bool simulated, bool costed) {
  out.push_back('N');
  appendTargetColumns(out, targets, question, simulated, costed);
  out.push_back('\n');
}

void appendTargetColumns(OutputBuffer& out, const Targets& targets, const PowerQuestion& question,
                         bool simulated, bool costed) {
  out.append(",P,adults_caught,reached");
  appendNamed(out, targets, "", "");
  for (Trend trend : kTrends) {
    // A trend gets a column only when the question asks about it, matching the power cells.
    if (!question.effects[indexOf(trend)].asked) continue;
    out.push_back(',');
    out.append(namesOf(trend).table);
  }
  if (costed) out.append(",cost");
  if (simulated) {
    out.append(",simulated_P,simulated_adults_caught,simulated_reached");
    for (Estimand e : kEstimands) {
      if (!targets.named[indexOf(e)]) continue;
      // Each simulated estimate gets its value, then its Monte Carlo standard error.
      for (const std::string_view suffix : {"", "_se"}) {
        out.append(",simulated_");
        out.append(namesOf(e).table);
        out.append(suffix);
      }
    }
    for (Trend trend : kTrends) {
      if (!question.effects[indexOf(trend)].asked) continue;
      for (const std::string_view suffix : {"", "_se"}) {
        out.append(",simulated_");
        out.append(namesOf(trend).table);
        out.append(suffix);
      }
    }
    if (costed) out.append(",simulated_cost");
    out.push_back(',');
    out.append(kTargetMetColumn);
    out.push_back(',');
    out.append(kVerdictColumn);
    out.push_back(',');
    out.append(kWhyColumn);
  }
}

void appendTargetRow(OutputBuffer& out, const Targets& targets, const PowerQuestion& question,
                     float N, const TargetResult& r, const SimulatedTarget* simulated,
                     const AnswerCosts* costs) {
  out.append(csvText(N));
  appendTargetCells(out, targets, question, N, r, simulated, costs);
  out.push_back('\n');
}

void appendTargetCells(OutputBuffer& out, const Targets& targets, const PowerQuestion& question,
                       float N, const TargetResult& r, const SimulatedTarget* simulated,
                       const AnswerCosts* costs) {
  // Cells follow the header's order exactly; each filter below repeats one in appendTargetColumns.
  appendAnswer(out, N, r.P, r.reached);
  for (Estimand e : kEstimands) {
    if (!targets.named[indexOf(e)]) continue;
    out.push_back(',');
    out.append(csvText(r.cv[indexOf(e)]));
  }
  for (Trend trend : kTrends) {
    if (!question.effects[indexOf(trend)].asked) continue;
    out.push_back(',');
    out.append(csvText(r.power[indexOf(trend)]));
  }
  // A null costs writes no cost cell, matching costed = false in the header.
  if (costs) {
    out.push_back(',');
    out.append(csvText(costs->analytic));
  }
  if (simulated) {
    appendAnswer(out, N, simulated->P, simulated->reached);
    // A missing check row still writes both cells, as NaN, so the number of columns stays fixed.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    for (Estimand e : kEstimands) {
      if (!targets.named[indexOf(e)]) continue;
      const CheckRow* row = wholeStudyRow(simulated->rows, e);
      out.push_back(',');
      out.append(csvText(row ? row->simulated_cv : kNaN));
      out.push_back(',');
      out.append(csvText(row ? row->simulated_cv_se : kNaN));
    }
    for (Trend trend : kTrends) {
      if (!question.effects[indexOf(trend)].asked) continue;
      const PowerCheckRow* row = powerRow(simulated->power_rows, trend);
      out.push_back(',');
      out.append(csvText(row ? row->simulated_power : kNaN));
      out.push_back(',');
      out.append(csvText(row ? row->simulated_power_se : kNaN));
    }
    if (costs) {
      out.push_back(',');
      out.append(csvText(costs->simulated));
    }
    out.push_back(',');
    // The last three cells are judged from the whole simulated answer and the targets.
    out.append(targetMetName(simulatedTargetMet(*simulated, targets)));
    out.push_back(',');
    out.append(verdictName(simulatedVerdict(*simulated)));
    out.push_back(',');
    out.append(simulatedWhy(*simulated, targets));  // no comma in it
  }
}
