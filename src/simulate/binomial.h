// Binomial draws by one published exact method in every build: inversion
// for small means, and the transformed rejection with decomposition of
// Hörmann (1993) for the rest. Standard libraries implement
// std::binomial_distribution each their own way; this gives the same draws
// everywhere from the same uniform numbers.
#pragma once

#include <array>
#include <cstdint>

#include "simulate/random.h"

// Draws from Binomial(n, p) for one p and any n, with what depends on p
// alone worked out once.
class Binomial {
 public:
  Binomial() = default;  // p = 0
  // For 0 <= p <= 1; p below 0 (or not a number) is taken as 0, above 1 as 1.
  explicit Binomial(double p);

  // A draw for n >= 0; 0 for n below 0.
  std::int64_t draw(Random& random, std::int64_t n) const;

 private:
  // q^n: for n below 256 the product of two powers from the tables.
  double qPower(std::int64_t n) const;

  bool flip_ = false;                                 // drawn for 1 - p and turned back
  double r_ = 0;                                      // the smaller of p and 1 - p
  double q_ = 1;                                      // 1 - r
  double log_q_ = 0;                                  // log(q)
  double s_ = 0;                                      // r / q
  std::array<double, 16> q_powers_{}, q_powers16_{};  // q^k and q^(16 k), k = 0 .. 15
};

// log(f(y) / f(m)) for the probabilities f of Binomial(n, p), by Stirling's
// formula and its corrections: the rejection method's final test, where m
// is the mode and y lies more than 15 from it.
double logRatioToMode(std::int64_t n, double p, std::int64_t m, std::int64_t y);
