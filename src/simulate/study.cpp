#include "simulate/study.h"

#include <cmath>

#include "model/value_meaning.h"
#include "simulate/binomial.h"

namespace {

// The largest number of animals of a simulated population: far beyond any
// study, and every count stays exact in a double.
constexpr double kMostAnimals = 1e12;

// Recruits above -kRecruitSlack * N are no fewer than none: the rounding of
// N - FI * N - FY * NY where the design makes it exactly 0.
constexpr double kRecruitSlack = 1e-9;

// x >= 0 as a whole number whose mean is x: its whole part, and one more
// with the chance of its fraction. A whole x draws no number.
std::int64_t roundRandomly(Random& random, double x) {
  const auto n = static_cast<std::int64_t>(x);
  const double fraction = x - static_cast<double>(n);
  return fraction > 0 && random.uniform() < fraction ? n + 1 : n;
}

// The animals of a release not seen since, surviving the first interval
// with `first` and the later with FI, and if alive seen with PS: for d = 1
// .. NPER - 1, the chance that one not seen before period i + d is first
// seen there. Those not seen are partly alive, partly dead.
std::array<Binomial, kMaxPeriods> firstSeen(double first, double FI, double PS, std::int32_t NPER) {
  std::array<Binomial, kMaxPeriods> first_seen;
  double alive = 1, dead = 0;  // shares of the release not yet seen
  for (std::int32_t d = 1; d < NPER; ++d) {
    const double survival = d == 1 ? first : FI;
    const double unseen = alive + dead;
    first_seen[d] = Binomial(unseen > 0 ? alive * survival * PS / unseen : 0);
    dead += alive * (1 - survival);
    alive *= survival * (1 - PS);
  }
  return first_seen;
}

// The row of a release of `released` animals in period i: those first seen
// in each period j > i, drawn from those not yet seen, into `row` and added
// to `seen`.
void drawRow(const std::array<Binomial, kMaxPeriods>& first_seen, std::int64_t released,
             std::int32_t i, std::int32_t NPER, Random& random, PeriodVector& row,
             std::array<std::int64_t, kMaxPeriods + 1>& seen) {
  std::int64_t left = released;
  for (std::int32_t j = i + 1; j <= NPER; ++j) {
    const std::int64_t x = first_seen[static_cast<std::size_t>(j - i)].draw(random, left);
    row[j] = static_cast<double>(x);
    seen[j] += x;
    left -= x;
  }
}

}  // namespace

std::string studyProblem(const Design& design, float N, float P) {
  if (design.nper1() > 0) return "previously collected data cannot be simulated";
  if (const auto problem = meaningProblem(design, {&N, 1}, {&P, 1})) {
    switch (problem->value) {
      case DesignValue::FI:
        return "FI must lie between 0 and 1 to be simulated";
      case DesignValue::PS:
        return "PS must lie between 0 and 1 to be simulated";
      case DesignValue::PRPNY:
        return "PRPNY must be a finite number of 0 or more to be simulated";
      case DesignValue::FY:
        return "FY must lie between 0 and 1 to be simulated";
      case DesignValue::YoungCapture:
        return "the young capture probability PRPPC * P must lie between 0 and 1 to be simulated";
      case DesignValue::N:
        break;  // as a number beyond the most
      case DesignValue::P:
        return "P must lie between 0 and 1 to be simulated";
    }
  }
  if (!(N > 0 && static_cast<double>(N) <= kMostAnimals)) {
    return "N must be a number of animals above 0 and up to 10^12 to be simulated";
  }
  if (design.twoAge() && !(static_cast<double>(N) * design.par.PRPNY <= kMostAnimals)) {
    return "N * PRPNY must be a number of young up to 10^12 to be simulated";
  }
  return {};
}

