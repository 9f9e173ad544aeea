// The power to detect a trend: the normal distribution, the generalised
// least squares slope and the Wald test's power, and the two trends of a
// block.
#include "model/trend_power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "block_fixture.h"

TEST(TrendPower, NormalDistributionKnownAnswers) {
  const struct {
    double p, x;
  } cases[] = {
      {0.975, 1.959963984540054},  {0.95, 1.6448536269514722},  {0.5, 0},
      {0.001, -3.090232306167813}, {1e-10, -6.361340902404056}, {0.8, 0.8416212335729143},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(normalQuantile(c.p), c.x, 4e-15 * std::max(1.0, std::fabs(c.x))) << c.p;
    // The quantiles are given to 16 digits: their rounding moves the far tail's
    // probability by about |x| times its relative size.
    EXPECT_NEAR(normalCdf(c.x), c.p, 2e-14 * c.p) << c.x;
  }
  for (double p = 0.0005; p < 1; p += 0.0137) {
    EXPECT_NEAR(normalCdf(normalQuantile(p)), p, 4e-16) << p;
  }
}

// Independent values of equal variance: ordinary least squares' standard
// error; correlated ones change it; a matrix that is not positive definite
// has none.
TEST(TrendPower, GlsSlopeError) {
  const std::vector<double> t = {1, 2, 3, 4, 5};
  std::vector<double> cov(25, 0.0);
  for (int i = 0; i < 5; ++i) cov[i * 5 + i] = 0.04;
  EXPECT_NEAR(*glsSlopeError(t, cov), 0.2 / std::sqrt(10.0), 1e-15);
  // Two values: the slope through them, its variance the sum of theirs.
  EXPECT_NEAR(*glsSlopeError(std::vector<double>{1, 2}, std::vector<double>{0.01, 0, 0, 0.03}),
              std::sqrt(0.04), 1e-15);
  // A positive correlation between neighbours: a larger error for the
  // slope than for the same variances independent.
  for (int i = 0; i + 1 < 5; ++i) cov[i * 5 + i + 1] = cov[(i + 1) * 5 + i] = -0.01;
  EXPECT_LT(*glsSlopeError(t, cov), 0.2 / std::sqrt(10.0));
  cov[0 * 5 + 1] = cov[1 * 5 + 0] = 0.05;  // |correlation| above 1
  EXPECT_FALSE(glsSlopeError(t, cov).has_value());
}

TEST(TrendPower, WaldPower) {
  const TrendTest two_sided{0.05, false}, one_sided{0.05, true};
  EXPECT_NEAR(waldPower(0, 1, two_sided), 0.05, 1e-15);
  EXPECT_NEAR(waldPower(0, 1, one_sided), 0.05, 1e-15);
  // A slope of 2.8 standard errors: about 80 % two-sided.
  EXPECT_NEAR(waldPower(-2.8, 1, two_sided), 0.7995, 1e-4);
  EXPECT_NEAR(waldPower(2.8, 1, two_sided), waldPower(-2.8, 1, two_sided), 1e-15);
  // One-sided against a decline: more power for a decline, almost none for a rise.
  EXPECT_GT(waldPower(-2.8, 1, one_sided), waldPower(-2.8, 1, two_sided));
  EXPECT_LT(waldPower(2.8, 1, one_sided), 1e-3);
}

// A block's trends: no change gives alpha, a larger decline or a larger
// study more power; process variation takes power away.
TEST(TrendPower, BlockTrends) {
  const auto design = designOf(kExample);
  const auto at = [&](float P) {
    auto block = std::make_unique<Block>();
    EXPECT_TRUE(runBlock(*design, static_cast<double>(kExample.N), P, *block));
    return block;
  };
  const auto small = at(0.2f), large = at(0.6f);
  const TrendTest test;
  const auto survival = [&](const Block& b, double change, double sd) {
    const TrendPower p = survivalTrendPower(*design, b.estimates, b.precision, change, sd, test);
    EXPECT_EQ(p.problem, "");
    return p.power;
  };
  const auto population = [&](const Block& b, double change, double sd) {
    const TrendPower p = populationTrendPower(*design, b.estimates, b.precision, change, sd, test);
    EXPECT_EQ(p.problem, "");
    return p.power;
  };
  EXPECT_NEAR(survival(*small, 0, 0), 0.05, 1e-12);
  EXPECT_NEAR(population(*small, 0, 0), 0.05, 1e-12);
  EXPECT_LT(survival(*small, -0.05, 0), survival(*small, -0.10, 0));
  EXPECT_LT(survival(*small, -0.10, 0), survival(*large, -0.10, 0));
  EXPECT_LT(survival(*large, -0.10, 0.05), survival(*large, -0.10, 0));
  EXPECT_LT(population(*small, -0.03, 0), population(*large, -0.03, 0));
  EXPECT_LT(population(*large, -0.03, 0.1), population(*large, -0.03, 0));
}
