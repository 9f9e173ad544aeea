// The rates of --cost, a KEY=VALUE list.
#pragma once

#include <string_view>
#include <variant>

#include "input/stop.h"
#include "model/cost.h"

// "fixed=5000,capture_period=2000,resight_period=800,mark=12,sighting=1.5,
// effort=40,pilot=0.3@10": any of the keys in any order, each once; every
// cost a finite number of 0 or more with an optional leading '+', pilot=P0@E0
// a capture probability 0 < P0 < 1 and an effort E0 > 0. effort= needs pilot=
// and pilot= needs effort=. A bad list is a usage error without an item.
std::variant<CostRates, Stop> parseCostRates(std::string_view text);
