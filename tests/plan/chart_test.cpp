// The chart file: well-formed XML holding a panel per estimate, a line per
// population size and the target lines.
#include "plan/chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plan_run.h"
#include "xml_checker.h"

namespace {

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string chartPath(const char* name) { return testing::TempDir() + name; }

std::vector<std::string> split(const std::string& text, char at = ',') {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, at);) parts.push_back(part);
  return parts;
}

}  // namespace

TEST(PlanChart, CheckerFindsMalformedDocuments) {
  EXPECT_EQ(XmlChecker("<?xml version=\"1.0\"?>\n<a x=\"1\" y='2'><b/>t &amp; &#60;</a>\n").check(),
            "");
  for (const char* bad :
       {"<a><b></a></b>", "<a>", "<a x=1/>", "<a x=\"1\" x=\"2\"/>", "<a>&nbsp;</a>",
        "<a>x & y</a>", "<a/><b/>", "text<a/>", "<a x=\"<\"/>", "<a x=\"1\"y=\"2\"/>", ""}) {
    EXPECT_NE(XmlChecker(bad).check(), "") << bad;
  }
}

TEST(PlanChart, TwoAgeChartHasThreePanelsALinePerNAndTheTargets) {
  const std::string file = chartPath("two-age.svg");
  const std::string design = "10 2 .8 .2 .5 .5 1 200 800 200 .05 .95 .05 0 0\n";
  const Outcome r = runPlanWith({"--svg", file, "--target", "N=0.10,PHI=0.05,YOUNG=0.15"}, design);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      r.out.rfind("N,P,adults_caught,reached,adult_survival,young_survival,population_size\n", 0),
      0u);
  const std::string svg = readFile(file);
  EXPECT_EQ(XmlChecker(svg).check(), "");
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\""),
            std::string::npos);
  EXPECT_EQ(count(svg, "<g class=\"panel\">"), 3u);
  EXPECT_EQ(count(svg, "class=\"target\""), 3u);
  EXPECT_EQ(count(svg, "<polyline "), 3u * 4u);      // no gaps: one line per N and panel
  EXPECT_EQ(count(svg, "<circle "), 3u * 4u * 19u);  // P = 0.05 .. 0.95
  for (const char* label : {">Adult survival<", ">Young survival<", ">Population size<", ">200<",
                            ">800<", ">target 0.15<", ">capture probability P<"}) {
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  }
  std::remove(file.c_str());
}

TEST(PlanChart, OneAgeChartAloneWritesNoTable) {
  const std::string file = chartPath("one-age.svg");
  const std::string design = "6 0 .75 .5 0 .5 1 250 500 250 .2 .8 .2 1 0\n";
  const Outcome r = runPlanWith({"--svg", file}, design);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const std::string svg = readFile(file);
  EXPECT_EQ(XmlChecker(svg).check(), "");
  EXPECT_EQ(count(svg, "<g class=\"panel\">"), 2u);
  EXPECT_EQ(count(svg, "Young survival"), 0u);
  EXPECT_EQ(count(svg, "class=\"target\""), 0u);
  // With --csv the table comes too, the same as without a chart.
  EXPECT_EQ(runPlanWith({"--svg", file, "--csv"}, design).out, runPlanWith({}, design).out);
  std::remove(file.c_str());
}

TEST(PlanChart, ValuesThatCannotBePlottedLeaveGaps) {
  // Two periods: every mean CV is a NaN, which no log scale holds.
  const std::string file = chartPath("empty.svg");
  const Outcome r = runPlanWith({"--svg", file}, "2 1 .8 .5 .5 .5 1 100 100 100 .3 .5 .1 0 0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = readFile(file);
  EXPECT_EQ(XmlChecker(svg).check(), "");
  EXPECT_EQ(count(svg, "<polyline "), 0u);
  EXPECT_EQ(count(svg, "<circle "), 0u);
  EXPECT_EQ(count(svg, ">no finite CV<"), 3u);
  std::remove(file.c_str());
}

TEST(PlanChart, ModelCheckEndsTheRunWithoutAChart) {
  const std::string file = chartPath("stopped.svg");
  std::remove(file.c_str());
  const std::string design = "6 0 .8 .5 1 .5 1 100 100 100 .3 .9 .1 0 0\n";
  const Outcome r = runPlanWith({"--svg", file}, design);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("belrovin-plan: STOP *** col>rel **: at N = 100, P = 0.5 ", 0), 0u);
  EXPECT_FALSE(std::ifstream(file).is_open());
  // A chart already there stays as it was.
  std::ofstream(file) << "earlier chart";
  EXPECT_EQ(runPlanWith({"--svg", file}, design).status, 1);
  EXPECT_EQ(readFile(file), "earlier chart");
  std::remove(file.c_str());
}

