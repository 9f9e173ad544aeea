#include "model/precision.h"

#include <algorithm>
#include <cmath>
#include <limits>

void assessPrecision(const Design& design, const BlockData& data, const Estimates& est,
                     Precision& prec) {
  const std::int32_t NPM1 = design.NPM1;
  const std::int32_t NPM2 = design.NPM2;
  const PeriodVector &RA = data.RA, &RY = data.RY, &RRA = data.RRA, &RRY = data.RRY, &MJ = data.MJ,
                     &NSAMP = data.NSAMP, &PSAMP = data.PSAMP;
  const PeriodVector &Z = est.Z, &ADFRAC = est.ADFRAC, &EXPM = est.EXPM, &NHAT = est.NHAT,
                     &PHI = est.PHI, &phiy = est.phiy, &NSURV = est.NSURV;
  const CohortArray& BSURV = est.BSURV;
  const double SUMPHI = est.SUMPHI, SUMFY = est.SUMFY, SUMN = est.SUMN;
  PeriodVector &sephi = prec.sephi, &sen = prec.sen, &CVPHI = prec.CVPHI, &CVN = prec.CVN,
               &sefy = prec.sefy, &cvfy = prec.cvfy;
  double &NFY = prec.NFY, &SVPHI = prec.SVPHI, &SVFY = prec.SVFY, &SVN = prec.SVN;
  double &PHIBAR = prec.PHIBAR, &FYBAR = prec.FYBAR, &NBAR = prec.NBAR;
  double &SEPHIM = prec.SEPHIM, &SEFYM = prec.SEFYM, &SENM = prec.SENM;
  double &CVPHIM = prec.CVPHIM, &CVFYM = prec.CVFYM, &CVNM = prec.CVNM;

  NFY = 0;
  SVPHI = 0;
  SVFY = 0;
  SVN = 0;
  // Survival of each interval J and population size at J+1.
  for (std::int32_t J = 1; J <= NPM2; ++J) {
    const double DA = EXPM[J] - MJ[J];
    const double DB = EXPM[J + 1] - MJ[J + 1];
    const double QA = 1 / RRA[J] - 1 / RA[J];
    const double QB = 1 / RRA[J + 1] - 1 / RA[J + 1];
    const double TB = ((DB * (RA[J + 1] + DB)) / EXPM[J + 1]) / EXPM[J + 1] * QB;

    const double VREL = (1 - ADFRAC[J + 1]) / (Z[J] + RRA[J]) +
                        (DA / (RA[J] + DA) * QA + TB + (1 - PHI[J] / ADFRAC[J + 1]) / EXPM[J + 1]);
    SVPHI = SVPHI + VREL;
    prec.phi_var_rel[J] = VREL;
    const double V = PHI[J] * VREL * PHI[J];
    sephi[J] = std::sqrt(V);

    if (RY[J] > 0) {
      NFY = NFY + 1;
      const double VYREL =
          ADFRAC[J + 1] / RRY[J] + ((1 - phiy[J] / (1 - ADFRAC[J + 1])) / EXPM[J + 1] + TB);
      const double VY = phiy[J] * VYREL * phiy[J];
      sefy[J] = std::sqrt(VY);
      SVFY = SVFY + VY;
      cvfy[J] = sefy[J] / phiy[J];
    }
    CVPHI[J] = sephi[J] / PHI[J];

    if (J < NPM2) {
      const double COVREL = -(QB * DB / EXPM[J + 1]);  // PHI(J) with PHI(J+1)
      SVPHI = COVREL + COVREL + SVPHI;
      prec.phi_cov_rel[J] = COVREL;
    }

    double SQS = NSURV[J + 1] * NSURV[J + 1] / NSURV[1] + BSURV(J + 1, J);
    for (std::int32_t K = 1; K <= J - 1; ++K) {
      if (BSURV(K + 1, K) != 0) SQS = BSURV(J + 1, K) * BSURV(J + 1, K) / BSURV(K + 1, K) + SQS;
    }
    const double n = PSAMP[J + 1] * NSAMP[J + 1];  // adults sampled: PS * N
    const double VN = ((1 - MJ[J + 1] / n) / MJ[J + 1] + (RA[J + 1] + DB) / EXPM[J + 1] * QB) *
                          (NHAT[J + 1] * (NHAT[J + 1] - n)) +
                      NHAT[J + 1] - SQS;
    sen[J + 1] = VN;  // kept as the variance unless positive
    if (VN > 0) sen[J + 1] = std::sqrt(VN);
    SVN = SVN + VN;
    prec.n_cov[J + 1][J + 1] = VN;
    CVN[J + 1] = sen[J + 1] / NHAT[J + 1];
  }

  // Covariances of the population sizes at J and K. Each COVN(K) takes its
  // terms in increasing L, as a loop over K outside would; running the K
  // inside lets the sums for different K proceed side by side, along the
  // periods of cohort L, and taking the cohorts two at a time halves the
  // passes over COVN.
  PeriodVector COVN;
  for (std::int32_t J = 2; J <= NPM2; ++J) {
    for (std::int32_t K = J + 1; K <= NPM1; ++K) COVN[K] = (1 - NSURV[J] / NSURV[1]) * NSURV[K];
    std::int32_t waiting = 0;  // a cohort that counts, not yet added
    double waiting_died = 0;
    for (std::int32_t L = 1; L <= J - 2; ++L) {
      if (!(BSURV(L + 1, L) > 0)) continue;
      const double died = 1 - BSURV(J, L) / BSURV(L + 1, L);
      if (waiting == 0) {
        waiting = L;
        waiting_died = died;
        continue;
      }
      for (std::int32_t K = J + 1; K <= NPM1; ++K) {
        COVN[K] = died * BSURV(K, L) + (waiting_died * BSURV(K, waiting) + COVN[K]);
      }
      waiting = 0;
    }
    if (waiting != 0) {
      for (std::int32_t K = J + 1; K <= NPM1; ++K) {
        COVN[K] = waiting_died * BSURV(K, waiting) + COVN[K];
      }
    }
    for (std::int32_t K = J + 1; K <= NPM1; ++K) SVN = COVN[K] + COVN[K] + SVN;
    std::copy(&COVN[J + 1], &COVN[NPM1 + 1], &prec.n_cov[J][J + 1]);
  }

  // Means; the geometric mean is the product itself.
  const double R = static_cast<double>(NPM2);
  NBAR = SUMN / R;
  PHIBAR = design.IGEO ? SUMPHI : SUMPHI / R;
  SEPHIM = std::sqrt(SVPHI) * PHIBAR;
  if (!design.IGEO) SEPHIM = SEPHIM / R;
  SENM = std::sqrt(SVN) / R;
  CVPHIM = SEPHIM / PHIBAR;
  CVNM = SENM / NBAR;
  if (design.twoAge()) {
    FYBAR = SUMFY / NFY;
    SEFYM = std::sqrt(SVFY) / NFY;
    CVFYM = SEFYM / FYBAR;
  } else {
    FYBAR = SEFYM = CVFYM = std::numeric_limits<double>::quiet_NaN();
  }
}
