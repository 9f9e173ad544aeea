#include "simulate/trend_study.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "../model/block_fixture.h"
#include "data_sums.h"
#include "model/expected_arrays.h"

namespace {

// The sums of `reps` replicates of the study under `effect` of `trend`.
std::unique_ptr<DataSums> sumsOf(const Design& design, float N, float P, Trend trend,
                                 const TrendEffect& effect, std::uint64_t seed, int reps) {
  EXPECT_EQ(trendStudyProblem(design, N, P, trend, effect), "");
  const auto study = std::make_unique<TrendStudy>(planTrendStudy(design, N, P, trend, effect));
  EXPECT_FALSE(study->negative_recruitment);
  const auto draws = std::make_unique<TrendDraws>();
  const auto data = std::make_unique<BlockData>();
  auto sums = std::make_unique<DataSums>();
  for (int r = 0; r < reps; ++r) {
    Random random(seed, N, static_cast<std::uint64_t>(r));
    drawTrendStudy(*study, random, *draws, *data);
    sums->add(*data, design.par.NPER);
  }
  return sums;
}

// Replicate `replicate` of the study under `effect` of `trend`.
std::unique_ptr<BlockData> replicateOf(const Design& design, float N, float P, Trend trend,
                                       const TrendEffect& effect, std::uint64_t replicate) {
  const auto study = std::make_unique<TrendStudy>(planTrendStudy(design, N, P, trend, effect));
  const auto draws = std::make_unique<TrendDraws>();
  auto data = std::make_unique<BlockData>();
  Random random(5, N, replicate);
  drawTrendStudy(*study, random, *draws, *data);
  return data;
}

}  // namespace

// Without change or process variation either trend is the study of
// constant size: both draw the same numbers, whose mean is the expected
// data, cell by cell, the marked drawn interval by interval as the
// multinomial rows of the study of constant size.
TEST(TrendStudy, NoTrendHasTheExpectedDataAsItsMean) {
  const struct {
    const char* name;
    TestDesign design;
    float P;
  } cases[] = {
      {"two-age resighting, NBET 3", {10, 3, 0.8, 0.5, 0.3, 0.5, 0.8, 1000}, 0.4f},
      {"one-age resighting, NBET 1", {8, 1, 0.7, 0.3, 0, 0, 1, 500}, 0.3f},
      {"two-age all-capture", {7, 0, 0.8, 0, 0.4, 0.5, 0.5, 600}, 0.25f},
  };
  constexpr int kReps = 10000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto design = designOf(c.design);
    for (std::uint64_t r = 0; r < 3; ++r) {
      const auto survival = replicateOf(*design, c.design.N, c.P, Trend::Survival, {true}, r);
      const auto population = replicateOf(*design, c.design.N, c.P, Trend::Population, {true}, r);
      EXPECT_EQ(std::memcmp(survival.get(), population.get(), sizeof(BlockData)), 0) << r;
    }
    const auto expected = std::make_unique<BlockData>();
    ASSERT_TRUE(fillExpectedData(*design, c.design.N, c.P, *expected));
    expectMeansAre(*sumsOf(*design, c.design.N, c.P, Trend::Survival, {true}, 20261215, kReps),
                   kReps, *expected, c.design.NPER);
  }
}

