// A design as the front ends without a prompt read it.
#pragma once

#include <istream>

#include "model/working_set.h"

// Reads the parameter line and any previously collected data from `in`,
// without help text, prompt or echo, and derives the run values. False when
// the line does not begin with a digit; throws Stop where belrovin would.
bool readDesign(std::istream& in, WorkingSet& ws);
