// The chart: the mean CVs against the capture probability, one panel per
// estimate and one line per population size, as plain SVG 1.1.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/estimate_names.h"
#include "plan/targets.h"

struct ChartLine {
  float N = 0;
  std::vector<PerEstimand<double>> cv;  // for each P of the chart
};

// A simulated mean CV: the whole-study row of an estimand in the
// simulation check of the block (N, P), and its verdict.
struct SimulatedPoint {
  float N = 0, P = 0;
  Estimand estimand = Estimand::AdultSurvival;
  double cv = 0;
  std::string_view verdict;  // ok, caution, poor, unsure or no_population
};

// An answer to the target question: for N, the P that meets the targets by
// the analytic CVs or in simulation, and the analytic mean CVs there.
struct ChartAnswer {
  float N = 0, P = 0;
  PerEstimand<double> cv{};
  bool simulated = false;
};

struct ChartData {
  std::string subtitle;          // the design, in one line
  std::vector<Estimand> panels;  // left to right
  std::vector<float> P;          // the capture probabilities of the lines, in grid order
  std::vector<ChartLine> lines;  // in grid order of N
  // Drawn, in this order, with the line of their N and at their own P (the
  // axis reaches it); one for each N, P and estimand.
  std::vector<SimulatedPoint> simulated;
  // Drawn on the line of their N, at their own P (the axis reaches it): a
  // triangle for an analytic answer, a square for one in simulation.
  std::vector<ChartAnswer> answers;
  std::optional<Targets> targets;  // a dashed line in each named panel
  bool adult_product = false;      // MEAN = 1: adult survival's CV is that of the product
};

// What a front end found for the chart in runs of its own (the page shares
// a check among its workers): drawn with what the run finds itself.
struct ChartMarks {
  std::vector<SimulatedPoint> simulated;
  struct At {
    float N, P;
  };
  std::vector<At> simulated_answers;  // answers to the targets in simulation
};

// Adds `point` to the chart's simulated points, in place of one at the same
// N, P and estimand.
void addSimulated(ChartData& chart, const SimulatedPoint& point);

// The CVs on a logarithmic scale. A CV that is not a positive number within
// 1e-100..1e100, or whose P is not finite, leaves a gap in its line, and a
// note in its panel says how many were not drawn (NaNs, which have no value,
// apart); a target beyond that range is named in a note in place of its
// line. Time and size are bounded by the number of points for any values.
// Each simulated point is an open diamond of class "simulated", its N, P
// (as the tables write them), estimand (data-estimate, the tables' name)
// and verdict in data-n, data-p, data-estimate and data-verdict.
std::string renderChart(const ChartData& chart);
