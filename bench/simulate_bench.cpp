// Speed of the simulation check: replicates per second of the two-age
// resighting example (10 periods) at N = 1000, P = 0.5 on 1 and 2 threads,
// the speed-up, and the time per replicate of a 36-period design. Counts
// the allocations of runs of a block set up once: a replicate allocates
// nothing (runs of 1000 and of a whole round allocate the same), and a
// round of 65,536 replicates a few (its tallies, its helper threads and
// their talliers). Run by hand: build/release/simulate_bench
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "control/progress.h"
#include "input/read_design.h"
#include "simulate/simulation.h"
#include "simulate/study.h"

namespace {

std::atomic<std::int64_t> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kN = 1000;
constexpr float kP = 0.5f;
constexpr std::uint64_t kSeed = 1;

// A design read from `in` and its block (kN, kP), set up to simulate.
struct BenchBlock {
  std::unique_ptr<const Design> design;
  std::unique_ptr<BlockSimulation> simulation = std::make_unique<BlockSimulation>();
};

BenchBlock blockOf(std::istream& in) {
  BenchBlock block{readDesign(in)};
  if (!block.design) {
    std::cerr << "no design\n";
    std::exit(1);
  }
  const std::string problem = studyProblem(*block.design, kN, kP);
  if (!problem.empty()) {
    std::cerr << "the design cannot be simulated: " << problem << '\n';
    std::exit(1);
  }
  if (!setUpSimulation(*block.design, kN, kP, *block.simulation)) {
    std::cerr << "the block fails the marked-versus-released check\n";
    std::exit(1);
  }
  return block;
}

void simulate(const BlockSimulation& simulation, std::int64_t count, int threads) {
  Unwatched unwatched;
  Tallies tallies;
  simulateReplicates(simulation, kSeed, 0, count, threads, unwatched, tallies);
}

// The seconds of the best of `runs` runs of `count` replicates.
double bestTime(const BlockSimulation& simulation, std::int64_t count, int threads, int runs) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    simulate(simulation, count, threads);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

std::int64_t allocationsOf(const BlockSimulation& simulation, std::int64_t count, int threads) {
  const std::int64_t before = allocations.load();
  simulate(simulation, count, threads);
  return allocations.load() - before;
}

}  // namespace

int main(int argc, char** argv) {
  std::ifstream example(BELROVIN_SOURCE_DIR "/examples/two-age-resighting.txt");
  const BenchBlock block = blockOf(example);
  const BlockSimulation& simulation = *block.simulation;
  if (argc > 1) {
    simulate(simulation, std::atoll(argv[1]), 1);
    return 0;
  }
  std::istringstream long_line("36 1 .8 .5 .3 .5 1 1000 1000 1000 .5 .5 .5 0 0\n");
  const BenchBlock long_block = blockOf(long_line);

  constexpr std::int64_t kReplicates = 200'000;
  constexpr int kRuns = 5;
  const double one = bestTime(simulation, kReplicates, 1, kRuns);
  const double two = bestTime(simulation, kReplicates, 2, kRuns);
  constexpr std::int64_t kLongReplicates = 20'000;
  const double long_time = bestTime(*long_block.simulation, kLongReplicates, 1, 3);

  std::cout << "two-age resighting example, N=1000 P=0.5, best of " << kRuns << " runs of "
            << kReplicates << " replicates\n"
            << "  1 thread:  " << static_cast<double>(kReplicates) / one << " replicates/s\n"
            << "  2 threads: " << static_cast<double>(kReplicates) / two << " replicates/s\n"
            << "  speed-up:  " << one / two << '\n'
            << "36 periods, 1 thread: " << long_time * 1e9 / static_cast<double>(kLongReplicates)
            << " ns per replicate\n";

  // Per round at most: the round's tallies, and each helper thread with
  // its tallier and the thread's own state.
  constexpr std::int64_t kMostPerRound = 8;
  bool bounded = true;
  for (int threads : {1, 2}) {
    const std::int64_t few = allocationsOf(simulation, 1000, threads);
    const std::int64_t round = allocationsOf(simulation, kRoundReplicates, threads);
    const std::int64_t rounds = allocationsOf(simulation, 4 * kRoundReplicates, threads);
    const std::int64_t per_round = (rounds - round) / 3;
    std::cout << "allocations, " << threads << " thread(s): " << few << " for 1000 replicates, "
              << round << " for a round of " << kRoundReplicates << ", " << rounds
              << " for four rounds (" << per_round << " a round)\n";
    bounded = bounded && few == round && rounds - round <= 3 * kMostPerRound;
  }
  if (!bounded) {
    std::cerr << "allocations grow with the replicates of a round, or by more than "
              << kMostPerRound << " a round\n";
    return 1;
  }
}
