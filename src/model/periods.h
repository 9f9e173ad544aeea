// Periods and the arrays indexed by them. Periods are numbered 1..36; index
// 0 is unused, so that the code reads as the formulas do.
//
// The model's quantities keep the short upper-case names of its formulas
// (NPER, RRA, EXPM, CVPHIM), and its saved arrays and counters their
// lower-case ones (phiy, nper1); every other name follows the project's
// convention.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int kMaxPeriods = 36;

using PeriodVector = std::array<double, kMaxPeriods + 1>;
using PeriodArray = std::array<PeriodVector, kMaxPeriods + 1>;

// Entries first..last of a period vector; none when last < first.
inline std::span<const double> periods(const PeriodVector& v, std::int32_t first,
                                       std::int32_t last) {
  if (last < first) return {};
  return {v.data() + first, static_cast<std::size_t>(last - first + 1)};
}
