/*
 * Sets the working set's run values from the line once, then each page's sizes; NBET is changed in
 * the line itself.
 */
#include "model/run_values.h"

#include <algorithm>

#include "model/expected_arrays.h"

void deriveRunValues(WorkingSet& ws) {
  ParameterSet& par = ws.par;
  ws.IGEO = par.MEAN == 1;
  ws.ALLCAP = 0;
  if (par.NBET <= 0) {
    par.NBET = 1;
    ws.ALLCAP = 1;
  }
  // Every NPER below -36 runs like -36; the floor keeps NPER - 2 in range.
  const std::int32_t NPER = std::max(par.NPER, -kMaxPeriods);
  ws.NPM1 = NPER - 1;
  ws.NPM2 = NPER - 2;
}

void startPage(WorkingSet& ws, float NGRID) {
  ws.N = static_cast<double>(NGRID);
  ws.NY = ws.N * ws.par.PRPNY;
  // Without collected periods AVGP keeps its earlier value.
  if (ws.nper1 >= 1) ws.AVGP = averageCaptureProbability(ws);
}
