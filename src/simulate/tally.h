// The tally of one cell of the simulation check: its replicates with a
// finite estimate, how many of them cover the truth with their own 95 %
// interval, and the sums of the powers 1 to 4 of their errors (estimate
// less truth), from which come the moments.
#pragma once

#include <algorithm>
#include <cmath>

// The 97.5 % point of the normal distribution.
inline constexpr double kNormal975 = 1.959963984540054;

struct CellTally {
  double finite = 0, covered = 0;
  double sum_of_errors = 0, sum_of_squares = 0, sum_of_cubes = 0, sum_of_fourth_powers = 0;

  // A replicate whose finite estimate lies `error` from the truth, with its
  // standard error `standard_error`.
  void add(double error, double standard_error) {
    const double square = error * error;
    finite = finite + 1;
    if (std::fabs(error) <= kNormal975 * standard_error) covered = covered + 1;
    sum_of_errors = sum_of_errors + error;
    sum_of_squares = sum_of_squares + square;
    sum_of_cubes = sum_of_cubes + square * error;
    sum_of_fourth_powers = sum_of_fourth_powers + square * square;
  }

  CellTally& operator+=(const CellTally& other) {
    finite = finite + other.finite;
    covered = covered + other.covered;
    sum_of_errors = sum_of_errors + other.sum_of_errors;
    sum_of_squares = sum_of_squares + other.sum_of_squares;
    sum_of_cubes = sum_of_cubes + other.sum_of_cubes;
    sum_of_fourth_powers = sum_of_fourth_powers + other.sum_of_fourth_powers;
    return *this;
  }

  // Of one finite estimate or more: the mean error, the mean squared error
  // and the share whose interval covers the truth.
  double meanError() const { return sum_of_errors / finite; }
  double meanSquaredError() const { return sum_of_squares / finite; }
  double coverage() const { return covered / finite; }

  // Of two finite estimates or more: their variance (over n - 1) and its
  // standard error.
  double variance() const { return std::max(secondMoment(), 0.0) * finite / (finite - 1); }
  double varianceError() const {
    const double m2 = secondMoment();
    return std::sqrt(std::max(fourthMoment() - m2 * m2 * (finite - 3) / (finite - 1), 0.0) /
                     finite);
  }

 private:
  // The central moments, from the sums of the powers of the errors.
  double secondMoment() const {
    const double mean = meanError();
    return sum_of_squares / finite - mean * mean;
  }
  double fourthMoment() const {
    const double mean = meanError();
    return sum_of_fourth_powers / finite - 4 * mean * (sum_of_cubes / finite) +
           6 * mean * mean * (sum_of_squares / finite) - 3 * mean * mean * mean * mean;
  }
};
