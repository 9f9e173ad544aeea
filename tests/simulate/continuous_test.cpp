#include "simulate/continuous.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <vector>

#include "model/trend_power.h"

namespace {

// Sums of the powers of draws: their mean and variance, each with its Monte
// Carlo standard error.
struct Moments {
  double n = 0, s1 = 0, s2 = 0, s3 = 0, s4 = 0;

  void add(double x) {
    n += 1;
    s1 += x;
    s2 += x * x;
    s3 += x * x * x;
    s4 += x * x * x * x;
  }
  double mean() const { return s1 / n; }
  double variance() const { return (s2 / n - mean() * mean()) * n / (n - 1); }
  double meanError() const { return std::sqrt(variance() / n); }
  double varianceError() const {
    const double m = mean();
    const double m2 = s2 / n - m * m;
    const double m4 = s4 / n - 4 * m * s3 / n + 6 * m * m * s2 / n - 3 * m * m * m * m;
    return std::sqrt((m4 - m2 * m2) / n);
  }
};

// The regularised lower incomplete gamma function P(a, x), by its series:
// x^a e^-x / Gamma(a + 1) times the sum of x^k / ((a + 1) .. (a + k)).
double gammaCdf(double a, double x) {
  if (!(x > 0)) return 0;
  double term = 1, sum = 1;
  for (int k = 1; k < 100000 && term > 1e-17 * sum; ++k) {
    term *= x / (a + k);
    sum += term;
  }
  return std::exp(a * std::log(x) - x - std::lgamma(a + 1)) * sum;
}

// The x whose gammaCdf is p, as its logarithm, by bisection.
double logGammaQuantile(double a, double p) {
  double low = -800, high = std::log(a) + 20 + 20 / std::sqrt(a);
  for (int i = 0; i < 200; ++i) {
    const double mid = (low + high) / 2;
    (gammaCdf(a, std::exp(mid)) < p ? low : high) = mid;
  }
  return (low + high) / 2;
}

// The share of `draws` that falls between each pair of successive points
// of `cdf` (probabilities, 0 and 1 added), against its probability: within
// `errors` Monte Carlo standard errors.
void expectFrequencies(const std::vector<double>& draws, const std::vector<double>& edges,
                       const std::vector<double>& cdf, double errors) {
  std::vector<double> counts(edges.size() + 1, 0.0);
  for (const double x : draws) {
    std::size_t bin = 0;
    while (bin < edges.size() && x > edges[bin]) ++bin;
    counts[bin] += 1;
  }
  const auto n = static_cast<double>(draws.size());
  for (std::size_t bin = 0; bin <= edges.size(); ++bin) {
    const double p = (bin < cdf.size() ? cdf[bin] : 1) - (bin > 0 ? cdf[bin - 1] : 0);
    EXPECT_LE(std::fabs(counts[bin] - n * p), errors * std::sqrt(n * p * (1 - p)))
        << "bin " << bin << " of probability " << p;
  }
}

// Probabilities for the edges of bins: the far tails and each tenth.
const std::vector<double> kBinProbabilities = {0.001, 0.01, 0.05, 0.1, 0.2,  0.3,  0.4,  0.5,
                                               0.6,   0.7,  0.8,  0.9, 0.95, 0.99, 0.999};

}  // namespace

