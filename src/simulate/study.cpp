#include "simulate/study.h"

#include <cmath>

#include "model/value_meaning.h"
#include "simulate/binomial.h"
#include "simulate/study_animals.h"

namespace {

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

// The study of constant size: N adults in period 1, survival FI, the
// recruits B(t) and NY young; a release's row drawn as one multinomial
// draw, a binomial draw per period from the animals not yet seen.
class ConstantSize {
 public:
  explicit ConstantSize(const Study& s) : s_(s) {}

  double adults() const { return s_.N; }
  const Binomial& survival(std::int32_t) const { return s_.survive_FI; }
  double recruits(std::int32_t t) const { return s_.B[t]; }
  double young(std::int32_t) const { return s_.NY; }

  void drawRow(bool young, std::int64_t released, std::int32_t i, Random& random, PeriodVector& row,
               SeenCounts& seen) const {
    const std::array<Binomial, kMaxPeriods>& first_seen =
        young ? s_.first_seen_young : s_.first_seen_adult;
    std::int64_t left = released;
    for (std::int32_t j = i + 1; j <= s_.NPER; ++j) {
      const std::int64_t x = first_seen[static_cast<std::size_t>(j - i)].draw(random, left);
      row[j] = static_cast<double>(x);
      seen[j] += x;
      left -= x;
    }
  }

 private:
  const Study& s_;
};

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
    const double B = recruitsOf(s.N, s.FI, s.N, s.FY, young);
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
  drawAnimals(s, ConstantSize(s), random, data);
}
