// Values as the plan's tables write them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/design.h"
#include "model/estimate_names.h"

// Room for the text of any value.
using CsvRoom = std::array<char, 32>;

// The shortest text that reads back to the same value, or NA when the value
// is a NaN or an infinity. The text lives in `room`.
std::string_view csvText(CsvRoom& room, double value);
std::string_view csvText(CsvRoom& room, float value);
std::string_view csvText(CsvRoom& room, int value);

// The period column of an estimate's row: the interval or period, or for
// the row of the whole study (period 0) "mean", which for adult survival
// with MEAN = 1 is "product": the CV of the product of the interval
// survivals, as the model computes it.
std::string_view periodText(CsvRoom& room, const Design& design, Estimand e, std::int32_t period);
