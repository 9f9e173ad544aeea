#include "simulate/random.h"

#include <cstring>

namespace {

// The finaliser of SplitMix64, a bijection in which every bit of the input
// moves every bit of the output.
std::uint64_t mix(std::uint64_t x) {
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9u;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebu;
  return x ^ (x >> 31);
}

constexpr std::uint64_t kGolden = 0x9e3779b97f4a7c15u;

// Each input is mixed into the hash by a bijection, so that replicates of
// the same seed and N never share a state.
std::uint64_t replicateHash(std::uint64_t seed, float N, std::uint64_t replicate) {
  std::uint32_t N_bits;
  std::memcpy(&N_bits, &N, sizeof N_bits);
  std::uint64_t h = mix(seed + kGolden);
  h = mix(h ^ N_bits);
  return mix(h ^ replicate);
}

// The generator's state: the hash above its own mix.
pcg64::state_type stateOf(std::uint64_t h) {
  const std::uint64_t low = mix(h ^ kGolden);
  return (pcg64::state_type(h) << 64) | low;
}

}  // namespace

Random::Random(std::uint64_t seed, float N, std::uint64_t replicate)
    : engine_(stateOf(replicateHash(seed, N, replicate))) {}

Random::Random(std::uint64_t seed, float N, std::uint64_t replicate, std::uint64_t stream)
    : engine_(stateOf(mix(replicateHash(seed, N, replicate) ^ stream))) {}
