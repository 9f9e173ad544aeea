#include "simulate/runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

// Two cells: replicate r's errors are sin(r) and r itself, so that the
// sums depend on the order in which replicates are added.
class SineTallier final : public Tallier {
 public:
  void tally(std::int64_t replicate, std::span<CellTally> tallies) override {
    tallies[0].add(std::sin(static_cast<double>(replicate)), 1);
    tallies[1].add(static_cast<double>(replicate), 1);
  }
};

// Throws on one replicate, whichever thread runs it.
class FailingTallier final : public Tallier {
 public:
  explicit FailingTallier(std::int64_t failing) : failing_(failing) {}
  void tally(std::int64_t replicate, std::span<CellTally> tallies) override {
    if (replicate == failing_) throw std::runtime_error("replicate failed");
    tallies[0].add(0, 1);
  }

 private:
  std::int64_t failing_;
};

Tallies sines(std::int64_t first, std::int64_t count, int threads) {
  Unwatched unwatched;
  Tallies tallies;
  EXPECT_TRUE(runReplicates(
      first, count, 2, threads, unwatched, [] { return std::make_unique<SineTallier>(); },
      tallies));
  return tallies;
}

bool sameBits(const Tallies& a, const Tallies& b) {
  return a.count == b.count && a.rounds.size() == b.rounds.size() &&
         std::memcmp(a.rounds.data(), b.rounds.data(), a.rounds.size() * sizeof(CellTally)) == 0;
}

// Tells the progress of the calling thread's chunks, and cancels after the
// `cancel_at`-th time.
class CountingProgress final : public Progress {
 public:
  explicit CountingProgress(int cancel_at = 0) : cancel_at_(cancel_at) {}
  bool cancelled() const override { return cancelled_; }
  void advanced(std::int64_t done, std::int64_t total) override {
    dones.push_back(done);
    totals.push_back(total);
    if (static_cast<int>(dones.size()) == cancel_at_) cancelled_ = true;
  }
  std::vector<std::int64_t> dones, totals;

 private:
  int cancel_at_;
  std::atomic<bool> cancelled_{false};
};

}  // namespace

// Every chunk of 256 replicates in order, the chunks of a round in order:
// the same bits on any number of threads, and from runs divided at a round.
TEST(Runner, SameBitsWhateverTheThreadsAndRuns) {
  const std::int64_t count = 2 * kRoundReplicates + 1000;
  const Tallies one = sines(0, count, 1);
  ASSERT_EQ(one.rounds.size(), 3 * one.cells);
  EXPECT_EQ(one.total(1).finite, static_cast<double>(count));
  EXPECT_EQ(one.total(1).sum_of_errors, static_cast<double>(count * (count - 1) / 2));
  EXPECT_TRUE(sameBits(one, sines(0, count, 2)));
  EXPECT_TRUE(sameBits(one, sines(0, count, 7)));
  EXPECT_TRUE(sameBits(one, combine(sines(0, kRoundReplicates, 3),
                                    sines(kRoundReplicates, kRoundReplicates + 1000, 2))));
}

// The calling thread tells the replicates done of the run after each chunk
// it tallies; a progress that cancels stops the run within the chunks under
// way.
TEST(Runner, ProgressAndCancel) {
  const auto make = [] { return std::make_unique<SineTallier>(); };
  Tallies tallies;
  CountingProgress watched;
  ASSERT_TRUE(runReplicates(0, 1000, 2, 1, watched, make, tallies));
  EXPECT_EQ(watched.dones, (std::vector<std::int64_t>{256, 512, 768, 1000}));
  EXPECT_EQ(watched.totals, std::vector<std::int64_t>(4, 1000));

  CountingProgress cancelling(2);
  EXPECT_FALSE(runReplicates(0, 100000, 2, 3, cancelling, make, tallies));
  EXPECT_EQ(cancelling.dones.size(), 2u);
}

// What a tallier or its making throws, on the calling thread or another,
// reaches the caller with every thread joined.
TEST(Runner, FailuresReachTheCaller) {
  struct Case {
    const char* name;
    int threads;
    std::int64_t failing_replicate;  // -1: none
    int failing_tallier;             // the tallier made n-th that cannot be made; 0: none
  };
  const Case cases[] = {
      {"a replicate on one thread", 1, 700, 0},
      {"a replicate on four threads", 4, 5000, 0},
      {"the calling thread's tallier", 2, -1, 1},
      {"a helper's tallier", 2, -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<int> made{0};
    const auto make = [&]() -> std::unique_ptr<Tallier> {
      if (++made == c.failing_tallier) throw std::bad_alloc();
      return std::make_unique<FailingTallier>(c.failing_replicate);
    };
    Unwatched unwatched;
    Tallies tallies;
    if (c.failing_tallier > 0) {
      EXPECT_THROW(runReplicates(0, 20000, 1, c.threads, unwatched, make, tallies), std::bad_alloc);
    } else {
      EXPECT_THROW(runReplicates(0, 20000, 1, c.threads, unwatched, make, tallies),
                   std::runtime_error);
    }
  }
}

// The moments from the sums of powers are those of the errors themselves.
TEST(CellTally, MomentsOfTheErrors) {
  const double errors[] = {-1.5, 0.25, 2, 3.5, -0.75, 1};
  const double n = std::size(errors);
  CellTally first_half, second_half;
  for (std::size_t k = 0; k < std::size(errors); ++k) {
    // Standard errors that cover the first three errors alone.
    (k < 3 ? first_half : second_half).add(errors[k], k < 3 ? 2 : 0.1);
  }
  CellTally all = first_half;
  all += second_half;
  double mean = 0, mean_square = 0;
  for (const double e : errors) {
    mean += e / n;
    mean_square += e * e / n;
  }
  double m2 = 0, m4 = 0;
  for (const double e : errors) {
    m2 += (e - mean) * (e - mean) / n;
    m4 += std::pow(e - mean, 4) / n;
  }
  EXPECT_EQ(all.finite, n);
  EXPECT_DOUBLE_EQ(all.coverage(), 0.5);
  EXPECT_DOUBLE_EQ(all.meanError(), mean);
  EXPECT_DOUBLE_EQ(all.meanSquaredError(), mean_square);
  EXPECT_DOUBLE_EQ(all.variance(), m2 * n / (n - 1));
  EXPECT_DOUBLE_EQ(all.varianceError(), std::sqrt((m4 - m2 * m2 * (n - 3) / (n - 1)) / n));
}
