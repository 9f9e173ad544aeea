// Standard errors and coefficients of variation of a block's estimates.
#pragma once

#include "model/block_data.h"
#include "model/design.h"
#include "model/estimates.h"

// sephi and CVPHI for intervals 1..NPM2; sefy and cvfy for those with young
// releases RY(J) > 0 (other entries are not assigned); sen and CVN for
// periods 2..NPM1. sen(I) is the standard error of NHAT(I), or its variance
// where that is not positive (CVN then divides the variance). The sums of
// the variances, the means and their standard errors and CVs; the young
// means are NaNs in the one-age model.
//
// The covariances from which they come, for tests of trends: of the adult
// survivals, relative to the product of the two (var(PHI(J)) / PHI(J)^2 in
// phi_var_rel(J), J = 1..NPM2; cov(PHI(J), PHI(J+1)) / (PHI(J) PHI(J+1)) in
// phi_cov_rel(J), J = 1..NPM2-1); of the population sizes, var(NHAT(I)) in
// n_cov(I, I) and cov(NHAT(J), NHAT(K)) in n_cov(J, K), 2 <= J < K <= NPM1
// (nCov reads either way). Other entries are not assigned.
struct Precision {
  PeriodVector sephi{}, sen{}, CVPHI{}, CVN{}, sefy{}, cvfy{};
  PeriodVector phi_var_rel{}, phi_cov_rel{};
  PeriodArray n_cov{};
  double nCov(std::int32_t J, std::int32_t K) const { return J <= K ? n_cov[J][K] : n_cov[K][J]; }
  double NFY = 0, SVPHI = 0, SVFY = 0, SVN = 0;
  double PHIBAR = 0, FYBAR = 0, NBAR = 0;
  double SEPHIM = 0, SEFYM = 0, SENM = 0;
  double CVPHIM = 0, CVFYM = 0, CVNM = 0;
};

void assessPrecision(const Design& design, const BlockData& data, const Estimates& est,
                     Precision& prec);
