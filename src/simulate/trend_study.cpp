/*
 * Checks and prepares the simulation of a study whose adult survival or population size follows a
 * trend, then draws its replicates. trendStudyProblem must come back empty before planTrendStudy
 * is called, since the plan turns absent beta shapes into empty ones on that ground.
 * planTrendStudy fixes the trend's values once per block; drawTrendStudy copies or perturbs them
 * into a replicate's TrendDraws; OnTrend then lends those draws to drawAnimals by reference, so
 * the TrendDraws must outlive that call.
 */
#include "simulate/trend_study.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "format/decimal.h"
#include "simulate/study_animals.h"

namespace {

// The fewest periods of a trend: two estimates of it or more.
constexpr std::int32_t kLeastPeriods = 4;

// Interval t's adult survival on the trend.
double survivalOnTrend(const Design& design, double change, std::int32_t t) {
  // The slope reaches FI * change by interval NPM2. For example, FI 0.8, change -0.25 and NPM2 5
  // give b = -0.2 / 4 = -0.05, so interval 5 survives with 0.8 - 0.2 = 0.6, which is 0.75 FI.
  const double b = design.par.FI * change / static_cast<double>(design.NPM2 - 1);
  return design.par.FI + b * static_cast<double>(t - 1);
}

// Period t's adults on the trend.
double adultsOnTrend(double N, double change, std::int32_t t) {
  // Period 1 holds N itself. For example, N 1000 and change 0.1 give 1100 in period 2 and 1210 in
  // period 3.
  return N * std::pow(1 + change, static_cast<double>(t - 1));
}

// A value in the words of a problem, with three decimals.
std::string textOf(double x) {
  char room[64];
  // decimal::fixed reports failure through the error code of its result; a failed conversion reads
  // NA in the message.
  const auto [end, error] = decimal::fixed(room, room + sizeof room, x, 3);
  return error == std::errc() ? std::string(room, end) : std::string("NA");
}

// The draws of a replicate on the trend: a release's row drawn interval by
// interval, the survivors from the animals alive and not yet seen, then
// those seen among them.
class OnTrend {
 public:
  OnTrend(const Study& s, const TrendDraws& d) : s_(s), d_(d) {}

  // Period 1's adults of this replicate, which start the study.
  double adults() const { return d_.adults[1]; }
  const Binomial& survival(std::int32_t t) const { return *d_.survive[t]; }
  double recruits(std::int32_t t) const { return d_.recruits[t]; }
  double young(std::int32_t t) const { return d_.young[t]; }

  void drawRow(bool young, std::int64_t released, std::int32_t i, Random& random, PeriodVector& row,
               SeenCounts& seen) const {
    std::int64_t alive = released;  // and not yet seen
    for (std::int32_t j = i + 1; j <= s_.NPER; ++j) {
      // A young release meets FY survival only in its first interval, from i to i + 1. Later
      // intervals, and every interval of an adult release, use the replicate's survival of
      // interval j - 1.
      const Binomial& survive = young && j == i + 1 ? s_.survive_FY : *d_.survive[j - 1];
      alive = survive.draw(random, alive);
      // Only animals alive and not yet seen can be seen, and those seen leave alive, so each
      // animal counts in row and seen at most once per release.
      const std::int64_t x = s_.seen_PS.draw(random, alive);
      row[j] = static_cast<double>(x);
      seen[j] += x;
      alive -= x;
    }
  }

 private:
  const Study& s_;
  const TrendDraws& d_;
};

}  // namespace

std::string trendStudyProblem(const Design& design, float N, float P, Trend trend,
                              const TrendEffect& effect) {
  // The constant-size study's checks come first, and their message is returned ahead of any trend
  // message.
  if (std::string problem = studyProblem(design, N, P); !problem.empty()) return problem;
  const bool survival = trend == Trend::Survival;
  const std::string name = survival ? "survival" : "population";
  if (design.par.NPER < kLeastPeriods) {
    return "a " + name + " trend needs 4 periods or more to be simulated";
  }
  // A survival change may be any finite number, because each interval's survival is checked below.
  // A population change must exceed -1 so that 1 + change stays positive.
  if (!std::isfinite(effect.change) || !(survival || effect.change > -1)) {
    return survival ? "the change of a survival trend must be a finite number to be simulated"
                    : "the change of a population trend must be a number above -1 to be simulated";
  }
  // The test is negated so that a NaN process_sd fails it as well.
  if (!(effect.process_sd >= 0 && std::isfinite(effect.process_sd))) {
    return "the process standard deviation of a " + name +
           " trend must be a finite number of 0 or more to be simulated";
  }
  const double sd = effect.process_sd;
  if (survival) {
    for (std::int32_t t = 1; t < design.par.NPER; ++t) {
      const double phi = survivalOnTrend(design, effect.change, t);
      const std::string interval = "interval " + std::to_string(t);
      // The test is negated so that a NaN survival is rejected too.
      if (!(phi > 0 && phi < 1)) {
        return "survival on the trend must lie above 0 and below 1 to be simulated: " + interval +
               " has " + textOf(phi);
      }
      // betaShapes is absent when the standard deviation is too large for a beta distribution of
      // that mean. The message gives sqrt(phi (1 - phi)) as the bound, e.g. 0.5 for phi 0.5.
      if (sd > 0 && !betaShapes(phi, sd)) {
        return "survival of " + textOf(phi) + " (" + interval +
               ") cannot vary with a standard deviation of " + textOf(sd) +
               ": a beta distribution needs one below " + textOf(std::sqrt(phi * (1 - phi)));
      }
    }
    return {};
  }
  // Without the two-age model no young are counted, so only the adults are bounded.
  const double young_per_adult = design.twoAge() ? design.par.PRPNY : 0;
  for (std::int32_t t = 1; t <= design.par.NPER; ++t) {
    const double adults = adultsOnTrend(static_cast<double>(N), effect.change, t);
    // The test is negated so that NaN or infinite sizes fail too.
    if (!(adults <= kMostAnimals && adults * young_per_adult <= kMostAnimals)) {
      return "the population on the trend must stay within 10^12 adults and 10^12 young to be "
             "simulated";
    }
  }
  return {};
}

