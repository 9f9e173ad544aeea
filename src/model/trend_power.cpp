/*
 * Builds a series of times, estimates and their covariance matrix for a survival or a population
 * trend, fits its slope by generalised least squares through a Cholesky factor, and turns the
 * slope and standard error into a Wald test's power or verdict. The power path
 * (survivalTrendPower, populationTrendPower, trendPower) needs only the standard error, so it
 * takes the slope from the asked change. trendTestRejects fits the slope to the estimates
 * themselves. Each TrendSeries lives on the stack and is filled by survivalSeries or
 * populationSeries before any fit reads it.
 */
#include "model/trend_power.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {

// The power of a series that is too short or has no usable covariance matrix, and the slope of a
// survival series with fewer than two points.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An approximation to the quantile to about 1e-9 relative (rational
// functions in three regions), which normalQuantile refines.
double roughQuantile(double p) {
  constexpr double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,  -2.759285104469687e+02,
                          1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
  constexpr double b[] = {-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                          6.680131188771972e+01, -1.328068155288572e+01};
  constexpr double c[] = {-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                          -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
  constexpr double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                          3.754408661907416e+00};
  constexpr double low = 0.02425;
  // The tails below 0.02425 and above 1 - 0.02425 use q = sqrt(-2 ln p) of the nearer tail; p must
  // lie strictly between 0 and 1, since log(0) would make q infinite.
  if (p < low || p > 1 - low) {
    const double q = std::sqrt(-2 * std::log(p < low ? p : 1 - p));
    const double x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
                     ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    // The upper tail mirrors the lower one, because the quantile of 1 - p is minus the quantile of
    // p.
    return p < low ? x : -x;
  }
  // In the centre the rational function runs in r = (p - 0.5)^2 and is odd in q, so p = 0.5 gives
  // exactly 0.
  const double q = p - 0.5;
  const double r = q * q;
  return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
         (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

// The estimates of a trend over time: times, values and their covariance
// matrix (n x n, by rows), as generalised least squares takes them.
struct TrendSeries {
  // Only the first n entries of t and y, and the first n * n of cov, are set. cov uses row stride
  // n, not kMaxPeriods, so entry (j, k) lies at j * n + k.
  std::size_t n = 0;
  std::array<double, kMaxPeriods> t, y;
  std::array<double, kMaxPeriods * kMaxPeriods> cov;

  std::span<const double> times() const { return {t.data(), n}; }
  std::span<const double> values() const { return {y.data(), n}; }
  std::span<const double> covariances() const { return {cov.data(), n * n}; }
};

// PHI(J), J = 1..NPM2, with their covariances and process_sd^2 on the
// diagonal.
void survivalSeries(const Design& design, const Estimates& est, const Precision& prec,
                    double process_sd, TrendSeries& s) {
  // A negative NPM2 gives an empty series, which powerOf then rejects.
  const auto m = static_cast<std::size_t>(std::max(design.NPM2, 0));
  s.n = m;
  // Only adjacent intervals get a covariance, so every other entry must be cleared first; with m =
  // 3 these are entries 2 and 6.
  std::fill_n(s.cov.begin(), m * m, 0.0);
  for (std::size_t j = 0; j < m; ++j) {
    const std::size_t J = j + 1;
    s.t[j] = static_cast<double>(J);
    s.y[j] = est.PHI[J];
    // Relative variances scale by PHI squared, so PHI = 0.8 with phi_var_rel 0.01 and process_sd
    // 0.05 gives 0.0064 + 0.0025 = 0.0089.
    s.cov[j * m + j] = est.PHI[J] * prec.phi_var_rel[J] * est.PHI[J] + process_sd * process_sd;
    if (j + 1 < m) {
      const double c = est.PHI[J] * prec.phi_cov_rel[J] * est.PHI[J + 1];
      // Both symmetric entries are written, so the matrix stays symmetric whichever triangle is
      // read.
      s.cov[j * m + j + 1] = s.cov[(j + 1) * m + j] = c;
    }
  }
}

// ln NHAT(I), I = 2..NPM1, with the covariances of the NHAT divided by the
// product of the two NHAT and process_sd^2 on the diagonal.
void populationSeries(const Design& design, const Estimates& est, const Precision& prec,
                      double process_sd, TrendSeries& s) {
  // The series starts at I = 2, so NPM1 periods give NPM1 - 1 points.
  const auto m = static_cast<std::size_t>(std::max(design.NPM1 - 1, 0));
  s.n = m;
  for (std::size_t j = 0; j < m; ++j) {
    const auto J = static_cast<std::int32_t>(j + 2);
    s.t[j] = static_cast<double>(J);
    // A population size of 0 or below makes a value that is not finite. trendTestRejects refuses
    // such a value; the power does not use the values.
    s.y[j] = std::log(est.NHAT[J]);
    for (std::size_t k = 0; k < m; ++k) {
      const auto K = static_cast<std::int32_t>(k + 2);
      // Dividing by the product of the two sizes gives the covariance of ln NHAT to first order,
      // since d ln N = dN / N.
      s.cov[j * m + k] = prec.nCov(J, K) / (est.NHAT[J] * est.NHAT[K]);
    }
    s.cov[j * m + j] = s.cov[j * m + j] + process_sd * process_sd;
  }
}

void seriesOf(const Design& design, const Estimates& est, const Precision& prec, Trend trend,
              double process_sd, TrendSeries& s) {
  if (trend == Trend::Survival) {
    survivalSeries(design, est, prec, process_sd, s);
  } else {
    populationSeries(design, est, prec, process_sd, s);
  }
}

// A trend's power from the estimates' series and the slope; `what` names
// the estimates for a problem.
TrendPower powerOf(const TrendSeries& s, double slope, const TrendTest& test, const char* what) {
  // Fewer than two points cannot give a slope; the problem names the estimates, as in "a trend
  // needs two population sizes or more".
  if (s.n < 2) {
    return {kNaN, std::string("a trend needs two ") + what + " or more"};
  }
  const std::optional<double> error = glsSlopeError(s.times(), s.covariances());
  if (!error) {
    return {kNaN,
            std::string("the covariance matrix of the ") + what + " is not positive definite"};
  }
  return {waldPower(slope, *error, test), {}};
}

// The point of the normal distribution beyond which the test rejects:
// 1 - alpha / 2 two-sided, 1 - alpha one-sided.
double criticalValue(const TrendTest& test) {
  // For alpha 0.05 this asks for the 0.975 point (about 1.96) two-sided, and for the 0.95 point
  // (about 1.645) one-sided.
  return normalQuantile(test.one_sided ? 1 - test.alpha : 1 - test.alpha / 2);
}

}  // namespace

double normalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

double normalQuantile(double p) {
  double x = roughQuantile(p);
  // One step of Halley's method on normalCdf(x) - p.
  const double e = normalCdf(x) - p;
  // Dividing the error by the normal density at x gives the Newton step u. The denominator on the
  // next line adds Halley's curvature term, because the density's derivative is -x times the
  // density.
  const double u = e * std::sqrt(2 * std::numbers::pi) * std::exp(x * x / 2);
  x = x - u / (1 + x * u / 2);
  return x;
}

std::optional<GlsSlope> glsSlope(std::span<const double> t, std::span<const double> y,
                                 std::span<const double> cov) {
  const std::size_t n = t.size();
  // Beyond kMaxPeriods the fixed arrays below could not hold the data, so such sizes return none,
  // as mismatched spans do.
  if (n < 2 || n > kMaxPeriods || y.size() != n || cov.size() != n * n) return std::nullopt;
  // cov = L L' (Cholesky), then the columns 1, t and y solved through L: the
  // normal equations are their inner products.
  std::array<double, kMaxPeriods * kMaxPeriods> L;
  std::copy(cov.begin(), cov.end(), L.begin());
  // Column j of the lower triangle becomes column j of L after subtracting its products with the
  // earlier columns. The upper triangle keeps the copied values and is never read.
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t k = 0; k < j; ++k) {
      for (std::size_t i = j; i < n; ++i) L[i * n + j] = L[i * n + j] - L[i * n + k] * L[j * n + k];
    }
    // A pivot that is 0, negative or NaN means cov is not positive definite; the negated test
    // catches NaN as well.
    if (!(L[j * n + j] > 0)) return std::nullopt;
    const double root = std::sqrt(L[j * n + j]);
    for (std::size_t i = j; i < n; ++i) L[i * n + j] = L[i * n + j] / root;
  }
  std::array<double, kMaxPeriods> one, time, value;
  std::fill_n(one.begin(), n, 1.0);
  std::copy(t.begin(), t.end(), time.begin());
  std::copy(y.begin(), y.end(), value.begin());
  // Forward substitution turns each column v into L^-1 v, so the inner products below are the
  // entries of X' cov^-1 X and X' cov^-1 y for X = [1, t].
  for (std::array<double, kMaxPeriods>* column : {&one, &time, &value}) {
    std::array<double, kMaxPeriods>& v = *column;
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t k = 0; k < i; ++k) v[i] = v[i] - L[i * n + k] * v[k];
      v[i] = v[i] / L[i * n + i];
    }
  }
  double a00 = 0, a01 = 0, a11 = 0, b0 = 0, b1 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    a00 = a00 + one[i] * one[i];
    a01 = a01 + one[i] * time[i];
    a11 = a11 + time[i] * time[i];
    b0 = b0 + one[i] * value[i];
    b1 = b1 + time[i] * value[i];
  }
  // With the identity as cov and t = 1, 2, 3: a00 = 3, a01 = 6, a11 = 14, and the determinant is
  // 6. Identical times give 0 and no fit.
  const double determinant = a00 * a11 - a01 * a01;
  if (!(determinant > 0)) return std::nullopt;
  // Cramer's rule gives the slope, and a00 / determinant is the slope's entry in the inverse of
  // the 2 x 2 matrix. In the example the error is sqrt(3 / 6), about 0.707, and y = t gives slope
  // (42 - 36) / 6 = 1.
  return GlsSlope{(a00 * b1 - a01 * b0) / determinant, std::sqrt(a00 / determinant)};
}

