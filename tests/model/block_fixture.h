// Designs and blocks for the model's tests, made as the front ends make them.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "model/block.h"
#include "model/design.h"
#include "model/expected_arrays.h"

// The values of a design that the tests vary; N is the page's population size.
struct TestDesign {
  std::int32_t NPER = 10;
  std::int32_t NBET = 1;  // 0 or less: all-capture design
  double FI = 0.8, PS = 0.5, PRPNY = 0.5, FY = 0.5, PRPPC = 1;
  float N = 1000;
  std::int32_t MEAN = 0;
};

// Two-age capture-resighting design, N = 1000, used with P = 0.5.
inline constexpr TestDesign kExample{};

// Two-age design whose capture periods release negative adult numbers at P = 0.9.
inline constexpr TestDesign kNegativeReleases{4, 1, 0.5, 0.2, 1, 0.9, 1, 100};

// Three collected periods: adults 100, 50, 40 and young 20, 10, 8 released.
inline CollectedData threeCollectedPeriods() {
  CollectedData c;
  c.nper1 = 3;
  c.RA[1] = 100;
  c.RA[2] = 50;
  c.RA[3] = 40;
  c.RY[1] = 20;
  c.RY[2] = 10;
  c.RY[3] = 8;
  c.MA[1][2] = 30;
  c.MA[1][3] = 12;
  c.MA[2][3] = 8;
  c.MY[1][2] = 5;
  c.MY[1][3] = 2;
  c.MY[2][3] = 3;
  return c;
}

inline ParameterSet parametersOf(const TestDesign& d) {
  ParameterSet par;
  par.NPER = d.NPER;
  par.NBET = d.NBET;
  par.FI = d.FI;
  par.PS = d.PS;
  par.PRPNY = d.PRPNY;
  par.FY = d.FY;
  par.PRPPC = d.PRPPC;
  par.MEAN = d.MEAN;
  return par;
}

// The design of `par` and `collected`, which the test knows to be valid.
inline std::unique_ptr<const Design> designOf(const ParameterSet& par,
                                              const CollectedData& collected = {}) {
  std::string problem;
  auto design = Design::make(par, collected, problem);
  if (!design) throw std::logic_error(problem);
  return design;
}

inline std::unique_ptr<const Design> designOf(const TestDesign& d,
                                              const CollectedData& collected = {}) {
  return designOf(parametersOf(d), collected);
}
