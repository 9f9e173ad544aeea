// The values derived once from the parameter line, and those of each page.
#pragma once

#include "model/working_set.h"

// IGEO, ALLCAP (raising NBET to 1 in the all-capture design), NPM1, NPM2.
void deriveRunValues(WorkingSet& ws);

// N and NY of a page, and the average capture probability of the
// previously collected data.
void startPage(WorkingSet& ws, float NGRID);
