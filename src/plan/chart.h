// The chart: the mean CVs against the capture probability, one panel per
// estimate, and the power to detect each trend asked about, one panel per
// trend; one line per population size; as plain SVG 1.1.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/estimate_names.h"
#include "model/trend_power.h"
#include "plan/targets.h"

// What a panel shows: an estimand's mean CVs or a trend's powers.
using ChartPanel = std::variant<Estimand, Trend>;

struct ChartLine {
  float N = 0;
  std::vector<PerEstimand<double>> cv;  // for each P of the chart
  std::vector<PerTrend<double>> power;  // for each P, where a panel shows a trend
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
// the analytic CVs or in simulation, and the analytic mean CVs and powers
// there.
struct ChartAnswer {
  float N = 0, P = 0;
  PerEstimand<double> cv{};
  PerTrend<double> power{};
  bool simulated = false;
};

struct ChartData {
  std::string subtitle;  // the design, in one line
  // Left to right, the estimands in a row and the trends in a row below.
  std::vector<ChartPanel> panels;
  TrendTest power_test;          // whose power the trends' panels show
  std::vector<float> P;          // the capture probabilities of the lines, in grid order
  std::vector<ChartLine> lines;  // in grid order of N
  // Drawn, in this order, with the line of their N and at their own P (the
  // axis reaches it); one for each N, P and estimand.
  std::vector<SimulatedPoint> simulated;
  // Drawn on the line of their N, at their own P (the axis reaches it): a
  // triangle for an analytic answer, a square for one in simulation.
  std::vector<ChartAnswer> answers;
  // A dashed line in each panel of a named estimand, and with a power
  // target in each trend's.
  std::optional<Targets> targets;
  bool adult_product = false;  // MEAN = 1: adult survival's CV is that of the product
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

// The CVs on a logarithmic scale, the powers from 0 to 1. A value beyond
// its scale (a CV not a positive number within 1e-100..1e100, a power not
// within 0..1) or whose P is not finite leaves a gap in its line, and a note
// in its panel says how many were not drawn (NaNs, which have no value,
// apart); a target beyond the scale is named in a note in place of its line.
// A trend's panel is known by data-panel, the tables' name of its power.
// Time and size are bounded by the number of points for any values.
// Each simulated point is an open diamond of class "simulated", its N, P
// (as the tables write them), estimand (data-estimate, the tables' name)
// and verdict in data-n, data-p, data-estimate and data-verdict.
std::string renderChart(const ChartData& chart);
