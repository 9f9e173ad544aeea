// Random numbers of a replicate: a PCG generator whose state is a hash of
// the seed, the population size and the replicate number alone, so that a
// replicate draws the same numbers whichever thread, process or machine
// runs it. The capture probability is left out: replicate r of every P of
// one N draws from the same numbers (common random numbers), so that a
// block's simulated results change smoothly with P.
#pragma once

#include <cstdint>
#include <pcg_random.hpp>

class Random {
 public:
  // The numbers of replicate `replicate` of the blocks whose population
  // size is N, for the seed `seed`.
  Random(std::uint64_t seed, float N, std::uint64_t replicate);

  // The numbers of replicate `replicate` of stream `stream`: for any stream,
  // apart from those above, and each stream apart from the others.
  Random(std::uint64_t seed, float N, std::uint64_t replicate, std::uint64_t stream);

  // A uniform double in [0, 1), in steps of 2^-53.
  double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

  // A uniform double in (0, 1): 2^-53 to 1 - 2^-53 in steps of 2^-52, for
  // what takes a logarithm or a quantile of it.
  double openUniform() { return (static_cast<double>(engine_() >> 12) + 0.5) * 0x1.0p-52; }

 private:
  pcg64 engine_;
};
