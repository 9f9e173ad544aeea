// The values of a design that the model can compute with but that mean
// nothing: a rate above 1, a population of no animals.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "model/design.h"

// Which value of a design lies outside its meaning.
enum class DesignValue { FI, PS, PRPNY, FY, YoungCapture /* PRPPC * P */, N, P };

struct MeaningProblem {
  DesignValue value;  // which
  // The value as the model holds it (N and P: the single-precision grid value widened).
  double given;
  float N, P;  // the grid values where it arises (NaN where it does not depend on them)
  // Where the parameter line makes the value, for grids built from it
  // (buildGrids): the item, 1..15, and the item's value. The first N comes
  // from N1, a later one from NINC; the first P from P1, a later one above 1
  // from P2 where P2 lies above 1, and any other later one from PINC.
  int item;
  double item_value;
};

// The first value of `design` at the population sizes `N` and capture
// probabilities `P` that lies outside its meaning; nothing when every value
// means something. Rates and probabilities (FI; PS unless ALLCAP; in the
// two-age model FY and PRPPC * P of every P) lie in 0..1; every N is a
// positive finite number of animals; PRPNY is a finite 0 or more; every P
// lies in 0..1. A NaN lies outside every meaning. The values are taken in
// the order of the line (FI, PS, PRPNY, FY, every N, every P), then PRPPC *
// P of every P.
std::optional<MeaningProblem> meaningProblem(const Design& design, std::span<const float> N,
                                             std::span<const float> P);

// The problem in the words of the parameter line, for belrovin-plan and the page.
std::string describeOnLine(const MeaningProblem& problem);
