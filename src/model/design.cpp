/*
 * Checks a parameter line and its previously collected data against the period limit, and builds
 * from them an immutable Design whose run values are derived once in the constructor. make is the
 * only way in, since the constructor is private, so every Design has passed both checks.
 */
#include "model/design.h"

#include <algorithm>
#include <limits>

namespace {

// sum of MA(i, nper1) / RA(nper1 - 1) / FI, the adult column total of the
// last collected period over the releases before it.
double averageCaptureProbability(const CollectedData& c, double FI) {
  if (c.nper1 == 0) return 0;
  // One collected period has no earlier release to divide by. Example: nper1 = 3 gives (MA(1,3) +
  // MA(2,3)) / RA(2) / FI.
  if (c.nper1 < 2) return std::numeric_limits<double>::quiet_NaN();
  double sum = 0;
  for (std::int32_t i = 1; i <= c.nper1 - 1; ++i) sum = sum + c.MA[i][c.nper1];
  return sum / c.RA[c.nper1 - 1] / FI;
}

}  // namespace

std::string periodsProblem(std::int32_t NPER) {
  if (NPER <= kMaxPeriods) return {};
  return "NPER = " + std::to_string(NPER) + " is above the limit of " +
         std::to_string(kMaxPeriods) + " sampling periods";
}

std::string collectedPeriodsProblem(std::int32_t nper1) {
  if (nper1 >= 0 && nper1 <= kMaxPeriods) return {};
  return std::to_string(nper1) + " periods of previously collected data: the limit is 0 to " +
         std::to_string(kMaxPeriods);
}

std::unique_ptr<const Design> Design::make(const ParameterSet& par, const CollectedData& collected,
                                           std::string& problem) {
  // NPER is checked first; when both fail, only its problem is reported.
  problem = periodsProblem(par.NPER);
  if (problem.empty()) problem = collectedPeriodsProblem(collected.nper1);
  if (!problem.empty()) return nullptr;
  return std::unique_ptr<const Design>(new Design(par, collected));
}

Design::Design(const ParameterSet& line, const CollectedData& data)
    : par(line),
      collected(data),
      IGEO(line.MEAN == 1),
      ALLCAP(line.NBET <= 0),
      NBET(ALLCAP ? 1 : line.NBET),
      NPM1(std::max(line.NPER, -kMaxPeriods) - 1),
      NPM2(std::max(line.NPER, -kMaxPeriods) - 2),
      AVGP(averageCaptureProbability(data, line.FI)) {}