TEST(PlanChart, AnyValueDrawsInBoundedTimeOrIsNotedAsNotDrawn) {
  const std::string file = chartPath("extreme.svg");
  struct Case {
    std::initializer_list<std::string> arguments;
    std::string design;
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      // Targets beyond the scale, up to the largest double.
      {{"--target", "N=1e303"},
       "10 2 .8 .2 .5 .5 1 200 800 200 .05 .95 .05 0 0\n",
       {">target 1e+303 off the scale, not drawn<"}},
      {{"--target", "N=1.7976931348623157e308,PHI=1e-300"},
       "10 2 .8 .2 .5 .5 1 200 800 200 .05 .95 .05 0 0\n",
       {">target 1.7976931348623157e+308 off the scale, not drawn<",
        ">target 1e-300 off the scale, not drawn<"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.design);
    std::remove(file.c_str());
    std::vector<std::string> arguments = {"--svg", file};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    std::string name = "belrovin-plan";
    argv.push_back(name.data());
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::istringstream in(c.design);
    std::ostringstream out, err;
    EXPECT_EQ(runPlan(static_cast<int>(argv.size() - 1), argv.data(), in, out, err), 0)
        << err.str();
    const std::string svg = readFile(file);
    EXPECT_EQ(XmlChecker(svg).check(), "");
    EXPECT_LT(svg.size(), 200'000u);
    for (const std::string& note : c.notes) EXPECT_NE(svg.find(note), std::string::npos) << note;
  }
  std::remove(file.c_str());

  // P that belrovin-plan refuses: beyond 2^53, alone and in a grid, and up
  // to the largest float and past it; CVs at such P are not numbers.
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<float> grid;
  for (int k = 0; k <= 11; ++k) grid.push_back(static_cast<float>(1e15 + k * 1e14));
  const std::vector<float> grids[] = {
      {1e15f}, grid, {3e38f, std::numeric_limits<float>::infinity()}};
  for (const std::vector<float>& P : grids) {
    ChartData chart;
    chart.panels = {Estimand::AdultSurvival, Estimand::YoungSurvival, Estimand::PopulationSize};
    chart.P = P;
    chart.lines.push_back({100, std::vector<PerEstimand<double>>(P.size(), {nan, nan, nan}), {}});
    const std::string svg = renderChart(chart);
    EXPECT_EQ(XmlChecker(svg).check(), "") << P.front();
    EXPECT_LT(svg.size(), 200'000u);
  }
}

// A CV on its log scale, a power from 0 to 1: a NaN breaks the line, a
// value beyond the scale too, and is noted.
TEST(PlanChart, LinesBreakAtValuesThatCannotBePlotted) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    ChartPanel panel;
    double below;  // beyond the scale
    const char* note;
  };
  const Case cases[] = {
      {Estimand::AdultSurvival, -1,
       ">1 value off the scale (1e-100 to 1e100, finite P) not drawn<"},
      {Trend::Population, -0.1, ">1 value off the scale (0 to 1, finite P) not drawn<"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    ChartData chart;
    chart.panels = {c.panel};
    chart.P = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    // Runs: 0.1-0.2, 0.4 alone, 0.6-0.8; a NaN, a value below the scale
    // between them.
    const double values[] = {0.5, 0.4, nan, 0.3, c.below, 0.2, 0.15, 0.1};
    ChartLine line{500, {}, {}};
    for (double v : values) {
      line.cv.push_back({v, nan, nan});
      line.power.push_back({nan, v});
    }
    chart.lines.push_back(line);
    const std::string svg = renderChart(chart);
    EXPECT_EQ(XmlChecker(svg).check(), "");
    EXPECT_EQ(count(svg, "<polyline "), 2u);
    EXPECT_EQ(count(svg, "<circle "), 6u);
    // The value below the scale is noted; the NaN has no value to note.
    EXPECT_EQ(count(svg, c.note), 1u);
  }
  // An infinite CV, one beyond the scale and one at an infinite P as well.
  ChartData chart;
  chart.panels = {Estimand::AdultSurvival};
  chart.P = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, std::numeric_limits<float>::infinity()};
  ChartLine line{500, {}, {}};
  for (double v :
       {std::numeric_limits<double>::infinity(), 1e101, nan, 0.3, -1.0, 0.2, 0.15, 0.1}) {
    line.cv.push_back({v, nan, nan});
  }
  chart.lines.push_back(line);
  EXPECT_EQ(
      count(renderChart(chart), ">4 values off the scale (1e-100 to 1e100, finite P) not drawn<"),
      1u);
}

namespace {

// Two lines over four P in two panels; the first with simulated mean CVs,
// among them one far above every analytic CV and some that cannot be
// plotted, the second with none.
ChartData simulatedChart() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ChartData chart;
  chart.panels = {Estimand::AdultSurvival, Estimand::PopulationSize};
  chart.P = {0.2f, 0.4f, 0.6f, 0.8f};
  ChartLine first{500, {}, {}};
  first.cv = {{0.2, nan, 0.3}, {0.15, nan, 0.2}, {0.12, nan, 0.15}, {0.1, nan, 0.12}};
  ChartLine second{1000, {}, {}};
  second.cv = {{0.1, nan, 0.2}, {0.08, nan, 0.12}, {0.07, nan, 0.1}, {0.06, nan, 0.08}};
  chart.lines = {first, second};
  const Estimand adult = Estimand::AdultSurvival, size = Estimand::PopulationSize;
  chart.simulated = {{500, 0.2f, adult, 0.21, "ok"},  {500, 0.2f, size, 0.32, "caution"},
                     {500, 0.4f, adult, nan, "poor"}, {500, 0.4f, size, 0.14, "unsure"},
                     {500, 0.6f, adult, 3.0, "poor"}, {500, 0.6f, size, -1, "poor"},
                     {500, 0.8f, adult, nan, "poor"}, {500, 0.8f, size, nan, "poor"}};
  return chart;
}

// The simulated markers' attributes, "N P estimate verdict" for each in order.
std::vector<std::string> markers(const std::string& svg) {
  std::vector<std::string> found;
  const std::string start = "<polygon class=\"simulated\" data-n=\"";
  for (auto at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
    char N[32], P[32], estimate[32], verdict[32];
    EXPECT_EQ(std::sscanf(svg.c_str() + at + start.size(),
                          "%31[^\"]\" data-p=\"%31[^\"]\" data-estimate=\"%31[^\"]\" "
                          "data-verdict=\"%31[^\"]\" fill=\"none\" stroke-width=\"1.5\"",
                          N, P, estimate, verdict),
              4);
    found.push_back(std::string(N) + " " + P + " " + estimate + " " + verdict);
  }
  return found;
}

// The centre of each simulated marker.
std::vector<std::pair<double, double>> markerCentres(const std::string& svg) {
  std::vector<std::pair<double, double>> centres;
  const std::string start = "<polygon class=\"simulated\"";
  for (auto at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
    double x[4], y[4];
    const std::size_t points = svg.find("points=\"", at) + 8;
    EXPECT_EQ(std::sscanf(svg.c_str() + points, "%lf,%lf %lf,%lf %lf,%lf %lf,%lf", &x[0], &y[0],
                          &x[1], &y[1], &x[2], &y[2], &x[3], &y[3]),
              8);
    EXPECT_EQ(x[0], x[2]);
    EXPECT_EQ(y[1], y[3]);
    centres.push_back({x[0], (y[0] + y[2]) / 2});
  }
  return centres;
}

// The plot's frame in the chart's pixels: the first panel's left edge and
// the right edge of the last, the top and the bottom.
constexpr double kFrameTop = 104, kFrameBottom = 104 + 260;

}  // namespace

