#include "simulate/binomial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// log P(X = k) for X ~ Binomial(n, p), 0 < p < 1.
double logProbability(std::int64_t n, double p, std::int64_t k) {
  const auto nd = static_cast<double>(n);
  const auto kd = static_cast<double>(k);
  return std::lgamma(nd + 1) - std::lgamma(kd + 1) - std::lgamma(nd - kd + 1) + kd * std::log(p) +
         (nd - kd) * std::log1p(-p);
}

}  // namespace

// Frequencies of many draws against the exact probabilities, for means on
// both sides of the switch from inversion to rejection and for p on both
// sides of one half: every value whose expected count is at least 5 lies
// within 5 Monte Carlo standard errors of it, and the tails beyond them
// together as well.
TEST(Binomial, FrequenciesFollowTheExactProbabilities) {
  struct Case {
    std::int64_t n;
    double p;
  };
  const Case cases[] = {{1, 0.3},    {10, 0.5},     {40, 0.2},     {100, 0.29},
                        {100, 0.31}, {61, 0.5},     {200, 0.9},    {1000, 0.05},
                        {1000, 0.5}, {5000, 0.013}, {100000, 0.3}, {12, 0.999}};
  constexpr int kDraws = 200000;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "n " << c.n << ", p " << c.p);
    Random random(7, static_cast<float>(c.n), static_cast<float>(c.p), 1);
    std::vector<double> count(static_cast<std::size_t>(c.n) + 1);
    for (int d = 0; d < kDraws; ++d) {
      const std::int64_t x = drawBinomial(random, c.n, c.p);
      ASSERT_GE(x, 0);
      ASSERT_LE(x, c.n);
      count[static_cast<std::size_t>(x)] += 1;
    }
    double rest_expected = 0, rest_seen = 0;
    for (std::int64_t k = 0; k <= c.n; ++k) {
      const double probability = std::exp(logProbability(c.n, c.p, k));
      const double expected = kDraws * probability;
      const double seen = count[static_cast<std::size_t>(k)];
      if (expected < 5) {
        rest_expected += expected;
        rest_seen += seen;
        continue;
      }
      const double error = std::sqrt(kDraws * probability * (1 - probability));
      EXPECT_LE(std::fabs(seen - expected), 5 * error) << "k " << k;
    }
    EXPECT_LE(std::fabs(rest_seen - rest_expected), 5 * std::sqrt(rest_expected) + 1);
  }
}

TEST(Binomial, EdgesAreExact) {
  Random random(1, 1, 1, 1);
  for (std::int64_t n : {0, 1, 17, 1000000}) {
    EXPECT_EQ(drawBinomial(random, n, 0), 0);
    EXPECT_EQ(drawBinomial(random, n, 1), n);
  }
  EXPECT_EQ(drawBinomial(random, 0, 0.5), 0);
}

// The same stream gives the same draws: the numbers depend on the seed, the
// block's grid values and the replicate alone.
TEST(Binomial, SameStreamSameDraws) {
  Random a(42, 100, 0.5f, 9), b(42, 100, 0.5f, 9), other(42, 100, 0.5f, 10);
  bool differs = false;
  for (int d = 0; d < 100; ++d) {
    const std::int64_t x = drawBinomial(a, 1000, 0.37);
    EXPECT_EQ(x, drawBinomial(b, 1000, 0.37));
    differs = differs || x != drawBinomial(other, 1000, 0.37);
  }
  EXPECT_TRUE(differs);
}