Study planStudy(const Design& design, float N, float P) {
  const ParameterSet& par = design.par;
  Study s;
  s.N = static_cast<double>(N);
  s.NY = design.twoAge() ? s.N * par.PRPNY : 0;
  s.P = static_cast<double>(P);
  s.PY = design.twoAge() ? par.PRPPC * s.P : 0;
  s.PS = design.ALLCAP ? s.P : par.PS;
  s.FI = par.FI;
  s.FY = design.twoAge() ? par.FY : 0;
  s.ALLCAP = design.ALLCAP;
  s.NPER = par.NPER;
  for (std::int32_t t = 1; t <= s.NPER; ++t) {
    s.capture[t] = design.isCapturePeriod(t);
  }
  for (std::int32_t t = 2; t <= s.NPER; ++t) {
    const double young = s.capture[t - 1] ? s.NY : 0;
    const double B = s.N - s.FI * s.N - s.FY * young;
    s.negative_recruitment = s.negative_recruitment || B < -kRecruitSlack * s.N;
    s.B[t] = B > 0 ? B : 0;
  }
  s.survive_FI = Binomial(s.FI);
  s.survive_FY = Binomial(s.FY);
  s.seen_PS = Binomial(s.PS);
  s.caught_P = Binomial(s.P);
  s.caught_PY = Binomial(s.PY);
  s.first_seen_adult = firstSeen(s.FI, s.FI, s.PS, s.NPER);
  s.first_seen_young = firstSeen(s.FY, s.FI, s.PS, s.NPER);
  return s;
}

void drawStudy(const Study& s, Random& random, BlockData& data) {
  PeriodArray &MA = data.MA, &MY = data.MY;
  PeriodVector &RA = data.RA, &RY = data.RY, &RRA = data.RRA, &RRY = data.RRY, &MJ = data.MJ,
               &NSAMP = data.NSAMP, &PSAMP = data.PSAMP;
  std::array<std::int64_t, kMaxPeriods + 1> seen{};  // marked animals seen in period t
  std::int64_t unmarked = roundRandomly(random, s.N);
  std::int64_t unmarked_young = 0;  // of the period before
  for (std::int32_t t = 1; t <= s.NPER; ++t) {
    if (t > 1) {
      unmarked = s.survive_FI.draw(random, unmarked) + s.survive_FY.draw(random, unmarked_young) +
                 roundRandomly(random, s.B[t]);
    }
    const std::int64_t counted = s.ALLCAP ? 0 : s.seen_PS.draw(random, unmarked);
    std::int64_t marked_adults = 0, marked_young = 0;
    unmarked_young = 0;
    if (s.capture[t]) {
      marked_adults = s.caught_P.draw(random, unmarked);
      unmarked -= marked_adults;
      const std::int64_t young_present = roundRandomly(random, s.NY);
      marked_young = s.caught_PY.draw(random, young_present);
      unmarked_young = young_present - marked_young;
    }
    NSAMP[t] = static_cast<double>(seen[t] + (s.ALLCAP ? marked_adults : counted));
    PSAMP[t] = 1;
    RA[t] = static_cast<double>(seen[t] + marked_adults);
    RY[t] = static_cast<double>(marked_young);
    drawRow(s.first_seen_adult, seen[t] + marked_adults, t, s.NPER, random, MA[t], seen);
    drawRow(s.first_seen_young, marked_young, t, s.NPER, random, MY[t], seen);
  }
  // Row and column totals, the rows and columns in increasing order.
  for (std::int32_t i = 1; i <= s.NPER; ++i) {
    RRA[i] = 0;
    RRY[i] = 0;
    MJ[i] = 0;
  }
  for (std::int32_t i = 1; i < s.NPER; ++i) {
    for (std::int32_t j = i + 1; j <= s.NPER; ++j) {
      RRA[i] = RRA[i] + MA[i][j];
      RRY[i] = RRY[i] + MY[i][j];
      MJ[j] = MJ[j] + MA[i][j] + MY[i][j];
    }
  }
}
