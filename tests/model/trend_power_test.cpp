// The power to detect a trend: the normal distribution, the generalised
// least squares slope and the Wald test's power, and the two trends of a
// block.
#include "model/trend_power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>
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

namespace {

// The inverse of an n x n matrix (by rows) by Gauss-Jordan elimination with
// partial pivoting.
std::vector<double> inverseOf(std::vector<double> a) {
  const auto n = static_cast<std::size_t>(std::lround(std::sqrt(a.size())));
  std::vector<double> inverse(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) inverse[i * n + i] = 1;
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < n; ++r) {
      if (std::fabs(a[r * n + c]) > std::fabs(a[pivot * n + c])) pivot = r;
    }
    for (std::size_t k = 0; k < n; ++k) {
      std::swap(a[c * n + k], a[pivot * n + k]);
      std::swap(inverse[c * n + k], inverse[pivot * n + k]);
    }
    const double d = a[c * n + c];
    for (std::size_t k = 0; k < n; ++k) {
      a[c * n + k] /= d;
      inverse[c * n + k] /= d;
    }
    for (std::size_t r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[r * n + c];
      for (std::size_t k = 0; k < n; ++k) {
        a[r * n + k] -= f * a[c * n + k];
        inverse[r * n + k] -= f * inverse[c * n + k];
      }
    }
  }
  return inverse;
}

}  // namespace

// The fit against the matrix formulas, V inverted directly: (X' V^-1 X)^-1
// X' V^-1 y, X the columns 1 and t; the slope's variance the second
// diagonal entry of (X' V^-1 X)^-1. Two and three correlated values, and
// five with lag-one and farther covariances.
TEST(TrendPower, GlsSlopeIsTheMatrixFormula) {
  struct Case {
    std::vector<double> t, y, cov;
  };
  const Case cases[] = {
      {{1, 2}, {0.8, 0.7}, {0.01, 0.004, 0.004, 0.02}},
      {{2, 3, 4},
       {6.9, 6.85, 6.7},
       {0.02, -0.006, 0.001, -0.006, 0.03, -0.008, 0.001, -0.008, 0.025}},
      {{1, 2, 3, 4, 5},
       {0.82, 0.8, 0.77, 0.79, 0.74},
       {0.004,  -0.001,  0.0002,  0,      0,       //
        -0.001, 0.005,   -0.0015, 0.0003, 0,       //
        0.0002, -0.0015, 0.006,   -0.002, 0.0004,  //
        0,      0.0003,  -0.002,  0.007,  -0.001,  //
        0,      0,       0.0004,  -0.001, 0.003}},
  };
  for (const Case& c : cases) {
    const std::size_t n = c.t.size();
    SCOPED_TRACE(::testing::Message() << n << " values");
    const std::vector<double> inverse = inverseOf(c.cov);
    // X' V^-1 X and X' V^-1 y.
    double a00 = 0, a01 = 0, a11 = 0, b0 = 0, b1 = 0;
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < n; ++j) {
        const double w = inverse[i * n + j];
        a00 += w;
        a01 += w * c.t[j];
        a11 += c.t[i] * w * c.t[j];
        b0 += w * c.y[j];
        b1 += c.t[i] * w * c.y[j];
      }
    }
    const double determinant = a00 * a11 - a01 * a01;
    const double variance = a00 / determinant;
    const double slope = (a00 * b1 - a01 * b0) / determinant;
    const std::optional<GlsSlope> fit = glsSlope(c.t, c.y, c.cov);
    ASSERT_TRUE(fit.has_value());
    EXPECT_NEAR(fit->error * fit->error, variance, 1e-12 * variance);
    EXPECT_NEAR(fit->slope, slope, 1e-12 * std::fabs(slope));
    EXPECT_EQ(*glsSlopeError(c.t, c.cov), fit->error);
  }
  // By hand, two values: the slope y2 - y1, its variance v1 + v2 - 2 c.
  const std::optional<GlsSlope> two = glsSlope(cases[0].t, cases[0].y, cases[0].cov);
  EXPECT_NEAR(two->slope, -0.1, 1e-15);
  EXPECT_NEAR(two->error * two->error, 0.022, 1e-16);
}

// Sizes that do not fit, and values that are not finite, give no fit or a
// fit that says so.
TEST(TrendPower, GlsSlopeEdges) {
  const std::vector<double> t = {1, 2, 3}, cov = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_FALSE(glsSlope(t, std::vector<double>{1, 2}, cov).has_value());
  EXPECT_FALSE(glsSlope(t, t, std::vector<double>{1, 0, 0, 1}).has_value());
  EXPECT_FALSE(glsSlope(std::vector<double>{1}, std::vector<double>{1}, std::vector<double>{1}));
  const std::vector<double> many(kMaxPeriods + 1, 1.0);
  EXPECT_FALSE(glsSlope(many, many, std::vector<double>(many.size() * many.size(), 0.0)));
  std::vector<double> nan_cov = cov;
  nan_cov[4] = std::nan("");
  EXPECT_FALSE(glsSlope(t, t, nan_cov).has_value());
  EXPECT_TRUE(std::isnan(glsSlope(t, std::vector<double>{1, std::nan(""), 3}, cov)->slope));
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

// The test rejects beyond the same points that its power takes.
TEST(TrendPower, WaldRejects) {
  const TrendTest two_sided{0.05, false}, one_sided{0.05, true};
  EXPECT_TRUE(waldRejects(-1.97, 1, two_sided));
  EXPECT_TRUE(waldRejects(3.94, 2, two_sided));
  EXPECT_FALSE(waldRejects(-1.95, 1, two_sided));
  EXPECT_FALSE(waldRejects(1.95, 1, two_sided));
  EXPECT_TRUE(waldRejects(-1.65, 1, one_sided));
  EXPECT_FALSE(waldRejects(-1.64, 1, one_sided));
  EXPECT_FALSE(waldRejects(5, 1, one_sided));
  EXPECT_FALSE(waldRejects(std::nan(""), 1, two_sided));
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

// The test on a block's own estimates: the expected data hold no trend; a
// steep trend put into them is rejected; an estimate that is not finite, or
// a population size of 0, leaves no test.
TEST(TrendPower, TestOnTheEstimates) {
  const auto design = designOf(kExample);
  auto block = std::make_unique<Block>();
  ASSERT_TRUE(runBlock(*design, static_cast<double>(kExample.N), 0.5f, *block));
  const TrendTest test;
  for (const Trend trend : kTrends) {
    EXPECT_EQ(trendTestRejects(*design, block->estimates, block->precision, trend, 0, test),
              std::optional<bool>(false))
        << namesOf(trend).key;
  }
  Estimates trending = block->estimates;
  for (std::int32_t J = 1; J <= design->NPM2; ++J) trending.PHI[J] = 0.9 - 0.03 * J;
  for (std::int32_t I = 2; I <= design->NPM1; ++I) trending.NHAT[I] = 1000 * std::pow(0.8, I);
  for (const Trend trend : kTrends) {
    EXPECT_EQ(trendTestRejects(*design, trending, block->precision, trend, 0, test),
              std::optional<bool>(true))
        << namesOf(trend).key;
  }
  Estimates broken = block->estimates;
  broken.PHI[3] = std::nan("");
  broken.NHAT[3] = 0;
  for (const Trend trend : kTrends) {
    EXPECT_FALSE(trendTestRejects(*design, broken, block->precision, trend, 0, test).has_value())
        << namesOf(trend).key;
  }
}
