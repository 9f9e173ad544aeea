#include "plan/tidy_table.h"

#include <cmath>
#include <limits>

#include "model/estimate_names.h"
#include "plan/csv.h"

namespace {

constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

double smallestMarkedSeen(const Design& design, const PeriodVector& MJ) {
  double smallest = kNA;
  for (std::int32_t j = 2; j <= design.par.NPER; ++j) {
    if (std::isnan(MJ[j])) return kNA;
    if (j == 2 || MJ[j] < smallest) smallest = MJ[j];
  }
  return smallest;
}

}  // namespace

BlockTable::BlockTable(const Design& design, const Block& block)
    : min_MJ_(smallestMarkedSeen(design, block.data.MJ)) {
  const Precision& prec = block.precision;
  const std::string_view adult = namesOf(Estimand::AdultSurvival).table;
  add(adult, 0, meanCV(prec, Estimand::AdultSurvival));
  for (std::int32_t J = 1; J <= design.NPM2; ++J) add(adult, J, prec.CVPHI[J]);

  if (design.twoAge()) {
    const std::string_view young = namesOf(Estimand::YoungSurvival).table;
    add(young, 0, meanCV(prec, Estimand::YoungSurvival));
    // A block has a young CV only where it released young in period J.
    for (std::int32_t J = 1; J <= design.NPM2; ++J) {
      add(young, J, block.data.RY[J] > 0 ? prec.cvfy[J] : kNA);
    }
  }

  const std::string_view population = namesOf(Estimand::PopulationSize).table;
  add(population, 0, meanCV(prec, Estimand::PopulationSize));
  for (std::int32_t J = 2; J <= design.NPM1; ++J) add(population, J, prec.CVN[J]);

  for (std::int32_t J = 2; J <= design.NPM1; ++J) {
    add("expected_marked", J, block.estimates.EXPM[J]);
  }
}

void BlockTable::add(std::string_view estimate, std::int32_t period, double value) {
  rows_[size_++] = {estimate, period, std::isfinite(value) ? value : kNA};
}

void appendTidyHeader(OutputBuffer& out) { out.append("N,P,estimate,period,value,min_MJ\n"); }

void appendTidyRows(OutputBuffer& out, const Design& design, const Block& block, float N, float P) {
  const BlockTable table(design, block);
  CsvRoom N_room, P_room, min_MJ_room, room;
  const std::string_view N_text = csvText(N_room, N);
  const std::string_view P_text = csvText(P_room, P);
  const std::string_view min_MJ_text = csvText(min_MJ_room, table.minMarkedSeen());
  const std::string_view adult = namesOf(Estimand::AdultSurvival).table;
  for (const TableRow& row : table.rows()) {
    out.append(N_text);
    out.push_back(',');
    out.append(P_text);
    out.push_back(',');
    out.append(row.estimate);
    out.push_back(',');
    const bool product = row.period == 0 && row.estimate == adult && design.IGEO;
    out.append(product ? "product" : row.period == 0 ? "mean" : csvText(room, row.period));
    out.push_back(',');
    out.append(csvText(room, row.value));
    out.push_back(',');
    out.append(min_MJ_text);
    out.push_back('\n');
  }
}
