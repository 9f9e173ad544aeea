// Standard errors and coefficients of variation of a block's estimates.
#pragma once

#include "model/working_set.h"

// Standard errors and CVs of every estimate and of the means.
void computePrecision(WorkingSet& ws);