TEST(PlanChart, SimulatedMeanCVsAreOpenDiamondsInsideTheirPanels) {
  const std::string svg = renderChart(simulatedChart());
  EXPECT_EQ(XmlChecker(svg).check(), "");
  // 0.21 and 3.0 of adult survival, 0.32 and 0.14 of population size, each
  // with its N, P, estimate and verdict, in the line's colour.
  EXPECT_EQ(markers(svg),
            (std::vector<std::string>{"500 0.2 adult_survival ok", "500 0.6 adult_survival poor",
                                      "500 0.2 population_size caution",
                                      "500 0.4 population_size unsure"}));
  EXPECT_EQ(count(svg, "\" fill=\"none\" stroke-width=\"1.5\" stroke=\"#1f77b4\" points="), 4u);
  EXPECT_EQ(count(svg, ">open diamonds: simulated CV<"), 1u);
  // Each diamond's centre lies within the plot, 3.0 too: the axis covers it.
  for (const auto& [x, y] : markerCentres(svg)) {
    EXPECT_GE(y, kFrameTop);
    EXPECT_LE(y, kFrameBottom);
  }
}

TEST(PlanChart, NoSimulatedValueDrawsTheChartAsWithoutSimulation) {
  ChartData all_nan = simulatedChart();
  ChartData none = all_nan;
  for (SimulatedPoint& point : all_nan.simulated) {
    point.cv = std::numeric_limits<double>::quiet_NaN();
  }
  none.simulated.clear();
  const std::string svg = renderChart(none);
  EXPECT_EQ(renderChart(all_nan), svg);
  EXPECT_EQ(count(svg, "simulated"), 0u);
}

