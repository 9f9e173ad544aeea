// Survival and population-size estimates from a block's data.
#pragma once

#include "model/block_data.h"
#include "model/design.h"

// BSURV(I,K): the survivors at period I of the cohort that joins between
// periods K and K+1. Kept cohort by cohort, so that the periods of one
// cohort lie side by side (the covariances run along them).
class CohortArray {
 public:
  double& operator()(std::int32_t I, std::int32_t K) { return by_cohort_[K][I]; }
  double operator()(std::int32_t I, std::int32_t K) const { return by_cohort_[K][I]; }

 private:
  PeriodArray by_cohort_{};
};

// Z, EXPM, NHAT and NSURV for periods 1..NPM1, ADFRAC for 2..NPM1, PHI for
// intervals 1..NPM2, phiy for those intervals J with young releases RY(J) > 0
// (other entries are not assigned), BSURV for 1 <= K < I <= NPM1, and the
// sums of PHI (their product for the geometric mean), of the phiy assigned
// and of NHAT(2..NPM1).
struct Estimates {
  PeriodVector Z{}, ADFRAC{}, EXPM{}, NHAT{}, PHI{}, phiy{}, NSURV{};
  CohortArray BSURV;
  double SUMPHI = 0, SUMFY = 0, SUMN = 0;
};

void computeEstimates(const Design& design, const BlockData& data, Estimates& est);
