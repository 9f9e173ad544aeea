// The chart of --compare: the cost of each design that meets the targets
// against N, and against the mean CV it reaches (the frontier of cost and
// precision), a line per design, the cheapest at each N ringed; plain SVG
// 1.1.
#pragma once

#include <string>
#include <vector>

struct CompareLine {
  std::string label;            // the legend's, as "2: NBET=2, NPER=8"
  std::vector<double> cost;     // at each N; NaN where the design does not meet the targets
  std::vector<double> mean_cv;  // at each N; NaN where there is none
  std::vector<bool> cheapest;   // at each N
};

struct CompareChartData {
  std::string subtitle;  // the targets, in one line
  std::vector<float> N;
  std::vector<CompareLine> lines;  // in the order of the designs
  bool cvs_named = false;          // without, the frontier has no CVs to show and says so
};

// Cost on a linear scale, the mean CV on a logarithmic one. A value that
// its scale cannot hold (a cost that is not finite, a mean CV not within
// 1e-100..1e100) leaves a gap in its line. Each ring of a cheapest design
// is a circle of class "cheapest" with its N and design number (from 1) in
// data-n and data-design.
std::string renderCompareChart(const CompareChartData& chart);
