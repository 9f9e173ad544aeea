// One block of the run (the expected arrays of the design for one capture
// probability, the estimates they give and their precision), and the
// page-by-block order in which every front end runs its blocks.
#pragma once

#include <span>

#include "model/run_values.h"
#include "model/working_set.h"

// The whole computation of a block; false as for buildExpectedArrays: the
// block fails the marked-versus-released check.
bool runBlock(WorkingSet& ws, float pgrid);

// Each population size in order: startPage, then `on_page(N)`. The run
// ends at a page for which `on_page` returns false, before its blocks.
template <class OnPage>
void forEachPage(WorkingSet& ws, std::span<const float> pages, OnPage&& on_page) {
  for (const float N : pages) {
    startPage(ws, N);
    if (!on_page(N)) return;
  }
}

// Each block of each page, in the order of the report: `on_page(N)` as for
// forEachPage, then for every capture probability P runBlock and
// `on_block(P)`. Returns false at the first block that fails the
// marked-versus-released check (`ws` then holds its N and P), else true.
// belrovin runs the grids of the parameter line (ParameterGrids::pages and
// blocks); other front ends may run sizes and probabilities of their own.
template <class OnPage, class OnBlock>
bool forEachBlock(WorkingSet& ws, std::span<const float> pages, std::span<const float> blocks,
                  OnPage&& on_page, OnBlock&& on_block) {
  bool passed = true;
  forEachPage(ws, pages, [&](float N) {
    if (!on_page(N)) return false;
    for (const float P : blocks) {
      passed = runBlock(ws, P);
      if (!passed) return false;
      on_block(P);
    }
    return true;
  });
  return passed;
}