// A simulated point is known by its N, P and estimand: a second at the same
// place replaces it; one at a P beyond the grid widens the axis to it; one
// whose N has no line is not drawn.
TEST(PlanChart, SimulatedPointsAreKeyedByTheirBlock) {
  ChartData chart = simulatedChart();
  const std::size_t points = chart.simulated.size();
  addSimulated(chart, {500, 0.2f, Estimand::AdultSurvival, 0.25, "caution"});
  ASSERT_EQ(chart.simulated.size(), points);
  EXPECT_EQ(chart.simulated[0].cv, 0.25);
  EXPECT_EQ(markers(renderChart(chart)).front(), "500 0.2 adult_survival caution");

  addSimulated(chart, {1000, 0.95f, Estimand::AdultSurvival, 0.05, "ok"});
  addSimulated(chart, {750, 0.5f, Estimand::AdultSurvival, 0.1, "ok"});
  ASSERT_EQ(chart.simulated.size(), points + 2);
  const std::string svg = renderChart(chart);
  EXPECT_EQ(XmlChecker(svg).check(), "");
  const std::vector<std::string> drawn = markers(svg);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "1000 0.95 adult_survival ok"), 1);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), "750 0.5 adult_survival ok"), 0);
  // Inside the first panel's frame: left of the second panel.
  const std::vector<std::pair<double, double>> centres = markerCentres(svg);
  const std::size_t at = static_cast<std::size_t>(
      std::find(drawn.begin(), drawn.end(), "1000 0.95 adult_survival ok") - drawn.begin());
  EXPECT_LE(centres[at].first, 24.0 + 62 + 300);
  EXPECT_GE(centres[at].first, 24.0 + 62);
}

// --simulate with --svg: a marker for each whole-study row of the check,
// with that row's N, P, estimate and verdict.
TEST(PlanChart, SimulatedMarkersAreTheCheckTablesWholeStudyRows) {
  const std::string file = chartPath("simulated.svg");
  const std::string design = "8 2 .8 .5 .3 .5 1 500 1000 500 .25 .5 .25 1 0\n";
  std::remove(file.c_str());
  const Outcome r = runPlanWith({"--simulate", "100", "--threads", "1", "--svg", file}, design);
  ASSERT_EQ(r.status, 0) << r.err;
  // The check table's whole-study rows: N, P, estimate, verdict.
  std::istringstream table(r.out);
  std::string row;
  std::getline(table, row);
  const std::vector<std::string> header = split(row);
  const auto verdict =
      static_cast<std::size_t>(std::find(header.begin(), header.end(), "verdict") - header.begin());
  std::vector<std::string> rows;
  while (std::getline(table, row)) {
    const std::vector<std::string> cells = split(row);
    if (cells[3] != "mean" && cells[3] != "product") continue;
    rows.push_back(cells[0] + " " + cells[1] + " " + cells[2] + " " + cells.at(verdict));
  }
  std::vector<std::string> drawn = markers(readFile(file));
  ASSERT_FALSE(rows.empty());
  std::sort(rows.begin(), rows.end());
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, rows);
  std::remove(file.c_str());
}

