// The data that a block's design is expected to produce.
#pragma once

#include "model/block_data.h"
#include "model/design.h"

// Fills `data` with the previously collected data of `design` and the
// expected arrays, releases, totals and adults sampled for the population
// size N and the grid value P (PS = P in the all-capture design). Returns
// false when the marked animals seen in a period exceed the animals
// released in it (all-capture design); the arrays are then incomplete.
// Entries that no block assigns (on and below the diagonal, beyond NPER)
// keep what `data` held: zero in data made for the block.
bool fillExpectedData(const Design& design, double N, float P, BlockData& data);