// Survival on its trend, with and without process variation, within 5
// Monte Carlo standard errors. In a one-age all-capture study with P = 1
// every adult alive is caught in every period: MA(t, t + 1), the survivors
// of interval t, has the mean N phi_t, and the adults, kept at N by the
// recruits, the mean N. In a resighting study with P = 1 the release of
// period 1 holds all N adults, and MA(1, j) has the mean N phi_1 .. phi_(j
// - 1) (1 - PS)^(j - 2) PS.
TEST(TrendStudy, SurvivalFollowsItsTrend) {
  const TestDesign all_capture{8, 0, 0.8, 0, 0, 0, 1, 300},
      resighting{8, 1, 0.8, 0.5, 0, 0, 1, 300};
  const auto phi = [](std::int32_t t) { return 0.8 - 0.16 / 5 * (t - 1); };  // 0.64 at NPM2 = 6
  constexpr int kReps = 10000;
  for (const double sd : {0.0, 0.05}) {
    SCOPED_TRACE(::testing::Message() << "process sd " << sd);
    const TrendEffect effect{true, -0.2, sd};
    const auto caught = sumsOf(*designOf(all_capture), 300, 1, Trend::Survival, effect, 17, kReps);
    const auto seen = sumsOf(*designOf(resighting), 300, 1, Trend::Survival, effect, 18, kReps);
    double first_seen = 300 * 0.5;  // at j = 2
    for (std::int32_t t = 1; t <= 8; ++t) {
      EXPECT_TRUE(
          withinErrors(5, caught->sum.NSAMP[t], caught->sum_of_squares.NSAMP[t], kReps, 300))
          << "n " << t;
      if (t == 8) continue;
      EXPECT_TRUE(withinErrors(5, caught->sum.MA[t][t + 1], caught->sum_of_squares.MA[t][t + 1],
                               kReps, 300 * phi(t)))
          << "MA(t, t + 1), t = " << t;
      first_seen *= phi(t);
      EXPECT_TRUE(withinErrors(5, seen->sum.MA[1][t + 1], seen->sum_of_squares.MA[1][t + 1], kReps,
                               first_seen))
          << "MA(1, j), j = " << t + 1;
      first_seen *= 0.5;
    }
  }
}

// The population on its trend: with every adult seen (PS = 1) the adults
// sampled are the adults alive, whose mean is N (1 + change)^(t - 1) times
// exp(sd^2 / 2), the mean of the process variation's factor; within 5 Monte
// Carlo standard errors.
TEST(TrendStudy, PopulationFollowsItsTrend) {
  const TestDesign d{9, 2, 0.5, 1, 0, 0, 1, 400};
  const auto design = designOf(d);
  constexpr int kReps = 10000;
  for (const double sd : {0.0, 0.1}) {
    SCOPED_TRACE(::testing::Message() << "process sd " << sd);
    const TrendEffect effect{true, -0.05, sd};
    const auto sums = sumsOf(*design, d.N, 0.3f, Trend::Population, effect, 19, kReps);
    for (std::int32_t t = 1; t <= d.NPER; ++t) {
      const double mean = d.N * std::pow(0.95, t - 1) * std::exp(sd * sd / 2);
      EXPECT_TRUE(withinErrors(5, sums->sum.NSAMP[t], sums->sum_of_squares.NSAMP[t], kReps, mean))
          << "n " << t;
    }
  }
}

