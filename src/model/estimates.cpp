#include "model/estimates.h"

void computeEstimates(const Design& design, const BlockData& data, Estimates& est) {
  const std::int32_t NPM1 = design.NPM1;
  const std::int32_t NPM2 = design.NPM2;
  const PeriodVector &RA = data.RA, &RY = data.RY, &RRA = data.RRA, &RRY = data.RRY, &MJ = data.MJ,
                     &NSAMP = data.NSAMP, &PSAMP = data.PSAMP;
  PeriodVector &Z = est.Z, &ADFRAC = est.ADFRAC, &EXPM = est.EXPM, &NHAT = est.NHAT, &PHI = est.PHI,
               &phiy = est.phiy, &NSURV = est.NSURV;
  CohortArray& BSURV = est.BSURV;
  double &SUMPHI = est.SUMPHI, &SUMFY = est.SUMFY, &SUMN = est.SUMN;

  SUMPHI = design.IGEO ? 1 : 0;
  SUMFY = 0;
  SUMN = 0;
  Z[1] = 0;
  EXPM[1] = 0;
  for (std::int32_t I = 2; I <= NPM1; ++I) {
    Z[I] = Z[I - 1] + RRA[I - 1] + RRY[I - 1] - MJ[I];
    ADFRAC[I] = (RRA[I - 1] + Z[I - 1]) / (MJ[I] + Z[I]);
    EXPM[I] = MJ[I] * ((RA[I] * Z[I] / MJ[I]) / RRA[I] + 1);
    const double T = RRA[I] * MJ[I] + RA[I] * Z[I];  // RRA(I) * EXPM(I)
    PHI[I - 1] = RRA[I - 1] * T / (RA[I - 1] * RRA[I] * (MJ[I] + Z[I]));
    if (RY[I - 1] > 0) {
      phiy[I - 1] = RRY[I - 1] * T / (RY[I - 1] * RRA[I] * (MJ[I] + Z[I]));
      SUMFY = SUMFY + phiy[I - 1];
    }
    // N * EXPM(I) * PS / MJ(I) with the adults sampled as N and PS.
    NHAT[I] = NSAMP[I] * EXPM[I] * PSAMP[I] / MJ[I];
    SUMN = SUMN + NHAT[I];
    if (design.IGEO) {
      SUMPHI = SUMPHI * PHI[I - 1];
    } else {
      SUMPHI = SUMPHI + PHI[I - 1];
    }
  }
  if (NPM1 < 2) return;  // no period estimated: no cohorts either
  NHAT[1] = NHAT[2];

  // Cohorts: the first population, and the one joining between J and J+1.
  NSURV[1] = NHAT[1];
  for (std::int32_t J = 1; J <= NPM2; ++J) {
    BSURV(J + 1, J) = NHAT[J + 1] * ADFRAC[J + 1] - NHAT[J] * PHI[J];
    NSURV[J + 1] = NSURV[J] * PHI[J];
  }
  // Survivors of each older cohort K at period I, cohort by cohort.
  for (std::int32_t K = 1; K <= NPM1 - 2; ++K) {
    for (std::int32_t I = K + 2; I <= NPM1; ++I) BSURV(I, K) = BSURV(I - 1, K) * PHI[I - 1];
  }
}
