#include "model/block.h"

#include "model/estimates.h"
#include "model/expected_arrays.h"
#include "model/precision.h"

bool runBlock(WorkingSet& ws, float pgrid) {
  if (!buildExpectedArrays(ws, pgrid)) return false;
  computeEstimates(ws);
  computePrecision(ws);
  return true;
}
