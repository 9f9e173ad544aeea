#include "plan/tidy_table.h"

#include <cmath>
#include <limits>

#include "plan/csv.h"
#include "plan/estimate.h"

namespace {

constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

double smallestMarkedSeen(const WorkingSet& ws) {
  double smallest = kNA;
  for (std::int32_t j = 2; j <= ws.par.NPER; ++j) {
    if (std::isnan(ws.MJ[j])) return kNA;
    if (j == 2 || ws.MJ[j] < smallest) smallest = ws.MJ[j];
  }
  return smallest;
}

}  // namespace

BlockTable::BlockTable(const WorkingSet& ws) : min_MJ_(smallestMarkedSeen(ws)) {
  const std::string_view adult = names(Estimate::AdultSurvival).table;
  add(adult, 0, meanCV(ws, Estimate::AdultSurvival));
  for (std::int32_t J = 1; J <= ws.NPM2; ++J) add(adult, J, ws.CVPHI[J]);

  if (ws.par.PRPNY > 0) {
    const std::string_view young = names(Estimate::YoungSurvival).table;
    add(young, 0, meanCV(ws, Estimate::YoungSurvival));
    // cvfy(J) is this block's own only where it released young in period J.
    for (std::int32_t J = 1; J <= ws.NPM2; ++J) add(young, J, ws.RY[J] > 0 ? ws.cvfy[J] : kNA);
  }

  const std::string_view population = names(Estimate::PopulationSize).table;
  add(population, 0, meanCV(ws, Estimate::PopulationSize));
  for (std::int32_t J = 2; J <= ws.NPM1; ++J) add(population, J, ws.CVN[J]);

  for (std::int32_t J = 2; J <= ws.NPM1; ++J) add("expected_marked", J, ws.EXPM[J]);
}

void BlockTable::add(std::string_view estimate, std::int32_t period, double value) {
  rows_[size_++] = {estimate, period, std::isfinite(value) ? value : kNA};
}

void appendTidyHeader(OutputBuffer& out) { out.append("N,P,estimate,period,value,min_MJ\n"); }

void appendTidyRows(OutputBuffer& out, const WorkingSet& ws, float N, float P) {
  const BlockTable table(ws);
  CsvRoom N_room, P_room, min_MJ_room, room;
  const std::string_view N_text = csvText(N_room, N);
  const std::string_view P_text = csvText(P_room, P);
  const std::string_view min_MJ_text = csvText(min_MJ_room, table.minMarkedSeen());
  for (const TableRow& row : table.rows()) {
    out.append(N_text);
    out.push_back(',');
    out.append(P_text);
    out.push_back(',');
    out.append(row.estimate);
    out.push_back(',');
    out.append(row.period == 0 ? "mean" : csvText(room, row.period));
    out.push_back(',');
    out.append(csvText(room, row.value));
    out.push_back(',');
    out.append(min_MJ_text);
    out.push_back('\n');
  }
}