// Known answers: one replicate of a small two-age study under each trend
// with process variation, as each interval's survival or each period's
// adults drawn, and the releases, recaptures and adults sampled. A change
// here is a change of every simulated trend.
TEST(TrendStudy, KnownReplicate) {
  const auto design = designOf(TestDesign{5, 1, 0.8, 0.5, 0.3, 0.5, 1, 100.5f});
  struct Period {
    double RA, RY, MJ, n;
  };
  const struct {
    Trend trend;
    TrendEffect effect;
    std::vector<double> drawn;  // survival of intervals 1..4, or adults of periods 1..5
    std::vector<Period> periods;
  } cases[] = {
      {Trend::Survival,
       {true, -0.2, 0.05},
       {0x1.a0ba5ec46d6d3p-1, 0x1.6293948a7267ep-1, 0x1.4938dbc3ec5a3p-1, 0x1.242352c755431p-1},
       {{32, 8, 0, 49}, {42, 11, 17, 57}, {42, 9, 23, 46}, {35, 11, 21, 45}, {34, 14, 22, 61}}},
      {Trend::Population,
       {true, -0.1, 0.1},
       {0x1.494ba4b285e9p+6, 0x1.754368e3dedc2p+6, 0x1.20aa50b9124ddp+6, 0x1.1badd40a2a9aap+6,
        0x1.eceba91e0ca9ap+5},
       {{27, 7, 0, 36}, {40, 10, 15, 54}, {41, 8, 20, 40}, {36, 11, 27, 37}, {37, 8, 26, 43}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(namesOf(c.trend).key);
    const auto study =
        std::make_unique<TrendStudy>(planTrendStudy(*design, 100.5f, 0.3f, c.trend, c.effect));
    const auto draws = std::make_unique<TrendDraws>();
    const auto data = std::make_unique<BlockData>();
    Random random(7, 100.5f, 3);
    drawTrendStudy(*study, random, *draws, *data);
    const PeriodVector& drawn = c.trend == Trend::Survival ? draws->survival : draws->adults;
    for (std::size_t k = 0; k < c.drawn.size(); ++k) EXPECT_EQ(drawn[k + 1], c.drawn[k]) << k + 1;
    for (std::int32_t i = 1; i <= 5; ++i) {
      const Period& e = c.periods[static_cast<std::size_t>(i - 1)];
      EXPECT_EQ(data->RA[i], e.RA) << i;
      EXPECT_EQ(data->RY[i], e.RY) << i;
      EXPECT_EQ(data->MJ[i], e.MJ) << i;
      EXPECT_EQ(data->NSAMP[i], e.n) << i;
    }
  }
}

// A trend whose own values need fewer recruits than none has no population:
// survival rising until the young that survive exceed the adults that die,
// a population falling faster than its animals die.
TEST(TrendStudy, NoPopulationWhereRecruitsWouldBeNegative) {
  const struct {
    TestDesign design;
    Trend trend;
    double change;
    bool negative;
  } cases[] = {
      {{10, 1, 0.8, 0.5, 0.3, 0.5, 1, 1000}, Trend::Survival, 0, false},
      {{10, 1, 0.8, 0.5, 0.3, 0.5, 1, 1000}, Trend::Survival, 0.1, true},
      {{10, 1, 0.6, 0.5, 0.5, 0.5, 1, 1000}, Trend::Population, -0.1, false},
      {{10, 1, 0.6, 0.5, 0.5, 0.5, 1, 1000}, Trend::Population, -0.2, true},
  };
  for (const auto& c : cases) {
    const auto design = designOf(c.design);
    const TrendEffect effect{true, c.change, 0};
    ASSERT_EQ(trendStudyProblem(*design, c.design.N, 0.5f, c.trend, effect), "");
    EXPECT_EQ(planTrendStudy(*design, c.design.N, 0.5f, c.trend, effect).negative_recruitment,
              c.negative)
        << namesOf(c.trend).key << " " << c.change;
  }
}

TEST(TrendStudy, Problems) {
  const TestDesign ok{10, 1, 0.8, 0.5, 0.3, 0.5, 1, 1000};
  TestDesign short_study = ok;
  short_study.NPER = 3;
  const struct {
    TestDesign design;
    float N;
    Trend trend;
    TrendEffect effect;
    const char* problem;
  } cases[] = {
      {ok, 1000, Trend::Survival, {true, -0.3, 0.1}, ""},
      {ok, 1000, Trend::Population, {true, -0.05, 0.2}, ""},
      {ok,
       0,
       Trend::Survival,
       {true, -0.3, 0},
       "N must be a number of animals above 0 and up to 10^12 to be simulated"},
      {short_study,
       1000,
       Trend::Population,
       {true, -0.05, 0},
       "a population trend needs 4 periods or more to be simulated"},
      {ok,
       1000,
       Trend::Survival,
       {true, NAN, 0},
       "the change of a survival trend must be a finite number to be simulated"},
      {ok,
       1000,
       Trend::Population,
       {true, -1, 0},
       "the change of a population trend must be a number above -1 to be simulated"},
      {ok,
       1000,
       Trend::Survival,
       {true, -0.1, -0.01},
       "the process standard deviation of a survival trend must be a finite number of 0 or more "
       "to be simulated"},
      {ok,
       1000,
       Trend::Population,
       {true, -0.1, INFINITY},
       "the process standard deviation of a population trend must be a finite number of 0 or more "
       "to be simulated"},
      {ok,
       1000,
       Trend::Survival,
       {true, 0.3, 0},
       "survival on the trend must lie above 0 and below 1 to be simulated: interval 7 has 1.006"},
      {ok,
       1000,
       Trend::Survival,
       {true, -1, 0},
       "survival on the trend must lie above 0 and below 1 to be simulated: interval 8 has 0.000"},
      {ok,
       1000,
       Trend::Survival,
       {true, 0, 0.45},
       "survival of 0.800 (interval 1) cannot vary with a standard deviation of 0.450: a beta "
       "distribution needs one below 0.400"},
      {ok,
       1e10f,
       Trend::Population,
       {true, 1, 0},
       "the population on the trend must stay within 10^12 adults and 10^12 young to be "
       "simulated"},
  };
  for (const auto& c : cases) {
    const auto design = designOf(c.design);
    EXPECT_EQ(trendStudyProblem(*design, c.N, 0.5f, c.trend, c.effect), c.problem);
  }
}
