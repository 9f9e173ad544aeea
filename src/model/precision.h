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
struct Precision {
  PeriodVector sephi{}, sen{}, CVPHI{}, CVN{}, sefy{}, cvfy{};
  double NFY = 0, SVPHI = 0, SVFY = 0, SVN = 0;
  double PHIBAR = 0, FYBAR = 0, NBAR = 0;
  double SEPHIM = 0, SEFYM = 0, SENM = 0;
  double CVPHIM = 0, CVFYM = 0, CVNM = 0;
};

void assessPrecision(const Design& design, const BlockData& data, const Estimates& est,
                     Precision& prec);
