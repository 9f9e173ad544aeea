// The grids of population sizes (pages) and capture probabilities (blocks)
// that the parameter line asks for.
#pragma once

#include <array>
#include <cstdint>

#include "model/working_set.h"

struct ParameterGrids {
  std::array<float, kMaxPeriods + 2> NGRID{};  // entries 1..36
  std::array<float, kMaxPeriods + 2> PGRID{};  // entries 1..37
  std::int32_t NN = 1;                         // pages
  std::int32_t NP = 1;                         // blocks per page: 1, or 3..37
};

ParameterGrids buildGrids(const ParameterSet& par);
