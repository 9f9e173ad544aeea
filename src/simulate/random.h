// Random numbers of a replicate: a PCG stream whose state follows from the
// seed, the block and the replicate alone, so that a replicate draws the
// same numbers whichever thread, process or machine runs it.
#pragma once

#include <cstdint>
#include <pcg_random.hpp>

class Random {
 public:
  // The stream of replicate `replicate` of the block whose grid values are
  // N and P, for the seed `seed`.
  Random(std::uint64_t seed, float N, float P, std::uint64_t replicate);

  // A uniform double in [0, 1), in steps of 2^-53.
  double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

 private:
  pcg64 engine_;
};
