#include "simulate/runner.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

constexpr std::int64_t kRoundChunks = kRoundReplicates / kChunkReplicates;

// The chunks of one round at a time, handed out in order to the threads
// that tally them, each chunk into a slot of its own; and the flag that
// stops every thread, set when the run is cancelled or a thread fails.
class Chunks {
 public:
  Chunks(std::int64_t first, std::int64_t count, std::size_t cells, Progress& progress)
      : first_(first),
        count_(count),
        cells_(cells),
        progress_(progress),
        slots_(static_cast<std::size_t>(kRoundChunks) * cells) {}

  // The round of replicates from `round_first`; its number of chunks.
  std::int64_t startRound(std::int64_t round_first) {
    round_first_ = round_first;
    const std::int64_t size = std::min(kRoundReplicates, first_ + count_ - round_first);
    round_chunks_ = (size + kChunkReplicates - 1) / kChunkReplicates;
    next_chunk_.store(0);
    return round_chunks_;
  }

  // Chunks of the round taken in turn until none is left or the run stops;
  // the calling thread (`reports`) tells the progress after each of its own.
  void work(Tallier& tallier, bool reports) {
    for (std::int64_t k; (k = next_chunk_.fetch_add(1)) < round_chunks_;) {
      const std::int64_t from = round_first_ + k * kChunkReplicates;
      const std::int64_t to = std::min(from + kChunkReplicates, first_ + count_);
      const std::span<CellTally> slot = this->slot(k);
      std::fill(slot.begin(), slot.end(), CellTally{});
      for (std::int64_t r = from; r < to; ++r) {
        if (stopped()) return;
        tallier.tally(r, slot);
      }
      const std::int64_t done = done_.fetch_add(to - from) + (to - from);
      if (reports) progress_.advanced(done, count_);
    }
  }

  void stop() { stop_.store(true); }
  bool stopped() const { return stop_.load(std::memory_order_relaxed) || progress_.cancelled(); }

  // The tallies of chunk k of the round.
  std::span<CellTally> slot(std::int64_t k) {
    return std::span(slots_).subspan(static_cast<std::size_t>(k) * cells_, cells_);
  }

 private:
  const std::int64_t first_, count_;
  const std::size_t cells_;
  Progress& progress_;
  std::vector<CellTally> slots_;
  std::int64_t round_first_ = 0, round_chunks_ = 0;
  std::atomic<std::int64_t> next_chunk_{0};
  std::atomic<std::int64_t> done_{0};
  std::atomic<bool> stop_{false};
};

// The threads that take a round's chunks beside the calling thread. Left
// by an exception of the calling thread, the round stops and every thread
// is joined before its slots go.
class HelperThreads {
 public:
  HelperThreads(Chunks& chunks, const MakeTallier& make_tallier)
      : chunks_(chunks), make_tallier_(make_tallier) {}
  HelperThreads(const HelperThreads&) = delete;
  HelperThreads& operator=(const HelperThreads&) = delete;
  ~HelperThreads() {
    if (threads_.empty()) return;
    chunks_.stop();
    join();
  }

  // Up to `count` threads; fewer where the system gives no more.
  void start(std::int64_t count) {
    threads_.reserve(static_cast<std::size_t>(count));
    for (std::int64_t h = 0; h < count; ++h) {
      try {
        threads_.emplace_back([this] { help(); });
      } catch (const std::system_error&) {
        return;  // the threads started carry the round
      }
    }
  }

  // Every thread joined; what stopped one, thrown on.
  void finish() {
    join();
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  // A thread that fails stops the run, and its exception is kept.
  void help() noexcept {
    try {
      const std::unique_ptr<Tallier> tallier = make_tallier_();
      chunks_.work(*tallier, false);
    } catch (...) {
      const std::lock_guard lock(failure_mutex_);
      if (!failure_) failure_ = std::current_exception();
      chunks_.stop();
    }
  }

  void join() {
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
  }

  Chunks& chunks_;
  const MakeTallier& make_tallier_;
  std::vector<std::thread> threads_;
  std::mutex failure_mutex_;
  std::exception_ptr failure_;
};

}  // namespace

CellTally Tallies::total(std::size_t cell) const {
  CellTally sum;
  for (std::size_t k = cell; k < rounds.size(); k += cells) sum += rounds[k];
  return sum;
}

Tallies combine(const Tallies& earlier, const Tallies& later) {
  Tallies both = earlier;
  both.count = earlier.count + later.count;
  both.rounds.insert(both.rounds.end(), later.rounds.begin(), later.rounds.end());
  return both;
}

bool runReplicates(std::int64_t first, std::int64_t count, std::size_t cells, int threads,
                   Progress& progress, const MakeTallier& make_tallier, Tallies& tallies) {
  tallies = {first, count, cells, {}};
  Chunks chunks(first, count, cells, progress);
  const std::unique_ptr<Tallier> tallier = make_tallier();
  for (std::int64_t round = first; round < first + count; round += kRoundReplicates) {
    const std::int64_t round_chunks = chunks.startRound(round);
    {
      HelperThreads helpers(chunks, make_tallier);
      helpers.start(std::clamp<std::int64_t>(threads, 1, round_chunks) - 1);
      chunks.work(*tallier, true);
      helpers.finish();
    }
    if (chunks.stopped()) return false;
    // The round's chunks, added in order.
    tallies.rounds.resize(tallies.rounds.size() + cells);
    const std::span<CellTally> sum = std::span(tallies.rounds).last(cells);
    for (std::int64_t k = 0; k < round_chunks; ++k) {
      const std::span<const CellTally> slot = chunks.slot(k);
      for (std::size_t c = 0; c < cells; ++c) sum[c] += slot[c];
    }
  }
  return true;
}
