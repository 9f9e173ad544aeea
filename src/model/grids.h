// The grids of population sizes (pages) and capture probabilities (blocks)
// that the parameter line asks for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/parameters.h"
#include "model/periods.h"

struct ParameterGrids {
  std::array<float, kMaxPeriods + 2> NGRID{};  // entries 1..36
  std::array<float, kMaxPeriods + 2> PGRID{};  // entries 1..37
  std::int32_t NN = 1;                         // pages
  std::int32_t NP = 1;                         // blocks per page: 1, or 3..37

  // The population sizes of the pages, NGRID(1..NN), and the capture
  // probabilities of the blocks, PGRID(1..NP).
  std::span<const float> pages() const { return {NGRID.data() + 1, static_cast<std::size_t>(NN)}; }
  std::span<const float> blocks() const { return {PGRID.data() + 1, static_cast<std::size_t>(NP)}; }
};

ParameterGrids buildGrids(const ParameterSet& par);

// The nearest single-precision value, as the IEEE conversion gives it; spelt
// out where the double lies beyond the single-precision range, which a plain
// conversion leaves undefined in the language.
float toSingle(double x);