TrendStudy planTrendStudy(const Design& design, float N, float P, Trend trend,
                          const TrendEffect& effect) {
  TrendStudy ts;
  ts.study = planStudy(design, N, P);
  const Study& s = ts.study;
  ts.trend = trend;
  ts.process_sd = effect.process_sd;
  ts.young_per_adult = design.twoAge() ? design.par.PRPNY : 0;
  const bool survival = trend == Trend::Survival;
  for (std::int32_t t = 1; t <= s.NPER; ++t) {
    // Under a survival trend the adults stay at N in every period, and recruits make up the
    // losses.
    ts.adults[t] = survival ? s.N : adultsOnTrend(s.N, effect.change, t);
  }
  for (std::int32_t t = 1; t < s.NPER; ++t) {
    ts.survival[t] = survival ? survivalOnTrend(design, effect.change, t) : s.FI;
    // Built once per block, so replicates whose survival does not vary point at these binomials
    // instead of building their own.
    ts.survive[t] = Binomial(ts.survival[t]);
    if (survival && ts.process_sd > 0) {
      // None only where trendStudyProblem is not empty.
      ts.shapes[t] = betaShapes(ts.survival[t], ts.process_sd).value_or(BetaShapes{});
    }
  }
  for (std::int32_t t = 2; t <= s.NPER; ++t) {
    // Young count only when period t - 1 was a capture period. For example, 200 adults with PRPNY
    // 0.5 give 100 young.
    const double young = s.capture[t - 1] ? ts.adults[t - 1] * ts.young_per_adult : 0;
    const double B = recruitsOf(ts.adults[t], ts.survival[t - 1], ts.adults[t - 1], s.FY, young);
    // Flags the plan once any B(t) falls below -kRecruitSlack times that period's adults. Smaller
    // shortfalls within the slack leave the flag unset.
    ts.negative_recruitment = ts.negative_recruitment || B < -kRecruitSlack * ts.adults[t];
  }
  return ts;
}

void drawTrendStudy(const TrendStudy& ts, Random& random, TrendDraws& d, BlockData& data) {
  const Study& s = ts.study;
  const bool varies = ts.process_sd > 0;
  for (std::int32_t t = 1; t < s.NPER; ++t) {
    d.survival[t] = ts.survival[t];
    // Each interval points at the plan's binomial by default. Only a varying survival trend
    // redirects it to the replicate's own binomial in d.drawn, so d points into both ts and itself
    // while drawAnimals runs.
    d.survive[t] = &ts.survive[t];
    if (varies && ts.trend == Trend::Survival) {
      d.survival[t] = drawBeta(random, ts.shapes[t]);
      d.drawn[t] = Binomial(d.survival[t]);
      d.survive[t] = &d.drawn[t];
    }
  }
  for (std::int32_t t = 1; t <= s.NPER; ++t) {
    d.adults[t] = ts.adults[t];
    if (varies && ts.trend == Trend::Population) {
      // The trend's value is multiplied by a lognormal factor of median 1, and the result is
      // capped at kMostAnimals.
      d.adults[t] =
          std::min(ts.adults[t] * std::exp(ts.process_sd * drawNormal(random)), kMostAnimals);
    }
    // Young are derived from the replicate's adults and capped like them.
    d.young[t] = std::min(d.adults[t] * ts.young_per_adult, kMostAnimals);
  }
  for (std::int32_t t = 2; t <= s.NPER; ++t) {
    const double young = s.capture[t - 1] ? d.young[t - 1] : 0;
    const double B = recruitsOf(d.adults[t], d.survival[t - 1], d.adults[t - 1], s.FY, young);
    // A negative B from process variation is drawn as no recruits.
    d.recruits[t] = B > 0 ? B : 0;
  }
  // Runs after every process value has been drawn, so the random stream takes the process values
  // first and then the animals.
  drawAnimals(s, OnTrend(s, d), random, data);
}
