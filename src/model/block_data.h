// The data of one block: the recapture arrays, releases and totals of a
// study for one population size N and capture probability P, and the adults
// sampled in each period.
#pragma once

#include "model/periods.h"

struct BlockData {
  // MA(i, j), MY(i, j): animals released as adults (as young) in period i
  // and next seen in period j > i. RA, RY: the releases; RRA, RRY: the row
  // totals; MJ: the column totals.
  PeriodArray MA{}, MY{};
  PeriodVector RA{}, RY{}, RRA{}, RRY{}, MJ{};

  // Adults sampled in period t, n(t) = PSAMP(t) * NSAMP(t). The expected
  // data keep PS and N apart (PSAMP = PS, NSAMP = N), so that the estimators
  // take them in the order of their formulas; counted data hold the count in
  // NSAMP and 1 in PSAMP, which changes nothing in a product.
  PeriodVector NSAMP{}, PSAMP{};
};