// Known answers: the first draws of one stream. A change here is a change
// of every simulated trend.
TEST(Continuous, KnownAnswers) {
  Random random(20261214, 1000, 3, 1);
  for (const double z :
       {-0x1.18b58885b942cp-2, -0x1.d058ac075268fp-1, -0x1.c39752681179fp-4, 0x1.744434489ccdp-3}) {
    EXPECT_EQ(drawNormal(random), z);
  }
  const struct {
    double shape;
    double log_draws[3];
  } gammas[] = {
      {0.3, {-0x1.587b51d550d2ap+1, -0x1.9694b376ebd1ep+1, -0x1.c1a7ae43ebb1fp+1}},
      {1, {-0x1.04f934d8e1bd6p-1, 0x1.3ab8ed3c02237p-3, -0x1.dd1577ab8cf4cp-3}},
      {4.5, {0x1.189cb247a362dp+0, 0x1.8dafbc9dd24b8p-1, 0x1.86f0c841695p+0}},
  };
  for (const auto& g : gammas) {
    for (const double x : g.log_draws) EXPECT_EQ(drawLogGamma(random, g.shape), x) << g.shape;
  }
  for (const double x : {0x1.f3171df72cf0dp-1, 0x1.74b6a7622c8ecp-1, 0x1.ac00cc842b147p-1}) {
    EXPECT_EQ(drawBeta(random, *betaShapes(0.8, 0.1)), x);
  }
  // Shapes of about 0.28 each.
  for (const double x : {0x1.30fabc8cc5202p-5, 0x1.89e6eb8729361p-22, 0x1.d8ca5c806c45p-2}) {
    EXPECT_EQ(drawBeta(random, *betaShapes(0.5, 0.4)), x);
  }
}

// The streams of one replicate lie apart from each other and from the
// replicate's numbers without a stream.
TEST(Continuous, StreamsLieApart) {
  std::vector<double> first;
  Random plain(9, 500, 4);
  first.push_back(plain.uniform());
  for (const std::uint64_t stream : {0, 1, 2, 3}) {
    Random random(9, 500, 4, stream);
    first.push_back(random.uniform());
  }
  for (std::size_t i = 0; i < first.size(); ++i) {
    for (std::size_t j = i + 1; j < first.size(); ++j) EXPECT_NE(first[i], first[j]) << i << j;
  }
  Random again(9, 500, 4, 2);
  EXPECT_EQ(again.uniform(), first[3]);
}

// A normal draw is the quantile of its uniform number: the distribution
// function gives the number back. Its frequencies follow the normal
// distribution function within 5 Monte Carlo standard errors, its mean and
// variance 0 and 1 within 4.
TEST(Continuous, NormalByInversion) {
  Random draw(3, 10, 1, 2), uniform(3, 10, 1, 2);
  for (int i = 0; i < 1000; ++i) {
    const double u = uniform.openUniform();
    EXPECT_NEAR(normalCdf(drawNormal(draw)), u, 4e-16) << i;
  }
  constexpr int kDraws = 200000;
  std::vector<double> draws;
  Moments moments;
  Random random(4, 10, 1, 2);
  for (int i = 0; i < kDraws; ++i) {
    draws.push_back(drawNormal(random));
    moments.add(draws.back());
  }
  std::vector<double> edges;
  for (const double p : kBinProbabilities) edges.push_back(normalQuantile(p));
  expectFrequencies(draws, edges, kBinProbabilities, 5);
  EXPECT_LE(std::fabs(moments.mean()), 4 * moments.meanError());
  EXPECT_LE(std::fabs(moments.variance() - 1), 4 * moments.varianceError());
}

// Marsaglia and Tsang's acceptance is the ratio of the densities that the
// gamma and the normal distribution give the normal draw x, from the gamma
// density by std::lgamma and the change of variable y = d v; the squeeze
// lies below it wherever it is taken.
TEST(Continuous, GammaAcceptanceIsTheDensityRatio) {
  for (const double shape : {1.0, 1.7, 4.5, 30.0, 1e4}) {
    const double d = shape - 1.0 / 3;
    const double c = 1 / std::sqrt(9 * d);
    // The logarithm of the density of x: the gamma density at y = d v times
    // dy/dx = 3 d c (1 + c x)^2, over the normal density.
    const auto logRatio = [&](double x) {
      const double w = 1 + c * x;
      const double y = d * w * w * w;
      const double gamma = (shape - 1) * std::log(y) - y - std::lgamma(shape);
      const double normal = -x * x / 2 - 0.5 * std::log(2 * std::numbers::pi);
      return gamma + std::log(3 * d * c * w * w) - normal;
    };
    for (double x = -1 / c + 0.01; x < 8; x += 0.0137) {
      SCOPED_TRACE(::testing::Message() << "shape " << shape << ", x " << x);
      const double exact = logRatio(x) - logRatio(0);
      EXPECT_NEAR(gammaLogAcceptance(d, x), exact, 1e-9 * std::max(1.0, std::fabs(exact)));
      EXPECT_LE(gammaSqueeze(x), std::exp(gammaLogAcceptance(d, x)));
    }
  }
}

