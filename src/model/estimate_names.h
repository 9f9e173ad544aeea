// The three estimates whose precision the front ends report, chart, solve
// for and check by simulation, and their names.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string_view>

#include "model/precision.h"

enum class Estimate : std::size_t { AdultSurvival, YoungSurvival, PopulationSize };

inline constexpr std::array<Estimate, 3> kEstimates = {
    Estimate::AdultSurvival, Estimate::YoungSurvival, Estimate::PopulationSize};

// One value for each estimate, indexed by index(e).
template <class T>
using PerEstimate = std::array<T, kEstimates.size()>;

inline constexpr std::size_t index(Estimate e) { return static_cast<std::size_t>(e); }

// How each estimate is called in the tables, in a target list and on the chart.
struct EstimateNames {
  std::string_view table;   // adult_survival
  std::string_view target;  // PHI
  std::string_view title;   // Adult survival
};

inline constexpr PerEstimate<EstimateNames> kEstimateNames = {{
    {"adult_survival", "PHI", "Adult survival"},
    {"young_survival", "YOUNG", "Young survival"},
    {"population_size", "N", "Population size"},
}};

inline const EstimateNames& names(Estimate e) { return kEstimateNames[index(e)]; }

// CVPHIM, CVFYM or CVNM of a block. The young mean exists only in the
// two-age model; otherwise it is a NaN.
inline double meanCV(const Precision& prec, Estimate e) {
  switch (e) {
    case Estimate::AdultSurvival:
      return prec.CVPHIM;
    case Estimate::YoungSurvival:
      return prec.CVFYM;
    case Estimate::PopulationSize:
      return prec.CVNM;
  }
  return std::numeric_limits<double>::quiet_NaN();
}
