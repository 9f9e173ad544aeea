// The estimands, the three quantities whose estimates' precision the front
// ends report, chart, solve for and check by simulation, and their names.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string_view>

#include "model/precision.h"

enum class Estimand : std::size_t { AdultSurvival, YoungSurvival, PopulationSize };

inline constexpr std::array<Estimand, 3> kEstimands = {
    Estimand::AdultSurvival, Estimand::YoungSurvival, Estimand::PopulationSize};

// One value for each estimand, indexed by indexOf(e).
template <class T>
using PerEstimand = std::array<T, kEstimands.size()>;

inline constexpr std::size_t indexOf(Estimand e) { return static_cast<std::size_t>(e); }

// How each estimand is called in the tables, in a target list and on the chart.
struct EstimandNames {
  std::string_view table;   // adult_survival
  std::string_view target;  // PHI
  std::string_view title;   // Adult survival
};

inline constexpr PerEstimand<EstimandNames> kEstimandNames = {{
    {"adult_survival", "PHI", "Adult survival"},
    {"young_survival", "YOUNG", "Young survival"},
    {"population_size", "N", "Population size"},
}};

inline const EstimandNames& namesOf(Estimand e) { return kEstimandNames[indexOf(e)]; }

// CVPHIM, CVFYM or CVNM of a block. The young mean exists only in the
// two-age model; otherwise it is a NaN.
inline double meanCV(const Precision& prec, Estimand e) {
  switch (e) {
    case Estimand::AdultSurvival:
      return prec.CVPHIM;
    case Estimand::YoungSurvival:
      return prec.CVFYM;
    case Estimand::PopulationSize:
      return prec.CVNM;
  }
  return std::numeric_limits<double>::quiet_NaN();
}