std::optional<double> glsSlopeError(std::span<const double> t, std::span<const double> cov) {
  // Passing t as the values fits a slope of 1, which is discarded; the error depends only on t and
  // cov.
  const std::optional<GlsSlope> fit = glsSlope(t, t, cov);
  if (!fit) return std::nullopt;
  return fit->error;
}

double waldPower(double slope, double error, const TrendTest& test) {
  const double ratio = slope / error;
  const double z = criticalValue(test);
  // One-sided against a decline, the test rejects when ratio < -z. For example, ratio -2.5 at
  // alpha 0.05 gives normalCdf(0.855), about 0.80.
  if (test.one_sided) return normalCdf(-ratio - z);
  // Two-sided, both tails count; at slope 0 this gives 2 * normalCdf(-z) = alpha.
  return normalCdf(std::fabs(ratio) - z) + normalCdf(-std::fabs(ratio) - z);
}

bool waldRejects(double slope, double error, const TrendTest& test) {
  const double ratio = slope / error;
  const double z = criticalValue(test);
  // A one-sided test never rejects for a rising slope, however steep.
  return test.one_sided ? ratio < -z : std::fabs(ratio) > z;
}

TrendPower survivalTrendPower(const Design& design, const Estimates& est, const Precision& prec,
                              double change, double process_sd, const TrendTest& test) {
  TrendSeries s;
  survivalSeries(design, est, prec, process_sd, s);
  // Spreading the change over n - 1 steps makes the last interval FI * (1 + change). FI 0.8,
  // change -0.2 and five intervals give -0.04 per interval and 0.64 at the last.
  const double slope = s.n >= 2 ? design.par.FI * change / static_cast<double>(s.n - 1) : kNaN;
  return powerOf(s, slope, test, "interval survivals");
}

