// The settings of the simulation check that every front end takes, and
// their ranges. Plain constants alone, for any front end to include.
#pragma once

#include <cstdint>

// Replicates of each block: 1 to kMostReplicates.
inline constexpr std::int64_t kMostReplicates = 100'000'000;

// Threads: 1 to kMostThreads.
inline constexpr int kMostThreads = 256;

// Seeds: 0 to kMostSeed; kDefaultSeed where none is given.
inline constexpr std::uint64_t kMostSeed = UINT64_MAX;
inline constexpr std::uint64_t kDefaultSeed = 1;
