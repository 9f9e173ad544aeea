// The chart: the mean CVs against the capture probability, one panel per
// estimate and one line per population size, as plain SVG 1.1.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/estimate_names.h"
#include "plan/targets.h"

struct ChartLine {
  float N = 0;
  std::vector<PerEstimand<double>> cv;  // for each P of the chart
  // The simulated mean CVs, for each P of the chart; empty, or NaN at a P,
  // where none was simulated.
  std::vector<PerEstimand<double>> simulated;
};

struct ChartData {
  std::string subtitle;            // the design, in one line
  std::vector<Estimand> panels;    // left to right
  std::vector<float> P;            // the capture probabilities, in grid order
  std::vector<ChartLine> lines;    // in grid order of N
  std::optional<Targets> targets;  // a dashed line in each named panel
  bool adult_product = false;      // MEAN = 1: adult survival's CV is that of the product
};

// The CVs on a logarithmic scale. A CV that is not a positive number within
// 1e-100..1e100, or whose P is not finite, leaves a gap in its line, and a
// note in its panel says how many were not drawn (NaNs, which have no value,
// apart); a target beyond that range is named in a note in place of its
// line. Time and size are bounded by the number of points for any values.
std::string renderChart(const ChartData& chart);
