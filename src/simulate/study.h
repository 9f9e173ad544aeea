// The simulated study: one replicate of a block drawn animal group by animal
// group, whose mean is the block's expected data.
//
// Whole animals, from the design's numbers by randomised rounding (the
// whole part, and one more with the chance of the fraction), so that every
// count has the design's number as its mean: N adults at the start, NY = N
// * PRPNY young present at each capture period. The unmarked, in each
// period t: (t > 1) survival, each unmarked adult with FI, each unmarked
// young of t - 1 with FY into an unmarked adult, and B(t) = N - FI * N - FY
// * (young present at t - 1) unmarked recruits, so that the adults number N
// on average in every period; in the capture-resighting design each
// unmarked adult counted with PS; capture, in capture periods, of each
// unmarked adult with P and each young with PY = PRPPC * P. Releases: RA(t)
// the marked seen in t and the adults newly marked, RY(t) the young newly
// marked. The animals of a release in period i, each of which survives each
// later interval with FI (FY in the first after a release of young) and, if
// alive, is seen with PS (P in the all-capture design), are first seen in
// period j > i or never: their row MA(i, j) or MY(i, j) is one multinomial
// draw, made as a binomial draw per period from the animals not yet seen. An
// animal seen is released again in the row of its period. The adults
// sampled, n(t), are the marked seen and the unmarked counted (or, in the
// all-capture design, caught).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/block_data.h"
#include "model/design.h"
#include "simulate/binomial.h"
#include "simulate/random.h"

// What every replicate of a block shares.
struct Study {
  double N = 0, NY = 0;  // adults and young, as the design gives them
  double P = 0, PY = 0, PS = 0, FI = 0, FY = 0;
  bool ALLCAP = false;
  std::int32_t NPER = 0;
  std::array<bool, kMaxPeriods + 1> capture{};  // capture periods
  std::array<double, kMaxPeriods + 1> B{};      // recruits joining at t >= 2, on average
  bool negative_recruitment = false;            // some B(t) below 0, taken as 0
  // The draws of survival, sighting and capture.
  Binomial survive_FI, survive_FY, seen_PS, caught_P, caught_PY;
  // An animal of a release of adults (young) in period i not seen since:
  // the chance that it is first seen in period i + d, d = 1 .. NPER - 1.
  std::array<Binomial, kMaxPeriods> first_seen_adult, first_seen_young;
};

// What keeps `design` from being simulated at N and P, in words; empty when
// nothing does. Previously collected data are not simulated; no value may
// lie outside its meaning (meaningProblem), and N and N * PRPNY must be
// numbers of animals a study can hold.
std::string studyProblem(const Design& design, float N, float P);

// The study of `design` at N and P (studyProblem empty).
Study planStudy(const Design& design, float N, float P);

// One replicate into `data`: every MA(i, j) and MY(i, j) with i < j <= NPER,
// RA, RY, RRA, RRY, MJ, and the adults sampled (NSAMP = n(t), PSAMP = 1).
void drawStudy(const Study& study, Random& random, BlockData& data);
