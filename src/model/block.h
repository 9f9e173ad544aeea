// One block (the data of the design for one population size and capture
// probability, the estimates they give and their precision), and the
// page-by-block order in which every front end runs its blocks.
#pragma once

#include <span>

#include "model/block_data.h"
#include "model/design.h"
#include "model/estimates.h"
#include "model/precision.h"

struct Block {
  double N = 0;  // the block's population size
  float P = 0;   // and its capture probability, the grid value
  BlockData data;
  Estimates estimates;
  Precision precision;
};

// The expected data of `design` for N and the grid value P, their estimates
// and precision. False when the data fail the marked-versus-released check
// (all-capture design): `block` then holds N, P and incomplete data.
bool runBlock(const Design& design, double N, float P, Block& block);

// Each block of each page, in the order of the report: for every population
// size N `on_page(N)`, then for every capture probability P runBlock and
// `on_block(N, P, block)`. The run ends at a page for which `on_page`
// returns false, before its blocks. Returns false at the first block that
// fails the marked-versus-released check (`block` holds its N and P), else
// true. belrovin runs the grids of the parameter line (ParameterGrids::pages
// and blocks); other front ends may run sizes and probabilities of their own.
template <class OnPage, class OnBlock>
bool forEachBlock(const Design& design, std::span<const float> pages, std::span<const float> blocks,
                  Block& block, OnPage&& on_page, OnBlock&& on_block) {
  for (const float N : pages) {
    if (!on_page(N)) return true;
    for (const float P : blocks) {
      if (!runBlock(design, static_cast<double>(N), P, block)) return false;
      on_block(N, P, static_cast<const Block&>(block));
    }
  }
  return true;
}

// Young survival as the report shows it from block to block: each
// interval's values from the latest block that released young in it, and
// kNotComputed until one has.
class SavedYoungSurvival {
 public:
  static constexpr double kNotComputed = 9.0E29;

  SavedYoungSurvival() { reset(); }
  void reset();
  // Takes the block's phiy, sefy and cvfy of intervals 1..NPM2 with RY(J) > 0.
  void keep(const Design& design, const Block& block);

  PeriodVector phiy, sefy, cvfy;
};