TrendPower populationTrendPower(const Design& design, const Estimates& est, const Precision& prec,
                                double change, double process_sd, const TrendTest& test) {
  TrendSeries s;
  populationSeries(design, est, prec, process_sd, s);
  // On the log scale, a factor of 1 + change per period is a slope of ln(1 + change); change -0.1
  // gives about -0.105.
  return powerOf(s, std::log1p(change), test, "population sizes");
}

TrendPower trendPower(const Design& design, const Estimates& est, const Precision& prec,
                      Trend trend, const TrendEffect& effect, const TrendTest& test) {
  return trend == Trend::Survival
             ? survivalTrendPower(design, est, prec, effect.change, effect.process_sd, test)
             : populationTrendPower(design, est, prec, effect.change, effect.process_sd, test);
}

std::optional<bool> trendTestRejects(const Design& design, const Estimates& est,
                                     const Precision& prec, Trend trend, double process_sd,
                                     const TrendTest& test) {
  TrendSeries s;
  seriesOf(design, est, prec, trend, process_sd, s);
  const std::span<const double> y = s.values();
  // Values that are not finite, including the ln of a population size not above 0, would spread
  // into the fit, so they give none before it.
  if (!std::all_of(y.begin(), y.end(), [](double v) { return std::isfinite(v); })) {
    return std::nullopt;
  }
  const std::optional<GlsSlope> fit = glsSlope(s.times(), s.values(), s.covariances());
  // A fit can still yield a slope or error that is not finite; no verdict is given then.
  if (!fit || !std::isfinite(fit->slope) || !std::isfinite(fit->error)) return std::nullopt;
  return waldRejects(fit->slope, fit->error, test);
}