// --target with --svg marks each N's answer on its line in every panel, a
// triangle at the analytic P; with --simulate also a square at the P found
// in simulation, with the simulated CVs there (off the line's grid).
TEST(PlanChart, MarksBothAnswersToTheTargets) {
  const std::string file = chartPath("answers.svg");
  const std::string design = "8 2 .8 .5 .3 .5 1 500 1000 500 .25 .5 .25 1 0\n";
  for (const bool simulated : {false, true}) {
    std::vector<std::string> arguments = {"--target", "N=0.1,PHI=0.3", "--svg", file};
    if (simulated) arguments.insert(arguments.end(), {"--simulate", "200"});
    SCOPED_TRACE(simulated);
    std::remove(file.c_str());
    const Outcome r = runPlanWith(arguments, design);
    ASSERT_EQ(r.status, 0) << r.err;
    // "N P kind" of each answer in the table, three panels each.
    std::vector<std::string> rows, simulated_points;
    std::istringstream table(r.out);
    std::string row;
    std::getline(table, row);
    while (std::getline(table, row)) {
      const std::vector<std::string> cells = split(row);
      for (int panel = 0; panel < 3; ++panel)
        rows.push_back(cells[0] + " " + cells[1] + " analytic");
      if (!simulated) continue;
      for (int panel = 0; panel < 3; ++panel)
        rows.push_back(cells[0] + " " + cells[6] + " simulated");
      simulated_points.push_back(cells[0] + " " + cells[6]);
    }
    const std::string svg = readFile(file);
    EXPECT_EQ(XmlChecker(svg).check(), "");
    std::vector<std::string> drawn;
    const std::string start = "<polygon class=\"answer\" data-n=\"";
    for (auto at = svg.find(start); at != std::string::npos; at = svg.find(start, at + 1)) {
      char N[32], P[32], kind[32];
      ASSERT_EQ(std::sscanf(svg.c_str() + at + start.size(),
                            "%31[^\"]\" data-p=\"%31[^\"]\" data-kind=\"%31[^\"]\"", N, P, kind),
                3);
      drawn.push_back(std::string(N) + " " + P + " " + kind);
    }
    std::sort(rows.begin(), rows.end());
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, rows);
    EXPECT_EQ(count(svg, ">analytic P</text>"), 1u);
    EXPECT_EQ(count(svg, ">simulated P</text>"), simulated ? 1u : 0u);
    // The simulated CVs: a diamond for each estimate at each N's simulated P.
    std::vector<std::string> diamonds;
    for (const std::string& marker : markers(svg)) {
      const std::vector<std::string> words = split(marker, ' ');
      diamonds.push_back(words.at(0) + " " + words.at(1));
    }
    EXPECT_EQ(diamonds.size(), 3 * simulated_points.size());
    for (const std::string& point : simulated_points) {
      EXPECT_EQ(std::count(diamonds.begin(), diamonds.end(), point), 3) << point;
    }
  }
  std::remove(file.c_str());
}