// Frequencies of the logarithms of gamma draws, for shapes below 1 (the
// boost), at 1 and above, against the exact distribution function: within
// 5 Monte Carlo standard errors in each bin, the far tails among them.
TEST(Continuous, GammaFrequenciesFollowTheExactDistribution) {
  constexpr int kDraws = 100000;
  for (const double shape : {0.05, 0.6, 1.0, 2.5, 40.0}) {
    SCOPED_TRACE(::testing::Message() << "shape " << shape);
    Random random(6, 10, static_cast<std::uint64_t>(shape * 100), 3);
    std::vector<double> draws;
    for (int i = 0; i < kDraws; ++i) draws.push_back(drawLogGamma(random, shape));
    std::vector<double> edges;
    for (const double p : kBinProbabilities) edges.push_back(logGammaQuantile(shape, p));
    expectFrequencies(draws, edges, kBinProbabilities, 5);
  }
}

// A beta draw has the mean and variance that its shapes were made for,
// within 4 Monte Carlo standard errors: shapes above 1, below 1, and of
// either side.
TEST(Continuous, BetaHasItsMeanAndVariance) {
  constexpr int kDraws = 50000;
  const struct {
    double m, sd;
  } cases[] = {{0.8, 0.05}, {0.5, 0.3}, {0.1, 0.2}, {0.95, 0.02}, {0.7, 0.45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mean " << c.m << ", sd " << c.sd);
    const std::optional<BetaShapes> shapes = betaShapes(c.m, c.sd);
    ASSERT_TRUE(shapes.has_value());
    Random random(8, 10, static_cast<std::uint64_t>(c.m * 1000 + c.sd * 100), 4);
    Moments moments;
    for (int i = 0; i < kDraws; ++i) {
      const double x = drawBeta(random, *shapes);
      ASSERT_TRUE(x >= 0 && x <= 1) << x;
      moments.add(x);
    }
    EXPECT_LE(std::fabs(moments.mean() - c.m), 4 * moments.meanError());
    EXPECT_LE(std::fabs(moments.variance() - c.sd * c.sd), 4 * moments.varianceError());
  }
}

// Shapes exist for a mean inside 0..1 and a standard deviation above 0 whose
// square lies below m (1 - m); they give that mean and variance.
TEST(Continuous, BetaShapes) {
  const struct {
    double m, sd;
    bool exists;
  } cases[] = {
      {0.8, 0.1, true},  {0.5, 0.49, true}, {0.5, 0.5, false},    {0.9, 0.3, false},
      {0, 0.1, false},   {1, 0.1, false},   {0.5, 0, false},      {0.5, -0.1, false},
      {NAN, 0.1, false}, {0.5, NAN, false}, {0.5, 1e-200, false}, {1.2, 0.1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mean " << c.m << ", sd " << c.sd);
    const std::optional<BetaShapes> shapes = betaShapes(c.m, c.sd);
    ASSERT_EQ(shapes.has_value(), c.exists);
    if (!shapes) continue;
    const double a = shapes->a, b = shapes->b;
    EXPECT_NEAR(a / (a + b), c.m, 1e-15);
    EXPECT_NEAR(a * b / ((a + b) * (a + b) * (a + b + 1)), c.sd * c.sd, 1e-15);
  }
  Random random(1, 1, 1);
  EXPECT_TRUE(std::isnan(drawLogGamma(random, 0)));
  EXPECT_TRUE(std::isnan(drawLogGamma(random, NAN)));
  EXPECT_TRUE(std::isnan(drawLogGamma(random, INFINITY)));
}
