#include "model/expected_arrays.h"

#include <algorithm>
#include <cstddef>

#include "model/integer_power.h"

namespace {

// The values of one block that its expected data follow from.
struct BlockValues {
  std::int32_t NPER, NBET, nper1;
  double FI, FY, AVGP;
  double N, NY;  // adults, and young N * PRPNY
  double P, PY;  // their capture probabilities: the grid value, and PRPPC * P
  double PS;     // resighting probability: the line's, or P under ALLCAP
};

BlockValues blockValues(const Design& design, double N, float pgrid) {
  const ParameterSet& par = design.par;
  const double P = static_cast<double>(pgrid);
  return {.NPER = par.NPER,
          .NBET = design.NBET,
          .nper1 = design.nper1(),
          .FI = par.FI,
          .FY = par.FY,
          .AVGP = design.AVGP,
          .N = N,
          .NY = N * par.PRPNY,
          .P = P,
          .PY = par.PRPPC * P,
          .PS = design.ALLCAP ? P : par.PS};
}

// The capture-resighting design's correction of the adult releases of a
// capture period t, RA(t) = P * N + MJ(t) - CORR, which grows by CINC at
// each capture period.
struct CaptureCorrection {
  double CORR, CINC;

  // At the first capture period after period 1: the animals caught in
  // period 1 and caught again there, adults after NBET adult intervals,
  // young after one young and NBET - 1 adult ones.
  explicit CaptureCorrection(const BlockValues& v)
      : CORR(v.P * v.N * v.P * integerPower(v.FI, v.NBET) +
             v.NY * v.PY * v.P * v.FY * integerPower(v.FI, v.NBET - 1)),
        CINC(CORR) {}

  // For the next capture period, NBET intervals on.
  void grow(const BlockValues& v) {
    CINC = integerPower(v.FI, v.NBET) * CINC * (1 - v.P);
    CORR = CORR + CINC;
  }
};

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

// Row I of MA and MY from the releases of period I, its totals RRA(I) and
// RRY(I), and its part of the column totals MJ.
void fillRow(const BlockValues& v, std::int32_t I, BlockData& data) {
  PeriodVector& MA_I = data.MA[I];  // MA_I[J] is MA(I, J)
  PeriodVector& MY_I = data.MY[I];
  if (I >= v.nper1) {
    MA_I[I + 1] = v.FI * data.RA[I] * v.PS;
    MY_I[I + 1] = v.FY * data.RY[I] * v.PS;
  }
  // The row's totals, kept in registers, and its part of the column totals
  // take the columns in increasing order.
  double row_adult = 0;
  double row_young = 0;
  const auto addToTotals = [&row_adult, &row_young, &data](std::int32_t J, double adult,
                                                           double young) {
    row_adult = row_adult + adult;
    row_young = row_young + young;
    data.MJ[J] = data.MJ[J] + adult + young;
  };
  // The row's columns up to `from` are set: its first, those of collected
  // data as read, and the adults' first column after them, which takes the
  // average capture probability out. Each later column follows from the
  // one before it.
  std::int32_t from = std::max(I + 1, v.nper1);
  if (from == v.nper1 && from < v.NPER) {
    MY_I[from + 1] = v.FI * MY_I[from] * (1 - v.PS);
    MA_I[from + 1] = MA_I[from] / v.AVGP * v.FI * (1 - v.PS) * v.PS;
    ++from;
  }
  from = std::min(from, v.NPER);  // collected data may reach beyond the design
  for (std::int32_t J = I + 1; J <= from; ++J) addToTotals(J, MA_I[J], MY_I[J]);
  double adult = MA_I[from];
  double young = MY_I[from];
  for (std::int32_t J = from + 1; J <= v.NPER; ++J) {
    young = v.FI * young * (1 - v.PS);
    adult = v.FI * adult * (1 - v.PS);
    MY_I[J] = young;
    MA_I[J] = adult;
    addToTotals(J, adult, young);
  }
  data.RRA[I] = row_adult;
  data.RRY[I] = row_young;
}

// The releases of period t, once the rows before it have given its column
// total MJ(t). False when the all-capture design sees more marked animals
// in t than it releases.
bool fillReleases(const Design& design, const BlockValues& v, std::int32_t t,
                  CaptureCorrection& correction, BlockData& data) {
  if (design.ALLCAP) {
    data.RA[t] = v.P * v.N;
    data.RY[t] = v.NY * v.PY;
    return !(data.MJ[t] > data.RA[t]);
  }
  if (design.isCapturePeriod(t)) {
    data.RA[t] = v.P * v.N + data.MJ[t] - correction.CORR;
    data.RY[t] = v.NY * v.PY;
    correction.grow(v);
  } else {
    data.RA[t] = data.MJ[t];  // everything seen is released again as adults
    data.RY[t] = 0;
  }
  return true;
}

}  // namespace

bool fillExpectedData(const Design& design, double N, float P, BlockData& data) {
  const BlockValues v = blockValues(design, N, P);
  copyCollectedData(design.collected, data);
  for (std::int32_t i = 1; i <= v.NPER; ++i) {
    data.RRA[i] = 0;
    data.RRY[i] = 0;
    data.MJ[i] = 0;
    data.NSAMP[i] = v.N;
    data.PSAMP[i] = v.PS;
  }
  if (v.nper1 == 0) {
    data.RA[1] = v.P * v.N;
    data.RY[1] = v.NY * v.PY;
  }
  CaptureCorrection correction(v);
  for (std::int32_t I = 1; I <= design.NPM1; ++I) {
    fillRow(v, I, data);
    // The releases of collected periods are as read.
    if (I + 1 > v.nper1 && !fillReleases(design, v, I + 1, correction, data)) return false;
  }
  return true;
}