namespace {

const std::string kPowerDesign = "10 1 .8 .5 .5 .5 1 500 1000 500 .1 .9 .1 0 0\n";

// The group of the panel of the trend whose power the tables call `name`;
// empty where there is none.
std::string powerPanel(const std::string& svg, std::string_view name) {
  const std::string start = "<g class=\"panel\" data-panel=\"" + std::string(name) + "\">";
  const auto at = svg.find(start);
  if (at == std::string::npos) return "";
  return svg.substr(at, svg.find("</g>", at) - at);
}

// The power that a y of the panel's plot stands for: 0 at its frame's
// bottom, 1 at its top.
double powerOfY(const std::string& panel, double y) {
  double left, top, width, height;
  EXPECT_EQ(std::sscanf(panel.c_str() + panel.find("<rect x="),
                        "<rect x=\"%lf\" y=\"%lf\" width=\"%lf\" height=\"%lf\" fill=\"none\"",
                        &left, &top, &width, &height),
            4);
  return (top + height - y) / height;
}

// The powers of the panel's points, line by line in the order of N and P.
std::vector<double> pointPowers(const std::string& panel) {
  std::vector<double> powers;
  const std::string start = "<circle r=\"2.5\" cx=\"";
  for (auto at = panel.find(start); at != std::string::npos; at = panel.find(start, at + 1)) {
    double x, y;
    EXPECT_EQ(std::sscanf(panel.c_str() + at + start.size(), "%lf\" cy=\"%lf\"", &x, &y), 2);
    powers.push_back(powerOfY(panel, y));
  }
  return powers;
}

// Half a pixel of the 260 of a plot, where the chart writes one decimal.
constexpr double kPixelPower = 0.5 / 260;

}  // namespace

// --power adds a panel per trend asked about after the estimates' panels,
// in the order of the tables, its points the powers of the tidy table's
// rows; the test is named above them.
TEST(PlanChart, PowerPanelsShowTheTidyTablesPowers) {
  const std::string file = chartPath("power.svg");
  struct Case {
    std::vector<std::string> arguments;
    std::vector<Trend> panels;
    std::string heading;
  };
  const Trend survival = Trend::Survival, population = Trend::Population;
  const Case cases[] = {
      {{}, {}, ""},
      {{"--power", "survival=-0.1"},
       {survival},
       ">Power to detect each trend: two-sided test at alpha 0.05<"},
      {{"--power", "population=-0.03"},
       {population},
       ">Power to detect each trend: two-sided test at alpha 0.05<"},
      {{"--power", "population=-0.03,survival=-0.1", "--one-sided", "--alpha", "0.1"},
       {survival, population},
       ">Power to detect each trend: one-sided test against a decline at alpha 0.1<"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    std::vector<std::string> arguments = {"--csv", "--svg", file};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Outcome r = runPlanWith(arguments, kPowerDesign);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = readFile(file);
    EXPECT_EQ(XmlChecker(svg).check(), "");
    EXPECT_EQ(count(svg, "<g class=\"panel\">"), 3u);
    EXPECT_EQ(count(svg, "<g class=\"panel\" data-panel="), c.panels.size());
    EXPECT_EQ(count(svg, ">Expected CVs against capture probability<"), c.panels.empty() ? 1u : 0u);
    EXPECT_EQ(count(svg, ">Power to detect each trend: "), c.panels.empty() ? 0u : 1u);
    if (!c.heading.empty()) {
      EXPECT_EQ(count(svg, c.heading), 1u);
    }
    std::size_t previous = svg.rfind("<g class=\"panel\">");
    for (Trend trend : c.panels) {
      const std::string_view name = namesOf(trend).table;
      SCOPED_TRACE(name);
      const std::string panel = powerPanel(svg, name);
      ASSERT_FALSE(panel.empty());
      EXPECT_GT(svg.find(panel), previous);
      previous = svg.find(panel);
      // The table's rows "N,P,power_survival_trend,trend,0.42,..." in order.
      std::vector<double> table;
      std::istringstream rows(r.out);
      for (std::string row; std::getline(rows, row);) {
        const std::vector<std::string> cells = split(row);
        if (cells.size() > 4 && cells[2] == name) table.push_back(std::stod(cells[4]));
      }
      const std::vector<double> drawn = pointPowers(panel);
      ASSERT_EQ(drawn.size(), table.size());
      ASSERT_EQ(table.size(), 2u * 9u);  // N = 500, 1000; P = 0.1 .. 0.9
      for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_NEAR(drawn[i], table[i], kPixelPower) << i;
      }
      EXPECT_EQ(count(panel, "<polyline "), 2u);
      EXPECT_EQ(count(panel, ">power<"), 1u);
      std::string title = ">";  // built in steps: GCC 12 at -O3 warns of `">" + std::string`
      title += namesOf(trend).title;
      title += '<';
      EXPECT_EQ(count(panel, title), 1u);
    }
  }
  std::remove(file.c_str());
}

