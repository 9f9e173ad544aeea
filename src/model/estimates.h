// Survival and population-size estimates from a block's expected arrays.
#pragma once

#include "model/working_set.h"

// Z, ADFRAC, EXPM, PHI, phiy, NHAT, the running sums, NSURV and BSURV.
void computeEstimates(WorkingSet& ws);
