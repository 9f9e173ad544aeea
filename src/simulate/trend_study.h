// The simulated study under a trend: the study of study.h whose adult
// survival or population size follows a trend, with variation around it
// from year to year (process variation), drawn anew in each replicate.
//
// Survival trend: interval t's adult survival (t = 1 .. NPER - 1) lies on
// phi_t = FI + b (t - 1), b = FI * change / (NPM2 - 1), so that the last
// interval with an estimate (NPM2) survives with (1 + change) FI. With
// process variation each replicate draws each interval's survival from the
// beta distribution of mean phi_t and standard deviation process_sd. The
// unmarked and the marked adults survive interval t alike; recruits B(t) =
// N - phi_{t-1} N - FY * (young present at t - 1), of the replicate's
// survival, keep the adults at N on average.
//
// Population trend: the adults number N(t) = N (1 + change)^(t - 1)
// exp(e_t) in period t = 1 .. NPER, e_t drawn in each replicate from the
// normal distribution of mean 0 and standard deviation process_sd for every
// period, period 1 as well (its N(1) starts the study; 0 without process
// variation); a population beyond 10^12 is taken as 10^12. The young
// present number N(t) * PRPNY, the recruits B(t) = N(t) - FI N(t - 1) - FY
// * (young present at t - 1), and adult survival is FI.
//
// Where the trend's own values (without process variation) need fewer
// recruits than none, the study has no population on the trend
// (negative_recruitment); a replicate's process variation that makes a
// B(t) negative takes it as 0.
//
// The marked animals of a release in period i, each surviving each later
// interval with that interval's survival (the young the first with FY) and,
// if alive, seen with PS (P in the all-capture design), are drawn interval
// by interval: the survivors from those alive and not yet seen, then those
// seen among them. The process values come first from a replicate's
// numbers, then the animals; without process variation none is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/block_data.h"
#include "model/design.h"
#include "model/trend_power.h"
#include "simulate/binomial.h"
#include "simulate/continuous.h"
#include "simulate/random.h"
#include "simulate/study.h"

// What every replicate of a block under a trend shares.
struct TrendStudy {
  // Sampling, the young and their survival, as the study of constant size
  // has them; its N, B, adult survival and first-seen chances are not used.
  Study study;
  Trend trend = Trend::Survival;
  double process_sd = 0;
  double young_per_adult = 0;  // PRPNY in the two-age model, else 0
  PeriodVector survival{};     // adult survival on the trend, intervals 1 .. NPER - 1
  PeriodVector adults{};       // N(t) on the trend, periods 1 .. NPER
  std::array<BetaShapes, kMaxPeriods + 1> shapes{};  // of each interval's survival (process_sd > 0)
  std::array<Binomial, kMaxPeriods + 1> survive;     // with survival(t)
  bool negative_recruitment = false;                 // some B(t) of the trend below 0
};

// What keeps `design` from being simulated at N and P under `effect` of
// `trend`, in words; empty when nothing does. studyProblem's, and: 4
// periods or more; a finite change (above -1 for the population) and a
// finite process_sd of 0 or more; survival on the trend above 0 and below
// 1 in every interval, and where it varies a standard deviation below
// sqrt(phi_t (1 - phi_t)); a population on the trend within 10^12 adults
// and young.
std::string trendStudyProblem(const Design& design, float N, float P, Trend trend,
                              const TrendEffect& effect);

// The study (trendStudyProblem empty).
TrendStudy planTrendStudy(const Design& design, float N, float P, Trend trend,
                          const TrendEffect& effect);

// What a replicate draws before its animals: each interval's survival and
// its draws, the adults, young and recruits of each period.
struct TrendDraws {
  PeriodVector survival, adults, young, recruits;
  std::array<Binomial, kMaxPeriods + 1> drawn;           // of survival that varies
  std::array<const Binomial*, kMaxPeriods + 1> survive;  // of each interval's survival
};

// One replicate into `data`, as drawStudy's, `draws` its room.
void drawTrendStudy(const TrendStudy& study, Random& random, TrendDraws& draws, BlockData& data);
