#include "simulate/binomial.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Below this mean (of the smaller of p and 1 - p) inversion is the faster.
constexpr double kInversionLimit = 30;

// Inversion: the smallest X whose cumulative probability reaches a uniform
// number, stepping through the probabilities by their ratio. The search
// starts afresh past ten standard deviations, where no probability is left
// that a double can show.
std::int64_t inversion(Random& random, std::int64_t n, double p, double q, double log_q) {
  const auto nd = static_cast<double>(n);
  const double qn = std::exp(nd * log_q);
  const double np = nd * p;
  const double bound = std::min(nd, np + 10 * std::sqrt(np * q + 1));
  double X = 0;  // a whole number, exact in a double
  double px = qn;
  double U = random.uniform();
  while (U > px) {
    X += 1;
    if (X > bound) {
      X = 0;
      px = qn;
      U = random.uniform();
    } else {
      U = U - px;
      px = ((nd - X + 1) * p * px) / (X * q);
    }
  }
  return static_cast<std::int64_t>(X);
}

// Stirling's series for the logarithm of a factorial, from the term in 1/x
// on: 1/12x - 1/360x^3 + 1/1260x^5 - 1/1680x^7 + 1/1188x^9.
double stirlingTail(double x) {
  const double x2 = x * x;
  return (13860. - (462. - (132. - (99. - 140. / x2) / x2) / x2) / x2) / x / 166320.;
}

// The rejection method: a triangle at the mode, parallelograms beside it and
// exponential tails cover the distribution; a point under the cover is
// accepted by a squeeze or, near the boundary, by the exact ratio of
// probabilities to the mode's.
std::int64_t rejection(Random& random, std::int64_t n, double p, double q, double s) {
  const auto nd = static_cast<double>(n);
  const double fm = nd * p + p;
  const auto m = static_cast<std::int64_t>(std::floor(fm));
  const auto md = static_cast<double>(m);
  const double npq = nd * p * q;
  const double p1 = std::floor(2.195 * std::sqrt(npq) - 4.6 * q) + 0.5;
  const double xm = md + 0.5;
  const double xl = xm - p1;
  const double xr = xm + p1;
  const double c = 0.134 + 20.5 / (15.3 + md);
  double a = (fm - xl) / (fm - xl * p);
  const double laml = a * (1 + a / 2);
  a = (xr - fm) / (xr * q);
  const double lamr = a * (1 + a / 2);
  const double p2 = p1 * (1 + 2 * c);
  const double p3 = p2 + c / laml;
  const double p4 = p3 + c / lamr;

  while (true) {
    const double u = random.uniform() * p4;
    double v = random.uniform();
    std::int64_t y;
    if (u <= p1) {  // the triangle: accepted at once
      return static_cast<std::int64_t>(std::floor(xm - p1 * v + u));
    }
    if (u <= p2) {  // the parallelograms
      const double x = xl + (u - p1) / c;
      v = v * c + 1 - std::fabs(md - x + 0.5) / p1;
      if (v > 1) continue;
      y = static_cast<std::int64_t>(std::floor(x));
    } else if (u <= p3) {  // the left tail
      if (v == 0) continue;
      const double x = std::floor(xl + std::log(v) / laml);
      if (x < 0) continue;
      y = static_cast<std::int64_t>(x);
      v = v * (u - p2) * laml;
    } else {  // the right tail
      if (v == 0) continue;
      const double x = std::floor(xr - std::log(v) / lamr);
      if (x > nd) continue;
      y = static_cast<std::int64_t>(x);
      v = v * (u - p3) * lamr;
    }

    const std::int64_t k = std::llabs(y - m);
    const auto kd = static_cast<double>(k);
    if (k <= 20 || kd >= npq / 2 - 1) {
      // f(y) / f(m) by the recurrence of successive probabilities.
      const double as = s * (nd + 1);
      double F = 1;
      for (std::int64_t i = m + 1; i <= y; ++i) F = F * (as / static_cast<double>(i) - s);
      for (std::int64_t i = y + 1; i <= m; ++i) F = F / (as / static_cast<double>(i) - s);
      if (v <= F) return y;
      continue;
    }
    // Squeeze on log f(y) / f(m), then the ratio itself by Stirling's series.
    const double rho = (kd / npq) * ((kd * (kd / 3 + 0.625) + 1.0 / 6) / npq + 0.5);
    const double t = -kd * kd / (2 * npq);
    const double A = std::log(v);
    if (A < t - rho) return y;
    if (A > t + rho) continue;
    if (A <= logRatioToMode(n, p, m, y)) return y;
  }
}

}  // namespace

double logRatioToMode(std::int64_t n, double p, std::int64_t m, std::int64_t y) {
  const auto nd = static_cast<double>(n);
  const auto md = static_cast<double>(m);
  const auto yd = static_cast<double>(y);
  const double q = 1 - p;
  const double x1 = yd + 1;
  const double f1 = md + 1;
  const double z = nd + 1 - md;
  const double w = nd - yd + 1;
  // log m! + log (n - m)! - log y! - log (n - y)! + (y - m) log(p / q), the
  // factorials by Stirling's formula: the tails of m and n - m added, those
  // of y and n - y taken away.
  return (md + 0.5) * std::log(f1 / x1) + (nd - md + 0.5) * std::log(z / w) +
         (yd - md) * std::log(w * p / (x1 * q)) + stirlingTail(f1) + stirlingTail(z) -
         stirlingTail(x1) - stirlingTail(w);
}

Binomial::Binomial(double p) {
  if (!(p > 0)) return;
  flip_ = p > 0.5;
  r_ = flip_ ? (p < 1 ? 1 - p : 0) : p;
  q_ = 1 - r_;
  log_q_ = std::log(q_);
  s_ = r_ / q_;
}

std::int64_t Binomial::draw(Random& random, std::int64_t n) const {
  if (n <= 0) return 0;
  if (r_ == 0) return flip_ ? n : 0;
  const std::int64_t x = static_cast<double>(n) * r_ < kInversionLimit
                             ? inversion(random, n, r_, q_, log_q_)
                             : rejection(random, n, r_, q_, s_);
  return flip_ ? n - x : x;
}
