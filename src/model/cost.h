// The expected cost of a study: its periods, the animals it marks, the
// sightings of marked animals and the capture effort, from a block's
// expected data and the rates that a field team budgets.
#pragma once

#include <cstdint>
#include <optional>

#include "model/block.h"
#include "model/design.h"

// A pilot study reached the capture probability P0 with the capture effort
// E0, 0 < P0 < 1 and E0 > 0. Capture follows P = 1 - exp(-k E), k = -ln(1 -
// P0) / E0.
struct Pilot {
  double P0 = 0;
  double E0 = 0;
};

// What each item costs; 0 where it costs nothing.
struct CostRates {
  double fixed = 0;            // the study
  double capture_period = 0;   // each capture period
  double resight_period = 0;   // each resighting-only period
  double mark = 0;             // each animal newly marked, adult or young
  double sighting = 0;         // each sighting of a marked animal
  double effort = 0;           // each unit of capture effort in a capture period
  std::optional<Pilot> pilot;  // what turns a capture probability into effort
};

// What a study is expected to count over the periods still to run, nper1 +
// 1 .. NPER (every period without previously collected data): those
// periods' data are functions of the block's P, the collected ones are not.
struct CostCounts {
  std::int32_t capture_periods = 0;     // Design::isCapturePeriod
  std::int32_t resighting_periods = 0;  // the others
  double marked_adults = 0;             // the sum of RA(t) - MJ(t): released less seen marked
  double marked_young = 0;              // the sum of RY(t)
  double sightings = 0;                 // the sum of MJ(t): recaptures and resightings
  // The effort of one capture period to reach the block's P, by the pilot;
  // infinite at P = 1, NaN without a pilot.
  double effort = 0;
};

// The effort that reaches the capture probability P, -ln(1 - P) / k,
// computed as E0 * (ln(1 - P) / ln(1 - P0)) so that P0 gives E0 back
// exactly, each logarithm as log1p(-x) so that a pilot's P0 too small to
// change 1 - P0 keeps its k: 0 at P = 0, infinite at P = 1, NaN outside
// 0..1.
double captureEffort(const Pilot& pilot, double P);

// The counts of `block`, whose expected data runBlock filled in full (it
// returned true).
CostCounts costCounts(const Design& design, const Block& block, const std::optional<Pilot>& pilot);

// fixed + capture_period * C + resight_period * R + mark * (adults + young)
// + sighting * S + effort * E * C, added from left to right, each product
// as written (effort * E first, then times C). A product with a factor 0 is
// 0, even where another factor is infinite or NaN: an item that costs
// nothing adds nothing (P = 1, or no pilot, at an effort rate of 0), and no
// capture period needs no effort.
double expectedCost(const CostRates& rates, const CostCounts& counts);

// The expected cost of `block` (runBlock returned true) at `rates`.
double blockCost(const Design& design, const Block& block, const CostRates& rates);
