#include "model/expected_arrays.h"

#include <algorithm>
#include <cstddef>

#include "model/integer_power.h"

namespace {

// Rows 1..nper1 up to column nper1 and the releases 1..nper1.
void copyCollectedData(const CollectedData& c, BlockData& data) {
  const auto count = static_cast<std::size_t>(c.nper1 + 1);
  for (std::int32_t i = 1; i <= c.nper1; ++i) {
    std::copy_n(c.MA[i].begin(), count, data.MA[i].begin());
    std::copy_n(c.MY[i].begin(), count, data.MY[i].begin());
  }
  std::copy_n(c.RA.begin(), count, data.RA.begin());
  std::copy_n(c.RY.begin(), count, data.RY.begin());
}

}  // namespace

bool fillExpectedData(const Design& design, double N, float pgrid, BlockData& data) {
  const ParameterSet& par = design.par;
  const std::int32_t NPER = par.NPER;
  const std::int32_t NBET = design.NBET;
  const std::int32_t nper1 = design.nper1();
  const double FI = par.FI;
  const double FY = par.FY;
  const double NY = N * par.PRPNY;
  const double P = static_cast<double>(pgrid);
  const double PY = par.PRPPC * P;
  const double PS = design.ALLCAP ? P : par.PS;

  auto& [MA, MY, RA, RY, RRA, RRY, MJ, NSAMP, PSAMP] = data;
  copyCollectedData(design.collected, data);
  for (std::int32_t i = 1; i <= NPER; ++i) {
    RRA[i] = 0;
    RRY[i] = 0;
    MJ[i] = 0;
    NSAMP[i] = N;
    PSAMP[i] = PS;
  }
  if (nper1 == 0) {
    RA[1] = P * N;
    RY[1] = NY * PY;
  }
  // Period-1 captures seen again at the first later capture period.
  double CORR = P * N * P * integerPower(FI, NBET) + NY * PY * P * FY * integerPower(FI, NBET - 1);
  double CINC = CORR;

  for (std::int32_t I = 1; I <= design.NPM1; ++I) {
    if (I >= nper1) {
      MA[I][I + 1] = FI * RA[I] * PS;
      MY[I][I + 1] = FY * RY[I] * PS;
    }
    // The row's totals, kept in registers from their reset value, and its
    // part of the column totals take the columns in increasing order.
    double row_adult = RRA[I];
    double row_young = RRY[I];
    const auto addToTotals = [&row_adult, &row_young, &data](std::int32_t J, double adult,
                                                             double young) {
      row_adult = row_adult + adult;
      row_young = row_young + young;
      data.MJ[J] = data.MJ[J] + adult + young;  // MJ(J)
    };
    // The row's columns up to `from` are set: its first, those of collected
    // data as read, and the adults' first column after them, which takes the
    // average capture probability out. Each later column follows from the
    // one before it.
    std::int32_t from = std::max(I + 1, nper1);
    if (from == nper1 && from < NPER) {
      MY[I][from + 1] = FI * MY[I][from] * (1 - PS);
      MA[I][from + 1] = MA[I][from] / design.AVGP * FI * (1 - PS) * PS;
      ++from;
    }
    from = std::min(from, NPER);  // collected data may reach beyond the design
    for (std::int32_t J = I + 1; J <= from; ++J) addToTotals(J, MA[I][J], MY[I][J]);
    double adult = MA[I][from];
    double young = MY[I][from];
    for (std::int32_t J = from + 1; J <= NPER; ++J) {
      young = FI * young * (1 - PS);
      adult = FI * adult * (1 - PS);
      MY[I][J] = young;
      MA[I][J] = adult;
      addToTotals(J, adult, young);
    }
    RRA[I] = row_adult;
    RRY[I] = row_young;
    if (I + 1 <= nper1) continue;  // releases of period I+1 are collected data
    // Everything seen in period I+1 is released again as adults.
    RA[I + 1] = MJ[I + 1];
    RY[I + 1] = 0;
    if (design.ALLCAP) {
      RA[I + 1] = P * N;
      RY[I + 1] = NY * PY;
      if (MJ[I + 1] > RA[I + 1]) return false;  // col>rel
    } else if ((I + 1) % NBET == 1 || NBET == 1) {
      RA[I + 1] = P * N + MJ[I + 1] - CORR;
      RY[I + 1] = NY * PY;
      CINC = integerPower(FI, NBET) * CINC * (1 - P);
      CORR = CORR + CINC;
    }
  }
  return true;
}
