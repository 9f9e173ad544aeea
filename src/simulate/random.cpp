#include "simulate/random.h"

#include "format/bit_cast.h"

namespace {

// The finaliser of SplitMix64: every bit of the input moves every bit of the output.
std::uint64_t mix(std::uint64_t x) {
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
  return x ^ (x >> 31);
}

pcg64::state_type blockState(std::uint64_t seed, float N, float P) {
  const std::uint64_t grid =
      std::uint64_t{bitCast<std::uint32_t>(N)} << 32 | bitCast<std::uint32_t>(P);
  const std::uint64_t high = mix(seed ^ mix(grid));
  const std::uint64_t low = mix(high ^ 0x9e3779b97f4a7c15u);
  return (pcg64::state_type(high) << 64) | low;
}

}  // namespace

Random::Random(std::uint64_t seed, float N, float P, std::uint64_t replicate)
    : engine_(blockState(seed, N, P), replicate) {}
