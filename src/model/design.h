// A design: the parameter line and any previously collected data, checked
// once against what the model can hold, with the run values derived from
// them. Immutable once made, so that any number of blocks, on any number of
// threads, can run from one design.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/parameters.h"
#include "model/periods.h"

// The first nper1 periods of a study: MA(i, j) and MY(i, j) for
// i < j <= nper1, RA and RY for 1..nper1. Entries outside stay zero.
struct CollectedData {
  std::int32_t nper1 = 0;
  PeriodArray MA{}, MY{};
  PeriodVector RA{}, RY{};
};

// What keeps the model from holding the line's NPER (more periods than
// kMaxPeriods), in words naming the item; empty when it can.
std::string periodsProblem(std::int32_t NPER);

// The same for a number of previously collected periods outside 0..kMaxPeriods.
std::string collectedPeriodsProblem(std::int32_t nper1);

class Design {
 public:
  // The design of `par` and `collected`; null, with the reason in `problem`,
  // when either problem above applies. A NPER below 1 leaves no period to
  // estimate: its blocks compute nothing, as the report prints them.
  static std::unique_ptr<const Design> make(const ParameterSet& par, const CollectedData& collected,
                                            std::string& problem);

  const ParameterSet par;         // as the line gave it
  const CollectedData collected;  // previously collected data, nper1 = 0 for none

  // Run values.
  const bool IGEO;          // geometric mean survival (MEAN = 1)
  const bool ALLCAP;        // all sampling by capture (the line's NBET was 0 or less)
  const std::int32_t NBET;  // spacing of the capture periods: the line's, or 1 under ALLCAP
  // NPER - 1, the last period with a population estimate (periods 2..NPM1),
  // and NPER - 2, the number of survival intervals (1..NPM2). An NPER below
  // -36 counts as -36 here, so that NPER - 2 cannot overflow; below 1 either
  // way, they leave every loop over periods or intervals empty.
  const std::int32_t NPM1, NPM2;
  // Average capture probability of the previously collected data: a NaN for
  // one period (no earlier release), 0 without data.
  const double AVGP;

  std::int32_t nper1() const { return collected.nper1; }
  // Period t >= 1, counted from period 1 of the study (collected periods
  // included), is a capture period: 1, 1 + NBET, 1 + 2 NBET, ...; under
  // ALLCAP every period.
  bool isCapturePeriod(std::int32_t t) const { return NBET == 1 || t % NBET == 1; }
  bool twoAge() const { return par.PRPNY > 0; }  // false for a NaN

 private:
  Design(const ParameterSet& line, const CollectedData& data);
};
