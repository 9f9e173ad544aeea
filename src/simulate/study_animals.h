// The animals of a simulated study drawn period by period, as study.h
// describes them, for the study of constant size N (drawStudy) and for a
// study on a trend (drawTrendStudy): what a trend changes, each study's
// schedule gives.
#pragma once

#include <array>
#include <cstdint>

#include "model/block_data.h"
#include "simulate/binomial.h"
#include "simulate/random.h"
#include "simulate/study.h"

// The largest number of animals of a simulated population: far beyond any
// study, and every count stays exact in a double.
inline constexpr double kMostAnimals = 1e12;

// Recruits above -kRecruitSlack * N are no fewer than none: the rounding of
// N - FI * N - FY * NY where the design makes it exactly 0.
inline constexpr double kRecruitSlack = 1e-9;

// The recruits that bring the adults from `adults_before` and the young
// present then, `young_before`, to `adults`: those that do not come from
// the survivors of either.
inline double recruitsOf(double adults, double survival, double adults_before, double FY,
                         double young_before) {
  return adults - survival * adults_before - FY * young_before;
}

// x >= 0 as a whole number whose mean is x: its whole part, and one more
// with the chance of its fraction. A whole x draws no number.
inline std::int64_t roundRandomly(Random& random, double x) {
  const auto n = static_cast<std::int64_t>(x);
  const double fraction = x - static_cast<double>(n);
  return fraction > 0 && random.uniform() < fraction ? n + 1 : n;
}

// The marked animals seen in each period.
using SeenCounts = std::array<std::int64_t, kMaxPeriods + 1>;

// One replicate of `s` into `data`, with from `schedule`:
//   double adults()                   the adults of period 1;
//   const Binomial& survival(t)       adult survival over interval t;
//   double recruits(t)                the recruits joining at t >= 2;
//   double young(t)                   the young present at capture period t;
//   void drawRow(young, released, i, random, row, seen)
//                                     the row of a release of adults (young
//                                     false) or young in period i: those
//                                     first seen in each period j > i into
//                                     `row`, and added to `seen`.
template <class Schedule>
void drawAnimals(const Study& s, const Schedule& schedule, Random& random, BlockData& data) {
  PeriodArray &MA = data.MA, &MY = data.MY;
  PeriodVector &RA = data.RA, &RY = data.RY, &RRA = data.RRA, &RRY = data.RRY, &MJ = data.MJ,
               &NSAMP = data.NSAMP, &PSAMP = data.PSAMP;
  SeenCounts seen{};  // marked animals seen in period t
  std::int64_t unmarked = roundRandomly(random, schedule.adults());
  std::int64_t unmarked_young = 0;  // of the period before
  for (std::int32_t t = 1; t <= s.NPER; ++t) {
    if (t > 1) {
      unmarked = schedule.survival(t - 1).draw(random, unmarked) +
                 s.survive_FY.draw(random, unmarked_young) +
                 roundRandomly(random, schedule.recruits(t));
    }
    const std::int64_t counted = s.ALLCAP ? 0 : s.seen_PS.draw(random, unmarked);
    std::int64_t marked_adults = 0, marked_young = 0;
    unmarked_young = 0;
    if (s.capture[t]) {
      marked_adults = s.caught_P.draw(random, unmarked);
      unmarked -= marked_adults;
      const std::int64_t young_present = roundRandomly(random, schedule.young(t));
      marked_young = s.caught_PY.draw(random, young_present);
      unmarked_young = young_present - marked_young;
    }
    NSAMP[t] = static_cast<double>(seen[t] + (s.ALLCAP ? marked_adults : counted));
    PSAMP[t] = 1;
    RA[t] = static_cast<double>(seen[t] + marked_adults);
    RY[t] = static_cast<double>(marked_young);
    schedule.drawRow(false, seen[t] + marked_adults, t, random, MA[t], seen);
    schedule.drawRow(true, marked_young, t, random, MY[t], seen);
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
