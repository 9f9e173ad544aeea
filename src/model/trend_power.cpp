#include "model/trend_power.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace {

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
  if (p < low || p > 1 - low) {
    const double q = std::sqrt(-2 * std::log(p < low ? p : 1 - p));
    const double x = (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
                     ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    return p < low ? x : -x;
  }
  const double q = p - 0.5;
  const double r = q * q;
  return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
         (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

// A trend's power from the estimates' times, values' covariance matrix and
// the slope; `what` names the estimates for a problem.
TrendPower powerOf(std::span<const double> t, std::span<const double> cov, double slope,
                   const TrendTest& test, const char* what) {
  if (t.size() < 2) {
    return {kNaN, std::string("a trend needs two ") + what + " or more"};
  }
  const std::optional<double> error = glsSlopeError(t, cov);
  if (!error) {
    return {kNaN,
            std::string("the covariance matrix of the ") + what + " is not positive definite"};
  }
  return {waldPower(slope, *error, test), {}};
}

}  // namespace

double normalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

double normalQuantile(double p) {
  double x = roughQuantile(p);
  // One step of Halley's method on normalCdf(x) - p.
  const double e = normalCdf(x) - p;
  const double u = e * std::sqrt(2 * std::numbers::pi) * std::exp(x * x / 2);
  x = x - u / (1 + x * u / 2);
  return x;
}

std::optional<double> glsSlopeError(std::span<const double> t, std::span<const double> cov) {
  const std::size_t n = t.size();
  // cov = L L' (Cholesky), then the columns 1 and t solved through L: the
  // normal equations' matrix is their inner products.
  std::vector<double> L(cov.begin(), cov.end());
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t k = 0; k < j; ++k) {
      for (std::size_t i = j; i < n; ++i) L[i * n + j] = L[i * n + j] - L[i * n + k] * L[j * n + k];
    }
    if (!(L[j * n + j] > 0)) return std::nullopt;
    const double root = std::sqrt(L[j * n + j]);
    for (std::size_t i = j; i < n; ++i) L[i * n + j] = L[i * n + j] / root;
  }
  std::vector<double> one(n, 1.0), time(t.begin(), t.end());
  for (std::vector<double>* column : {&one, &time}) {
    std::vector<double>& v = *column;
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t k = 0; k < i; ++k) v[i] = v[i] - L[i * n + k] * v[k];
      v[i] = v[i] / L[i * n + i];
    }
  }
  double a00 = 0, a01 = 0, a11 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    a00 = a00 + one[i] * one[i];
    a01 = a01 + one[i] * time[i];
    a11 = a11 + time[i] * time[i];
  }
  const double determinant = a00 * a11 - a01 * a01;
  if (!(determinant > 0)) return std::nullopt;
  return std::sqrt(a00 / determinant);
}

double waldPower(double slope, double error, const TrendTest& test) {
  const double ratio = slope / error;
  if (test.one_sided) return normalCdf(-ratio - normalQuantile(1 - test.alpha));
  const double z = normalQuantile(1 - test.alpha / 2);
  return normalCdf(std::fabs(ratio) - z) + normalCdf(-std::fabs(ratio) - z);
}

TrendPower survivalTrendPower(const Design& design, const Estimates& est, const Precision& prec,
                              double change, double process_sd, const TrendTest& test) {
  const auto m = static_cast<std::size_t>(std::max(design.NPM2, 0));
  std::vector<double> t(m), cov(m * m, 0.0);
  for (std::size_t j = 0; j < m; ++j) {
    const std::size_t J = j + 1;
    t[j] = static_cast<double>(J);
    cov[j * m + j] = est.PHI[J] * prec.phi_var_rel[J] * est.PHI[J] + process_sd * process_sd;
    if (j + 1 < m) {
      const double c = est.PHI[J] * prec.phi_cov_rel[J] * est.PHI[J + 1];
      cov[j * m + j + 1] = cov[(j + 1) * m + j] = c;
    }
  }
  const double slope = m >= 2 ? design.par.FI * change / static_cast<double>(m - 1) : kNaN;
  return powerOf(t, cov, slope, test, "interval survivals");
}

TrendPower populationTrendPower(const Design& design, const Estimates& est, const Precision& prec,
                                double change, double process_sd, const TrendTest& test) {
  const auto m = static_cast<std::size_t>(std::max(design.NPM1 - 1, 0));
  std::vector<double> t(m), cov(m * m);
  for (std::size_t j = 0; j < m; ++j) {
    const auto J = static_cast<std::int32_t>(j + 2);
    t[j] = static_cast<double>(J);
    for (std::size_t k = 0; k < m; ++k) {
      const auto K = static_cast<std::int32_t>(k + 2);
      cov[j * m + k] = prec.nCov(J, K) / (est.NHAT[J] * est.NHAT[K]);
    }
    cov[j * m + j] = cov[j * m + j] + process_sd * process_sd;
  }
  return powerOf(t, cov, std::log1p(change), test, "population sizes");
}

TrendPower trendPower(const Design& design, const Estimates& est, const Precision& prec,
                      Trend trend, const TrendEffect& effect, const TrendTest& test) {
  return trend == Trend::Survival
             ? survivalTrendPower(design, est, prec, effect.change, effect.process_sd, test)
             : populationTrendPower(design, est, prec, effect.change, effect.process_sd, test);
}
