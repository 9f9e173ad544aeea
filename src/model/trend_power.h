// The power of a study to detect a trend: the Wald test of the slope that
// generalised least squares fits to the estimates over time, with the
// design's covariance matrix of the estimates and the variation of the
// quantity between years that is not trend.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/design.h"
#include "model/estimates.h"
#include "model/precision.h"

// The standard normal distribution: its distribution function and its
// quantile (0 < p < 1), to double precision.
double normalCdf(double x);
double normalQuantile(double p);

// The slope that generalised least squares fits to values `y` at times `t`
// (n of each, 2 <= n <= kMaxPeriods) with the covariance matrix `cov` (n x
// n, by rows), and its standard error; none where `cov` is not positive
// definite or the sizes do not fit.
struct GlsSlope {
  double slope, error;
};
std::optional<GlsSlope> glsSlope(std::span<const double> t, std::span<const double> y,
                                 std::span<const double> cov);

// The standard error alone, which the values do not change.
std::optional<double> glsSlopeError(std::span<const double> t, std::span<const double> cov);

// The test: at level `alpha`, two-sided, or one-sided against a decline.
struct TrendTest {
  double alpha = 0.05;
  bool one_sided = false;
};

// The chance that the test rejects no trend when the slope is `slope` and
// its estimate's standard error `error`.
double waldPower(double slope, double error, const TrendTest& test);

// Whether the test rejects no trend for an estimated slope and its standard
// error: |slope| / error beyond the 1 - alpha / 2 point of the normal
// distribution, or one-sided slope / error below its alpha point.
bool waldRejects(double slope, double error, const TrendTest& test);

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

// The trends a study can be asked to detect, and how they are called in a
// --power list, in the tables and on the chart.
enum class Trend : std::size_t { Survival, Population };

inline constexpr std::array<Trend, 2> kTrends = {Trend::Survival, Trend::Population};

template <class T>
using PerTrend = std::array<T, kTrends.size()>;

inline constexpr std::size_t indexOf(Trend trend) { return static_cast<std::size_t>(trend); }

struct TrendNames {
  std::string_view key;    // survival
  std::string_view table;  // power_survival_trend
  std::string_view title;  // Power: survival trend
};

inline constexpr PerTrend<TrendNames> kTrendNames = {{
    {"survival", "power_survival_trend", "Power: survival trend"},
    {"population", "power_population_trend", "Power: population trend"},
}};

inline const TrendNames& namesOf(Trend trend) { return kTrendNames[indexOf(trend)]; }

// A trend asked about: its change (survival: the last interval's survival
// over the first's, less 1; population: the factor per period, less 1) and
// the standard deviation of the variation around it that is not trend
// (survival: of interval survival; population: of ln N).
struct TrendEffect {
  bool asked = false;
  double change = 0;
  double process_sd = 0;
};

// The trends asked about and the test that is to detect them.
struct PowerQuestion {
  PerTrend<TrendEffect> effects{};
  TrendTest test;

  bool asked() const { return effects[0].asked || effects[1].asked; }
};

// The power of the block's estimates to detect `effect` of `trend`:
// survivalTrendPower or populationTrendPower.
TrendPower trendPower(const Design& design, const Estimates& est, const Precision& prec,
                      Trend trend, const TrendEffect& effect, const TrendTest& test);

// Whether the test rejects no trend on a study's own estimates: the slope
// that generalised least squares fits to its PHI(J) (survival) or ln
// NHAT(I) (population), with its covariances and `process_sd` as the power
// takes them. None where they do not allow the test: an estimate or
// covariance not finite, a population size not above 0, the covariance
// matrix not positive definite.
std::optional<bool> trendTestRejects(const Design& design, const Estimates& est,
                                     const Precision& prec, Trend trend, double process_sd,
                                     const TrendTest& test);
