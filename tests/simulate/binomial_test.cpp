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

// log P(X = y) / P(X = m), in long double.
long double exactLogRatio(std::int64_t n, double p, std::int64_t m, std::int64_t y) {
  const auto nd = static_cast<long double>(n);
  const auto md = static_cast<long double>(m);
  const auto yd = static_cast<long double>(y);
  return std::lgamma(md + 1) + std::lgamma(nd - md + 1) - std::lgamma(yd + 1) -
         std::lgamma(nd - yd + 1) +
         (yd - md) *
             (std::log(static_cast<long double>(p)) - std::log1p(-static_cast<long double>(p)));
}

}  // namespace

// The rejection method's final test is the log ratio of the probabilities
// by Stirling's formula: equal to the exact ratio wherever the method takes
// it (the mode m = floor((n + 1) p), y more than 15 from it), also where
// y, n - y or m are small.
TEST(Binomial, StirlingRatioIsTheExactRatio) {
  struct Case {
    std::int64_t n;
    double p;
    std::int64_t y;
  };
  const Case cases[] = {
      {200, 0.45, 68},
      {200, 0.45, 111},
      {1000, 0.3, 250},
      {1000, 0.3, 321},
      {1000, 0.3, 400},
      {5000, 0.013, 90},
      {100000, 0.5, 45000},
      {100000, 0.5, 50300},
      {100000, 0.5, 56000},
      {10000000, 0.01, 60000},
      {10000000, 0.01, 149000},
      {10000000, 0.25, 2480000},
      {123456, 0.0123, 1400},
      {99999, 0.4999, 48000},
      {40, 0.5, 0},
      {40, 0.5, 40},
      {90, 0.2, 0},
      {90, 0.2, 2},
      {90, 0.2, 40},
      {40, 0.45, 1},
      {1000, 0.01, 30},
  };
  for (const Case& c : cases) {
    const auto m = static_cast<std::int64_t>(std::floor(static_cast<double>(c.n + 1) * c.p));
    const auto k = static_cast<double>(std::llabs(c.y - m));
    SCOPED_TRACE(::testing::Message() << "n " << c.n << ", p " << c.p << ", y " << c.y);
    ASSERT_GT(k, 15);
    const long double exact = exactLogRatio(c.n, c.p, m, c.y);
    EXPECT_LE(std::fabs(logRatioToMode(c.n, c.p, m, c.y) - exact), 1e-9 * std::fabs(exact))
        << static_cast<double>(exact);
  }
}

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
  const Case cases[] = {{1, 0.3},      {10, 0.5},     {40, 0.2},    {20, 0.5},
                        {21, 0.48},    {34, 0.29},    {35, 0.29},   {100, 0.31},
                        {61, 0.5},     {200, 0.9},    {1000, 0.05}, {1000, 0.5},
                        {5000, 0.013}, {100000, 0.3}, {12, 0.999},  {200000, 0.00006}};
  constexpr int kDraws = 200000;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "n " << c.n << ", p " << c.p);
    Random random(7, static_cast<float>(c.n), 1);
    const Binomial binomial(c.p);
    std::vector<double> count(static_cast<std::size_t>(c.n) + 1);
    for (int d = 0; d < kDraws; ++d) {
      const std::int64_t x = binomial.draw(random, c.n);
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

// No animal for p of 0 or less (or not a number), every animal for p of 1
// or more, none of none.
TEST(Binomial, EdgesAreExact) {
  Random random(1, 1, 1);
  for (std::int64_t n : {0, 1, 17, 1000000}) {
    EXPECT_EQ(Binomial().draw(random, n), 0);
    EXPECT_EQ(Binomial(0).draw(random, n), 0);
    EXPECT_EQ(Binomial(-0.25).draw(random, n), 0);
    EXPECT_EQ(Binomial(std::nan("")).draw(random, n), 0);
    EXPECT_EQ(Binomial(1).draw(random, n), n);
    EXPECT_EQ(Binomial(1.5).draw(random, n), n);
  }
  EXPECT_EQ(Binomial(0.5).draw(random, 0), 0);
  EXPECT_EQ(Binomial(0.5).draw(random, -3), 0);
}

// The same stream gives the same draws: the numbers depend on the seed, the
// population size and the replicate alone.
TEST(Binomial, SameStreamSameDraws) {
  Random a(42, 100, 9), b(42, 100, 9), other(42, 100, 10);
  bool differs = false;
  for (int d = 0; d < 100; ++d) {
    const std::int64_t x = Binomial(0.37).draw(a, 1000);
    EXPECT_EQ(x, Binomial(0.37).draw(b, 1000));
    differs = differs || x != Binomial(0.37).draw(other, 1000);
  }
  EXPECT_TRUE(differs);
}

// Known answers: the first numbers of one replicate's stream, and draws on
// both branches (inversion for means below 10, rejection above) and both
// sides of p = 1/2. A change here is a change of every simulated number.
TEST(Binomial, KnownAnswers) {
  Random uniform(1, 1000, 0);
  for (const double u :
       {0x1.a4c51b4aa1024p-3, 0x1.8293554ed580ap-1, 0x1.2231ca9e21a24p-2, 0x1.8e6cdf1d817e5p-1}) {
    EXPECT_EQ(uniform.uniform(), u);
  }
  struct Case {
    std::int64_t n;
    double p;
    std::int64_t draws[5];
  };
  const Case cases[] = {
      {20, 0.3, {5, 6, 8, 5, 4}},
      {15, 0.9, {12, 13, 15, 10, 15}},
      {1000, 0.4, {380, 379, 427, 397, 421}},
      {1000, 0.93, {925, 932, 932, 941, 911}},
      {100000, 0.02, {1991, 1968, 2027, 1970, 1950}},
  };
  Random random(20261213, 500, 7);  // one stream through all the cases
  for (const Case& c : cases) {
    for (const std::int64_t x : c.draws) EXPECT_EQ(Binomial(c.p).draw(random, c.n), x) << c.n;
  }
}
