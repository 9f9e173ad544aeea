// The recapture arrays, releases and totals that a block's design is
// expected to produce.
#pragma once

#include "model/working_set.h"

// Average capture probability of the previously collected data (nper1 >= 1);
// a NaN when nper1 is 1, where no earlier release period exists.
double averageCaptureProbability(const WorkingSet& ws);

// Block start and expected arrays for the grid value `pgrid`: sets P, PY,
// resets the accumulators, sets PS = P in the all-capture design, and fills
// MA, MY, RA, RY, RRA, RRY and MJ. Returns false when the marked animals seen
// in a period exceed the animals released in it (all-capture design); the
// arrays are then incomplete.
bool buildExpectedArrays(WorkingSet& ws, float pgrid);
