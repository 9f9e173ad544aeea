// The power of a study to detect a trend: the Wald test of the slope that
// generalised least squares fits to the estimates over time, with the
// design's covariance matrix of the estimates and the variation of the
// quantity between years that is not trend.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "model/design.h"
#include "model/estimates.h"
#include "model/precision.h"

// The standard normal distribution: its distribution function and its
// quantile (0 < p < 1), to double precision.
double normalCdf(double x);
double normalQuantile(double p);

// The standard error of the slope that generalised least squares fits to
// values at times `t` (n of them, n >= 2) with the covariance matrix `cov`
// (n x n, by rows); none where `cov` is not positive definite.
std::optional<double> glsSlopeError(std::span<const double> t, std::span<const double> cov);

// The test: at level `alpha`, two-sided, or one-sided against a decline.
struct TrendTest {
  double alpha = 0.05;
  bool one_sided = false;
};

// The chance that the test rejects no trend when the slope is `slope` and
// its estimate's standard error `error`.
double waldPower(double slope, double error, const TrendTest& test);

// A power, or NaN and why there is none.
struct TrendPower {
  double power;
  std::string problem;  // empty where the power exists
};

// Adult survival changing linearly over the intervals 1..NPM2 so that the
// last interval's survival is (1 + change) times the first's: the slope per
// interval FI * change / (NPM2 - 1), tested on the PHI(J) of the block with
// their covariances and `process_sd` (the standard deviation of interval
// survival around its trend) added on the diagonal.
TrendPower survivalTrendPower(const Design& design, const Estimates& est, const Precision& prec,
                              double change, double process_sd, const TrendTest& test);

// The population changing by the factor (1 + change) per period: the slope
// ln(1 + change) of ln NHAT(I), I = 2..NPM1, tested with the covariances of
// the NHAT divided by the product of the two NHAT and `process_sd` (the
// standard deviation of ln N around its trend) added on the diagonal.
TrendPower populationTrendPower(const Design& design, const Estimates& est, const Precision& prec,
                                double change, double process_sd, const TrendTest& test);
