/*
 * Runs one block as expected data, then estimates, then precision, each built from the previous
 * result. SavedYoungSurvival carries young survival per interval from block to block.
 */
#include "model/block.h"

#include "model/expected_arrays.h"

bool runBlock(const Design& design, double N, float P, Block& block) {
  // N and P are set first, so a block that fails the check still names them.
  block.N = N;
  block.P = P;
  if (!fillExpectedData(design, N, P, block.data)) return false;
  computeEstimates(design, block.data, block.estimates);
  assessPrecision(design, block.data, block.estimates, block.precision);
  return true;
}

void SavedYoungSurvival::reset() {
  phiy.fill(kNotComputed);
  sefy.fill(kNotComputed);
  cvfy.fill(kNotComputed);
}

void SavedYoungSurvival::keep(const Design& design, const Block& block) {
  for (std::int32_t J = 1; J <= design.NPM2; ++J) {
    if (!(block.data.RY[J] > 0)) continue;
    phiy[J] = block.estimates.phiy[J];
    sefy[J] = block.precision.sefy[J];
    cvfy[J] = block.precision.cvfy[J];
  }
}
