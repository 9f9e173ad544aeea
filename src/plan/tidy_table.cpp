/*
 * Turns one run block into long-format CSV rows of N, P, estimate, period, value and min_MJ.
 * BlockTable gathers the rows in a fixed order: each estimate's mean and then its per-period CVs,
 * followed by the expected marked numbers. appendTidyRows formats each row and then appends any
 * extra rows after them.
 */
#include "plan/tidy_table.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

// The smallest MJ over periods 2..NPER. Any NaN, or fewer than two periods, gives NaN.
double smallestMarkedSeen(const Design& design, const PeriodVector& MJ) {
  double smallest = kNA;
  for (std::int32_t j = 2; j <= design.par.NPER; ++j) {
    if (std::isnan(MJ[j])) return kNA;
    // Period 2 seeds the minimum, because a comparison with the initial NaN is always false.
    if (j == 2 || MJ[j] < smallest) smallest = MJ[j];
  }
  return smallest;
}

}  // namespace

BlockTable::BlockTable(const Design& design, const Block& block)
    : min_MJ_(smallestMarkedSeen(design, block.data.MJ)) {
  const Precision& prec = block.precision;
  constexpr Estimand adult = Estimand::AdultSurvival;
  // Period 0 holds an estimate's mean CV, ahead of its per-period rows.
  add(adult, 0, meanCV(prec, adult));
  for (std::int32_t J = 1; J <= design.NPM2; ++J) add(adult, J, prec.CVPHI[J]);

  if (design.twoAge()) {
    constexpr Estimand young = Estimand::YoungSurvival;
    add(young, 0, meanCV(prec, young));
    // A block has a young CV only where it released young in period J.
    for (std::int32_t J = 1; J <= design.NPM2; ++J) {
      add(young, J, block.data.RY[J] > 0 ? prec.cvfy[J] : kNA);
    }
  }

  constexpr Estimand population = Estimand::PopulationSize;
  add(population, 0, meanCV(prec, population));
  for (std::int32_t J = 2; J <= design.NPM1; ++J) add(population, J, prec.CVN[J]);

  // Rows without an estimand carry EXPM and are labelled expected_marked.
  for (std::int32_t J = 2; J <= design.NPM1; ++J) {
    add(std::nullopt, J, block.estimates.EXPM[J]);
  }
}

void BlockTable::add(std::optional<Estimand> estimand, std::int32_t period, double value) {
  // Infinite and NaN values are both stored as NaN, so they are written alike.
  rows_[size_++] = {estimand, period, std::isfinite(value) ? value : kNA};
}

std::string_view estimateText(const TableRow& row) {
  return row.estimand ? namesOf(*row.estimand).table : "expected_marked";
}

CsvText periodText(const Design& design, const TableRow& row) {
  return row.estimand ? periodText(design, *row.estimand, row.period) : csvText(row.period);
}

void appendTidyHeader(OutputBuffer& out) { out.append("N,P,estimate,period,value,min_MJ\n"); }

void appendTidyRows(OutputBuffer& out, const Design& design, const Block& block, float N, float P,
                    std::span<const ExtraRow> extra) {
  const BlockTable table(design, block);
  // N, P and min_MJ are formatted once and repeated on every line, extra rows included.
  const CsvText N_text = csvText(N), P_text = csvText(P);
  const CsvText min_MJ_text = csvText(table.minMarkedSeen());
  const auto append = [&](std::string_view estimate, std::string_view period, double value) {
    out.append(N_text);
    out.push_back(',');
    out.append(P_text);
    out.push_back(',');
    out.append(estimate);
    out.push_back(',');
    out.append(period);
    out.push_back(',');
    out.append(csvText(value));
    out.push_back(',');
    out.append(min_MJ_text);
    out.push_back('\n');
  };
  for (const TableRow& row : table.rows()) {
    append(estimateText(row), periodText(design, row), row.value);
  }
  for (const ExtraRow& row : extra) append(row.estimate, row.period, row.value);
}
