#include "simulate/binomial.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Below this mean (of the smaller of p and 1 - p) inversion is the faster.
constexpr double kInversionLimit = 10;

// Inversion reaches at most this far beyond the mean: more than twelve
// standard deviations at every mean it serves, where the probability left,
// below 1e-18, lies under the uniform numbers' step of 2^-53.
constexpr double kInversionReach = 40;

// Inversion: the smallest X whose cumulative probability reaches a uniform
// number, stepping through the probabilities by their ratio from q^n, that
// of 0. The search starts afresh beyond its reach.
std::int64_t inversion(Random& random, std::int64_t n, double p, double s, double qn) {
  const auto nd = static_cast<double>(n);
  const double as = (nd + 1) * s;
  const double bound = std::min(nd, nd * p + kInversionReach);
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
      px = px * (as / X - s);
    }
  }
  return static_cast<std::int64_t>(X);
}

// log k! - ((k + 1/2) log(k + 1) - (k + 1) + log(2 pi) / 2), what Stirling's
// formula leaves of log k!: from a table below 16, above by Stirling's series
// to the term in 1/x^9 (x = k + 1), whose next term is below 1e-16 there.
double stirlingCorrection(double k) {
  static constexpr double kTable[16] = {
      0.08106146679532726,  0.0413406959554093,    0.02767792568499834,  0.020790672103765093,
      0.016644691189821193, 0.013876128823070748,  0.01189670994589177,  0.010411265261972096,
      0.009255462182712733, 0.00833056343336287,   0.007573675487951841, 0.00694284010720953,
      0.006408994188004207, 0.0059513701127588475, 0.005554733551962801, 0.0052076559196096404};
  if (k < 16) return kTable[static_cast<int>(k)];
  const double x = k + 1;
  const double x2 = x * x;
  return (13860. - (462. - (132. - (99. - 140. / x2) / x2) / x2) / x2) / x / 166320.;
}

// Transformed rejection with decomposition (Hörmann 1993): a uniform U in
// (-1/2, 1/2) maps to (2a / (1/2 - |U|) + b) U + c, a hat over the
// distribution; most points fall in a box beneath it and are taken at once,
// from one uniform number; the rest are accepted by the ratio of
// probabilities to the mode's, by their recurrence near the mode, else by
// a squeeze and the ratio itself.
std::int64_t transformedRejection(Random& random, std::int64_t n, double p, double q, double s) {
  const auto nd = static_cast<double>(n);
  const auto m = static_cast<std::int64_t>((nd + 1) * p);  // the mode
  const double npq = nd * p * q;
  const double spq = std::sqrt(npq);
  const double b = 1.15 + 2.53 * spq;
  const double a = -0.0873 + 0.0248 * b + 0.01 * p;
  const double c = nd * p + 0.5;
  const double vr = 0.92 - 4.2 / b;
  const double urvr = 0.86 * vr;

  while (true) {
    double v = random.uniform();
    double u;
    if (v <= urvr) {  // the box
      u = v / vr - 0.43;
      return static_cast<std::int64_t>((2 * a / (0.5 - std::fabs(u)) + b) * u + c);
    }
    if (v >= vr) {
      u = random.uniform() - 0.5;
    } else {  // beside the box, below its top
      u = v / vr - 0.93;
      u = std::copysign(0.5, u) - u;
      v = random.uniform() * vr;
    }
    const double us = 0.5 - std::fabs(u);
    const double x = (2 * a / us + b) * u + c;  // y its whole part
    if (!(x >= 0 && x < nd + 1)) continue;
    const auto y = static_cast<std::int64_t>(x);
    v = v * (2.83 + 5.1 / b) * spq / (a / (us * us) + b);

    const std::int64_t k = std::llabs(y - m);
    const auto kd = static_cast<double>(k);
    const bool squeeze = k > 15 && kd < npq / 2 - 1;  // where its bounds hold
    if (k <= (squeeze ? 15 : 40)) {
      // f(y) / f(m) by the recurrence of successive probabilities, below
      // 40 steps cheaper than the logarithms.
      const double as = s * (nd + 1);
      double F = 1;
      for (std::int64_t i = m + 1; i <= y; ++i) F = F * (as / static_cast<double>(i) - s);
      for (std::int64_t i = y + 1; i <= m; ++i) v = v * (as / static_cast<double>(i) - s);
      if (v <= F) return y;
      continue;
    }
    const double A = std::log(v);
    if (squeeze) {  // on log f(y) / f(m)
      const double rho = (kd / npq) * ((kd * (kd / 3 + 0.625) + 1.0 / 6) / npq + 0.5);
      const double t = -kd * kd / (2 * npq);
      if (A < t - rho) return y;
      if (A > t + rho) continue;
    }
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
  // factorials by Stirling's formula: the corrections of m and n - m added,
  // those of y and n - y taken away.
  return (md + 0.5) * std::log(f1 / x1) + (nd - md + 0.5) * std::log(z / w) +
         (yd - md) * std::log(w * p / (x1 * q)) + stirlingCorrection(md) +
         stirlingCorrection(nd - md) - stirlingCorrection(yd) - stirlingCorrection(nd - yd);
}

Binomial::Binomial(double p) {
  if (!(p > 0)) return;
  flip_ = p > 0.5;
  r_ = flip_ ? (p < 1 ? 1 - p : 0) : p;
  q_ = 1 - r_;
  log_q_ = std::log(q_);
  s_ = r_ / q_;
  for (std::size_t k = 0; k < 16; ++k) {
    q_powers_[k] = std::pow(q_, static_cast<double>(k));
    q_powers16_[k] = std::pow(q_, static_cast<double>(16 * k));
  }
}

double Binomial::qPower(std::int64_t n) const {
  if (n < 256) {
    return q_powers_[static_cast<std::size_t>(n & 15)] *
           q_powers16_[static_cast<std::size_t>(n >> 4)];
  }
  return std::exp(static_cast<double>(n) * log_q_);
}

std::int64_t Binomial::draw(Random& random, std::int64_t n) const {
  if (n <= 0) return 0;
  if (r_ == 0) return flip_ ? n : 0;
  const std::int64_t x = static_cast<double>(n) * r_ < kInversionLimit
                             ? inversion(random, n, r_, s_, qPower(n))
                             : transformedRejection(random, n, r_, q_, s_);
  return flip_ ? n - x : x;
}