// --target power=W: a dashed line at W in each trend's panel, and each N's
// analytic answer a triangle there at the target table's P and power.
TEST(PlanChart, PowerTargetAndAnswersOnThePowerPanels) {
  const std::string file = chartPath("power-target.svg");
  const Outcome r = runPlanWith(
      {"--power", "survival=-0.1,population=-0.03", "--target", "N=0.1,power=0.8", "--svg", file},
      kPowerDesign);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream table(r.out);
  std::string row;
  std::getline(table, row);
  const std::vector<std::string> header = split(row);
  std::vector<std::vector<std::string>> rows;
  while (std::getline(table, row)) rows.push_back(split(row));
  const std::string svg = readFile(file);
  EXPECT_EQ(XmlChecker(svg).check(), "");
  for (Trend trend : kTrends) {
    const std::string_view name = namesOf(trend).table;
    SCOPED_TRACE(name);
    const std::string panel = powerPanel(svg, name);
    ASSERT_FALSE(panel.empty());
    const std::size_t column =
        static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    ASSERT_LT(column, header.size());
    // The target's line and its label.
    ASSERT_EQ(count(panel, "class=\"target\""), 1u);
    double x, y;
    ASSERT_EQ(std::sscanf(panel.c_str() + panel.rfind("<line ", panel.find("class=\"target\"")),
                          "<line x1=\"%lf\" y1=\"%lf\"", &x, &y),
              2);
    EXPECT_NEAR(powerOfY(panel, y), 0.8, kPixelPower);
    EXPECT_EQ(count(panel, ">target 0.8<"), 1u);
    // "N P" of each triangle and the power at its centre, against the
    // table's answers that reach the targets.
    std::vector<std::string> drawn, answers;
    const std::string start = "<polygon class=\"answer\" data-n=\"";
    for (auto at = panel.find(start); at != std::string::npos; at = panel.find(start, at + 1)) {
      char N[32], P[32];
      double top;
      ASSERT_EQ(std::sscanf(panel.c_str() + at + start.size(),
                            "%31[^\"]\" data-p=\"%31[^\"]\" data-kind=\"analytic\"", N, P),
                2);
      ASSERT_EQ(std::sscanf(panel.c_str() + panel.find("points=\"", at) + 8, "%lf,%lf", &x, &top),
                2);
      drawn.push_back(std::string(N) + " " + P);
      const auto answer = std::find_if(rows.begin(), rows.end(), [&](const auto& cells) {
        return cells[0] == N && cells[1] == P;
      });
      ASSERT_NE(answer, rows.end()) << drawn.back();
      EXPECT_NEAR(powerOfY(panel, top + 1.3 * 4), std::stod((*answer)[column]), kPixelPower);
    }
    for (const std::vector<std::string>& cells : rows) {
      if (cells[3] == "TRUE") answers.push_back(cells[0] + " " + cells[1]);
    }
    EXPECT_EQ(drawn, answers);
    EXPECT_FALSE(answers.empty());
  }
  std::remove(file.c_str());
}

// Three periods give no trend to test: the power panels say so, with the
// target's line, and draw no point.
TEST(PlanChart, PowerPanelWithoutAnyPowerSaysSo) {
  const std::string file = chartPath("no-power.svg");
  const Outcome r = runPlanWith(
      {"--power", "survival=-0.1,population=-0.03", "--target", "power=0.8", "--svg", file},
      "3 1 .8 .5 .5 .5 1 500 1000 500 .1 .9 .1 0 0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string svg = readFile(file);
  EXPECT_EQ(XmlChecker(svg).check(), "");
  for (Trend trend : kTrends) {
    const std::string panel = powerPanel(svg, namesOf(trend).table);
    ASSERT_FALSE(panel.empty());
    EXPECT_EQ(count(panel, ">no power at any N and P<"), 1u);
    EXPECT_EQ(count(panel, "class=\"target\""), 1u);
    EXPECT_EQ(count(panel, "<circle "), 0u);
    EXPECT_EQ(count(panel, "<polyline "), 0u);
    EXPECT_EQ(count(panel, "<polygon "), 0u);
  }
  EXPECT_EQ(count(svg, ">no finite CV<"), 0u);
  std::remove(file.c_str());
}
