// Sums of simulated data, cell by cell, and the test of their means.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/block_data.h"

// Running sums of every cell of a replicate's data.
struct DataSums {
  BlockData sum, sum_of_squares;

  void add(const BlockData& x, std::int32_t NPER) {
    for (std::int32_t i = 1; i <= NPER; ++i) {
      for (std::int32_t j = i + 1; j <= NPER; ++j) {
        addTo(sum.MA[i][j], sum_of_squares.MA[i][j], x.MA[i][j]);
        addTo(sum.MY[i][j], sum_of_squares.MY[i][j], x.MY[i][j]);
      }
      addTo(sum.RA[i], sum_of_squares.RA[i], x.RA[i]);
      addTo(sum.RY[i], sum_of_squares.RY[i], x.RY[i]);
      addTo(sum.RRA[i], sum_of_squares.RRA[i], x.RRA[i]);
      addTo(sum.RRY[i], sum_of_squares.RRY[i], x.RRY[i]);
      addTo(sum.MJ[i], sum_of_squares.MJ[i], x.MJ[i]);
      addTo(sum.NSAMP[i], sum_of_squares.NSAMP[i], x.NSAMP[i]);
    }
  }
  static void addTo(double& s, double& s2, double x) {
    s += x;
    s2 += x * x;
  }
};

// The mean of `reps` values lies within `errors` Monte Carlo standard errors
// of `expected` (exactly on it where every replicate drew the same value).
inline ::testing::AssertionResult withinErrors(double errors, double sum, double sum_of_squares,
                                               double reps, double expected) {
  const double mean = sum / reps;
  const double variance = std::max(sum_of_squares / reps - mean * mean, 0.0) * reps / (reps - 1);
  const double error = std::sqrt(variance / reps);
  const double slack = 1e-9 * std::max(1.0, std::fabs(expected));
  if (std::fabs(mean - expected) <= errors * error + slack) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "mean " << mean << " expected " << expected << " ("
                                       << (mean - expected) / error << " errors)";
}

// The means of `reps` replicates' data are `expected`, cell by cell, within
// 5 Monte Carlo standard errors; the adults sampled PS * N of expected data.
inline void expectMeansAre(const DataSums& sums, double reps, const BlockData& e,
                           std::int32_t NPER) {
  const BlockData& s = sums.sum;
  const BlockData& s2 = sums.sum_of_squares;
  for (std::int32_t i = 1; i <= NPER; ++i) {
    for (std::int32_t j = i + 1; j <= NPER; ++j) {
      EXPECT_TRUE(withinErrors(5, s.MA[i][j], s2.MA[i][j], reps, e.MA[i][j])) << i << "," << j;
      EXPECT_TRUE(withinErrors(5, s.MY[i][j], s2.MY[i][j], reps, e.MY[i][j])) << i << "," << j;
    }
    EXPECT_TRUE(withinErrors(5, s.RA[i], s2.RA[i], reps, e.RA[i])) << "RA " << i;
    EXPECT_TRUE(withinErrors(5, s.RY[i], s2.RY[i], reps, e.RY[i])) << "RY " << i;
    EXPECT_TRUE(withinErrors(5, s.RRA[i], s2.RRA[i], reps, e.RRA[i])) << "RRA " << i;
    EXPECT_TRUE(withinErrors(5, s.RRY[i], s2.RRY[i], reps, e.RRY[i])) << "RRY " << i;
    EXPECT_TRUE(withinErrors(5, s.MJ[i], s2.MJ[i], reps, e.MJ[i])) << "MJ " << i;
    EXPECT_TRUE(withinErrors(5, s.NSAMP[i], s2.NSAMP[i], reps, e.PSAMP[i] * e.NSAMP[i]))
        << "n " << i;
  }
}
