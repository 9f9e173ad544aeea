// One block of the run (the expected arrays of the design for one capture
// probability, the estimates they give and their precision), and the
// page-by-block order in which every front end runs the blocks of a line.
#pragma once

#include <cstdint>

#include "model/grids.h"
#include "model/run_values.h"
#include "model/working_set.h"

// The whole computation of a block; false as for buildExpectedArrays: the
// block fails the marked-versus-released check.
bool runBlock(WorkingSet& ws, float pgrid);

// Each page of the grids in order: startPage, then `on_page(KN)`. The run ends
// before a page for which `on_page` returns false.
template <class OnPage>
void forEachPage(WorkingSet& ws, const ParameterGrids& grids, OnPage&& on_page) {
  for (std::int32_t KN = 1; KN <= grids.NN; ++KN) {
    startPage(ws, grids.NGRID[KN]);
    if (!on_page(KN)) return;
  }
}

// Each block of each page, in the order of the report: `on_page(KN)` as for
// forEachPage, then for every capture probability runBlock and `on_block(KP)`.
// Returns false at the first block that fails the marked-versus-released
// check (`ws` then holds its N and P), else true.
template <class OnPage, class OnBlock>
bool forEachBlock(WorkingSet& ws, const ParameterGrids& grids, OnPage&& on_page,
                  OnBlock&& on_block) {
  bool passed = true;
  forEachPage(ws, grids, [&](std::int32_t KN) {
    if (!on_page(KN)) return false;
    for (std::int32_t KP = 1; KP <= grids.NP; ++KP) {
      passed = runBlock(ws, grids.PGRID[KP]);
      if (!passed) return false;
      on_block(KP);
    }
    return true;
  });
  return passed;
}
