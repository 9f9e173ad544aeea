/*
 * Turns a Random's uniform numbers into normal, log-gamma and beta draws, each built on the one
 * before. A normal draw is the normal quantile of an open uniform; the gamma method transforms
 * normal draws and accepts them by the ratio of the densities; a beta draw is a ratio of two gamma
 * draws, kept in logarithms.
 */
#include "simulate/continuous.h"

#include <cmath>
#include <limits>

#include "model/trend_power.h"

double drawNormal(Random& random) { return normalQuantile(random.openUniform()); }

namespace {

// v = (1 + x / sqrt(9 d))^3 of the normal draw x, whose candidate is d v;
// 0 or below where 1 + x / sqrt(9 d) is.
double cubeOf(double d, double x) {
  const double w = 1 + x / std::sqrt(9 * d);
  return w * w * w;
}

}  // namespace

double gammaLogAcceptance(double d, double x) {
  const double v = cubeOf(d, x);
  return x * x / 2 + d * (1 - v + std::log(v));
}

double gammaSqueeze(double x) {
  const double x2 = x * x;
  return 1 - 0.0331 * x2 * x2;
}

double drawLogGamma(Random& random, double shape) {
  if (!(shape > 0 && shape < std::numeric_limits<double>::infinity())) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  if (shape < 1) {
    // ln U / shape is the logarithm of U^(1 / shape), so adding it to the log of a Gamma(shape +
    // 1) draw multiplies the two in logarithms without underflow.
    const double boost = std::log(random.openUniform()) / shape;
    return drawLogGamma(random, shape + 1) + boost;
  }
  const double d = shape - 1.0 / 3;
  while (true) {
    const double x = drawNormal(random);
    const double v = cubeOf(d, x);
    // A cube at or below 0 has no logarithm and no gamma value, so the draw is rejected and
    // another normal is taken.
    if (!(v > 0)) continue;
    const double u = random.openUniform();
    // The squeeze is cheap and tried first; the logarithm is only taken when it fails.
    if (u < gammaSqueeze(x) || std::log(u) < gammaLogAcceptance(d, x)) return std::log(d * v);
  }
}

std::optional<BetaShapes> betaShapes(double m, double sd) {
  if (!(m > 0 && m < 1 && sd > 0 && sd * sd < m * (1 - m))) return std::nullopt;
  // For example m = 0.5 and sd = 0.1 give k = 0.25 / 0.01 - 1 = 24, so a = b = 12.
  const double k = m * (1 - m) / (sd * sd) - 1;
  if (!std::isfinite(k)) return std::nullopt;  // sd^2 below the least double
  return BetaShapes{m * k, (1 - m) * k};
}

double drawBeta(Random& random, const BetaShapes& shapes) {
  const double log_x = drawLogGamma(random, shapes.a);
  const double log_y = drawLogGamma(random, shapes.b);
  return 1 / (1 + std::exp(log_y - log_x));
}
