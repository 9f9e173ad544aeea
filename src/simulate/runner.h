// Replicates spread over threads in chunks, and tallied in an order that
// depends on the replicates alone. The runner knows nothing of what a
// replicate is: a Tallier, one for each thread, adds each replicate to the
// tallies of its cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "control/progress.h"
#include "simulate/tally.h"

// Replicates are tallied in chunks of consecutive replicate numbers, each
// replicate of a chunk in order; the chunks of a round are added in order,
// and the rounds in order. So the result depends on the replicates alone,
// never on the threads, and runs that divide the replicates at whole rounds
// combine into the result of one run.
inline constexpr std::int64_t kChunkReplicates = 256;
inline constexpr std::int64_t kRoundReplicates = 256 * kChunkReplicates;

// The tallies of replicates first..first+count-1, round by round.
struct Tallies {
  std::int64_t first = 0, count = 0;
  std::size_t cells = 0;
  std::vector<CellTally> rounds;  // round k's cells at [k * cells, (k + 1) * cells)

  // A cell's tally over every round, the rounds added in order.
  CellTally total(std::size_t cell) const;
};

// The tallies of two runs, `later` starting where `earlier` ends (at a
// whole round), as one run of both would give them.
Tallies combine(const Tallies& earlier, const Tallies& later);

// What a thread of a run does with a replicate: adds it to `tallies`, those
// of its chunk, one for each cell.
class Tallier {
 public:
  virtual ~Tallier() = default;
  virtual void tally(std::int64_t replicate, std::span<CellTally> tallies) = 0;
};

// Makes the tallier of one thread, with whatever room it needs.
using MakeTallier = std::function<std::unique_ptr<Tallier>()>;

// Replicates first..first+count-1 (first a multiple of kRoundReplicates) of
// `cells` cells each, into `tallies`, on up to `threads` threads (the
// calling thread one of them; fewer where the system gives no more).
// `progress` is read before every replicate, and told the replicates done
// of `count` after each chunk that the calling thread tallies. False when
// cancelled. Throws what a tallier or its making throws (std::bad_alloc
// where memory runs out), every thread it started joined.
bool runReplicates(std::int64_t first, std::int64_t count, std::size_t cells, int threads,
                   Progress& progress, const MakeTallier& make_tallier, Tallies& tallies);
