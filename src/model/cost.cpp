/*
 * Prices a block: costCounts tallies periods, marked animals and sightings after the previously
 * collected data, with capture effort scaled from a pilot, and expectedCost weights them by the
 * rates.
 */
#include "model/cost.h"

#include <cmath>
#include <limits>

namespace {

// rate * count, 0 where either is 0.
double product(double rate, double count) { return rate == 0 || count == 0 ? 0 : rate * count; }

}  // namespace

double captureEffort(const Pilot& pilot, double P) {
  // The effort follows -ln(1-P); for E0 = 10 and P0 = 0.5, P = 0.75 gives 10 * ln(0.25)/ln(0.5) =
  // 20.
  return pilot.E0 * (std::log1p(-P) / std::log1p(-pilot.P0));
}

CostCounts costCounts(const Design& design, const Block& block, const std::optional<Pilot>& pilot) {
  const BlockData& data = block.data;
  CostCounts counts;
  for (std::int32_t t = design.nper1() + 1; t <= design.par.NPER; ++t) {
    if (design.isCapturePeriod(t)) {
      ++counts.capture_periods;
    } else {
      ++counts.resighting_periods;
    }
    // Adults newly marked in period t are its adult releases less its recaptures, RA(t) - MJ(t).
    counts.marked_adults = counts.marked_adults + (data.RA[t] - data.MJ[t]);
    counts.marked_young = counts.marked_young + data.RY[t];
    counts.sightings = counts.sightings + data.MJ[t];
  }
  // Without a pilot the effort is NaN; product turns it into 0 when the effort rate is 0, so the
  // cost stays finite.
  counts.effort = pilot ? captureEffort(*pilot, static_cast<double>(block.P))
                        : std::numeric_limits<double>::quiet_NaN();
  return counts;
}

double expectedCost(const CostRates& rates, const CostCounts& counts) {
  const double C = counts.capture_periods;
  const double R = counts.resighting_periods;
  return rates.fixed + product(rates.capture_period, C) + product(rates.resight_period, R) +
         product(rates.mark, counts.marked_adults + counts.marked_young) +
         product(rates.sighting, counts.sightings) +
         product(product(rates.effort, counts.effort), C);
}

double blockCost(const Design& design, const Block& block, const CostRates& rates) {
  return expectedCost(rates, costCounts(design, block, rates.pilot));
}
