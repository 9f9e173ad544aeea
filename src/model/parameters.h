// The fifteen values of the parameter line.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

struct ParameterSet {
  std::int32_t NPER = 0;
  std::int32_t NBET = 0;
  double FI = 0, PS = 0, PRPNY = 0, FY = 0, PRPPC = 0;
  float N1 = 0, N2 = 0, NINC = 0;
  double P1 = 0, P2 = 0, PINC = 0;
  std::int32_t MEAN = 0;
  std::int32_t PRT = 1;
};

// The fields in the order of the line, for every front end that reads or
// writes them by name. Only PRT has a start value and may be left without
// one. N1..PINC only describe the grids: a front end that takes its own
// population sizes and capture probabilities leaves them out.
struct ParameterField {
  std::string_view name;
  std::variant<std::int32_t ParameterSet::*, float ParameterSet::*, double ParameterSet::*> member;
  bool optional = false;
  bool grid = false;
};

inline constexpr ParameterField kParameterFields[] = {
    {"NPER", &ParameterSet::NPER},
    {"NBET", &ParameterSet::NBET},
    {"FI", &ParameterSet::FI},
    {"PS", &ParameterSet::PS},
    {"PRPNY", &ParameterSet::PRPNY},
    {"FY", &ParameterSet::FY},
    {"PRPPC", &ParameterSet::PRPPC},
    {"N1", &ParameterSet::N1, false, true},
    {"N2", &ParameterSet::N2, false, true},
    {"NINC", &ParameterSet::NINC, false, true},
    {"P1", &ParameterSet::P1, false, true},
    {"P2", &ParameterSet::P2, false, true},
    {"PINC", &ParameterSet::PINC, false, true},
    {"MEAN", &ParameterSet::MEAN},
    {"PRT", &ParameterSet::PRT, true},
};
