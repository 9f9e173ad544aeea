#include "plan/chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plan/csv.h"
#include "plan/svg.h"

namespace {

// Layout in pixels.
constexpr double kMargin = 24;
constexpr double kPlotWidth = 300;
constexpr double kPlotHeight = 260;
constexpr double kPanelGap = 30;
constexpr double kPlotTop = 104;
constexpr double kBelowPlot = 58;  // tick labels and axis title below a plot
constexpr double kRowGap = 56;     // the heading of a row and its panels' titles
constexpr double kLegendGap = 34;
constexpr double kLegendRow = 19;
constexpr double kLegendWidth = 130;
constexpr double kDiamond = 4.5;  // from the centre of a simulated marker to a corner
constexpr double kAnswer = 4;     // from the centre of an answer's square to a side
// Factor between a target and the nearest end of its axis, at least.
constexpr double kTargetRoom = 1.25;
// The CVs a chart shows; a NaN, zero, negative or more extreme value is not shown.
constexpr double kSmallestCV = 1e-100, kLargestCV = 1e100;

// What a panel shows, and how: an estimand's mean CVs on a logarithmic
// scale, or a trend's powers from 0 to 1.
struct Shown {
  bool power;
  std::size_t k;  // the estimand's index, or the trend's
  std::string_view title, y_title, scale, none;
  bool named;                   // a target is named for the panel
  double target;                // its value
  std::string_view data_panel;  // the trend's name, "" for an estimand

  Shown(const ChartData& chart, const ChartPanel& panel)
      : power(std::holds_alternative<Trend>(panel)),
        k(power ? indexOf(std::get<Trend>(panel)) : indexOf(std::get<Estimand>(panel))) {
    if (power) {
      title = kTrendNames[k].title;
      y_title = "power";
      scale = "0 to 1";
      none = "no power at any N and P";
      named = chart.targets && chart.targets->power;
      target = named ? *chart.targets->power : 0;
      data_panel = kTrendNames[k].table;
      return;
    }
    title = kEstimandNames[k].title;
    const bool product = k == indexOf(Estimand::AdultSurvival) && chart.adult_product;
    y_title = product ? "CV of the product (log scale)" : "CV of the mean (log scale)";
    scale = "1e-100 to 1e100";
    none = "no finite CV";
    named = chart.targets && chart.targets->named[k];
    target = named ? chart.targets->limit[k] : 0;
  }

  double of(const ChartLine& line, std::size_t p) const {
    return power ? line.power[p][k] : line.cv[p][k];
  }
  double of(const ChartAnswer& answer) const { return power ? answer.power[k] : answer.cv[k]; }
  // A simulated point: the whole-study mean CV of the panel's estimand.
  bool shows(const SimulatedPoint& s) const { return !power && indexOf(s.estimand) == k; }

  // A value at a finite P that the scale holds; anything else leaves a gap.
  bool plottable(float P, double v) const {
    return std::isfinite(P) && (power ? v >= 0 && v <= 1 : v >= kSmallestCV && v <= kLargestCV);
  }
  // A value left out: neither plottable nor a NaN, which has none.
  bool leftOut(float P, double v) const { return !std::isnan(v) && !plottable(P, v); }
};

// A simulated point is drawn with the line of its N.
bool onLine(const ChartLine& line, const SimulatedPoint& point) { return point.N == line.N; }

bool drawn(const ChartData& chart, const SimulatedPoint& point) {
  return std::any_of(chart.lines.begin(), chart.lines.end(),
                     [&](const ChartLine& line) { return onLine(line, point); });
}

bool onLine(const ChartLine& line, const ChartAnswer& answer) { return answer.N == line.N; }

bool drawn(const ChartData& chart, const ChartAnswer& answer) {
  return std::any_of(chart.lines.begin(), chart.lines.end(),
                     [&](const ChartLine& line) { return onLine(line, answer); });
}

// Whether the chart draws an answer of the kind (analytic or simulated).
bool anyAnswer(const ChartData& chart, bool simulated) {
  return std::any_of(chart.answers.begin(), chart.answers.end(), [&](const ChartAnswer& a) {
    return a.simulated == simulated && drawn(chart, a);
  });
}

bool anySimulated(const ChartData& chart) {
  return std::any_of(chart.simulated.begin(), chart.simulated.end(), [&](const SimulatedPoint& s) {
    return drawn(chart, s) &&
           std::any_of(chart.panels.begin(), chart.panels.end(), [&](const ChartPanel& panel) {
             const Shown shown(chart, panel);
             return shown.shows(s) && shown.plottable(s.P, s.cv);
           });
  });
}

// An answer's marker centred on (x, y): a triangle (analytic) or a square
// (in simulation), filled in its line's colour, with its N, P and kind.
void answerMarker(Svg& svg, bool simulated, double x, double y) {
  svg.raw(" points=\"");
  if (simulated) {
    svg.point(x - kAnswer, y - kAnswer);
    svg.raw(" ");
    svg.point(x + kAnswer, y - kAnswer);
    svg.raw(" ");
    svg.point(x + kAnswer, y + kAnswer);
    svg.raw(" ");
    svg.point(x - kAnswer, y + kAnswer);
  } else {
    svg.point(x, y - 1.3 * kAnswer);
    svg.raw(" ");
    svg.point(x + 1.3 * kAnswer, y + kAnswer);
    svg.raw(" ");
    svg.point(x - 1.3 * kAnswer, y + kAnswer);
  }
  svg.raw("\"/>\n");
}

void drawAnswer(Svg& svg, const ChartAnswer& a, std::string_view colour, double x, double y) {
  const std::string_view kind = a.simulated ? "simulated" : "analytic";
  svg.raw("<polygon class=\"answer\" data-n=\"");
  svg.raw(csvText(a.N));
  svg.raw("\" data-p=\"");
  svg.raw(csvText(a.P));
  svg.raw("\" data-kind=\"");
  svg.raw(kind);
  svg.raw("\" stroke=\"#000000\" fill=\"");
  svg.raw(colour);
  svg.raw("\"");
  answerMarker(svg, a.simulated, x, y);
}

void drawPanel(Svg& svg, const ChartData& chart, const ChartPanel& panel, const Frame& f,
               const Axis& x_axis) {
  const Shown shown(chart, panel);
  const bool target = shown.named && shown.plottable(0, shown.target);

  double smallest = INFINITY, largest = -INFINITY;
  std::size_t left_out = 0;
  const auto take = [&](float P, double v) {
    if (shown.leftOut(P, v)) ++left_out;
    if (!shown.plottable(P, v)) return;
    smallest = std::min(smallest, v);
    largest = std::max(largest, v);
  };
  for (const ChartLine& line : chart.lines) {
    for (std::size_t p = 0; p < chart.P.size(); ++p) take(chart.P[p], shown.of(line, p));
    for (const SimulatedPoint& s : chart.simulated) {
      if (onLine(line, s) && shown.shows(s)) take(s.P, s.cv);
    }
    for (const ChartAnswer& a : chart.answers) {
      if (onLine(line, a)) take(a.P, shown.of(a));
    }
  }
  // A log axis spans what it shows, the target with room on both sides so
  // that its line clears the frame; the powers' axis is 0 to 1 whatever.
  if (target && !shown.power) {
    smallest = std::min(smallest, shown.target / kTargetRoom);
    largest = std::max(largest, shown.target * kTargetRoom);
  }
  const bool empty = !(smallest <= largest);
  const Axis y_axis = shown.power ? linearAxis(0, 1)
                      : empty     ? logAxis(0.01, 1)
                                  : logAxis(smallest, largest);

  svg.raw("<g class=\"panel\"");
  if (!shown.data_panel.empty()) {
    svg.raw(" data-panel=\"");
    svg.raw(shown.data_panel);
    svg.raw("\"");
  }
  svg.raw(">\n");
  svg.text(f.left + f.width / 2, f.top - 12,
           "text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\"", shown.title);
  drawAxes(svg, f, x_axis, y_axis, "capture probability P", shown.y_title);
  if (empty) {
    svg.text(f.left + f.width / 2, f.top + f.height / 2, "text-anchor=\"middle\" font-size=\"13\"",
             shown.none);
  }
  if (left_out > 0) {
    std::string note = std::to_string(left_out) + (left_out == 1 ? " value" : " values");
    note += " off the scale (";
    note += shown.scale;
    note += ", finite P) not drawn";
    svg.text(f.left + f.width / 2, f.top + f.height - 8,
             "class=\"note\" text-anchor=\"middle\" font-size=\"11\" fill=\"#444444\"", note);
  }
  if (shown.named && !target) {
    std::string note = "target ";
    note += csvText(shown.target);
    note += " off the scale, not drawn";
    svg.text(f.left + f.width / 2, f.top + 16,
             "class=\"note\" text-anchor=\"middle\" font-size=\"11\" fill=\"#444444\"", note);
  }
  for (std::size_t n = 0; n < chart.lines.size(); ++n) {
    const ChartLine& line = chart.lines[n];
    std::vector<std::optional<SvgPoint>> points(chart.P.size());
    for (std::size_t p = 0; p < chart.P.size(); ++p) {
      if (!shown.plottable(chart.P[p], shown.of(line, p))) continue;
      points[p] =
          SvgPoint{f.x(x_axis, static_cast<double>(chart.P[p])), f.y(y_axis, shown.of(line, p))};
    }
    drawSeries(svg, n, points);
    // The simulated mean CVs: open diamonds in the line's colour.
    for (const SimulatedPoint& s : chart.simulated) {
      if (!onLine(line, s) || !shown.shows(s) || !shown.plottable(s.P, s.cv)) continue;
      const double x = f.x(x_axis, static_cast<double>(s.P));
      const double y = f.y(y_axis, s.cv);
      svg.raw("<polygon class=\"simulated\" data-n=\"");
      svg.raw(csvText(s.N));
      svg.raw("\" data-p=\"");
      svg.raw(csvText(s.P));
      svg.raw("\" data-estimate=\"");
      svg.raw(namesOf(s.estimand).table);
      svg.raw("\" data-verdict=\"");
      svg.raw(s.verdict);
      svg.raw("\" fill=\"none\" stroke-width=\"1.5\" stroke=\"");
      svg.raw(lineColour(n));
      svg.raw("\" points=\"");
      svg.point(x, y - kDiamond);
      svg.raw(" ");
      svg.point(x + kDiamond, y);
      svg.raw(" ");
      svg.point(x, y + kDiamond);
      svg.raw(" ");
      svg.point(x - kDiamond, y);
      svg.raw("\"/>\n");
    }
    for (const bool simulated : {false, true}) {  // the analytic answer first
      for (const ChartAnswer& a : chart.answers) {
        if (a.simulated != simulated || !onLine(line, a) || !shown.plottable(a.P, shown.of(a))) {
          continue;
        }
        drawAnswer(svg, a, lineColour(n), f.x(x_axis, static_cast<double>(a.P)),
                   f.y(y_axis, shown.of(a)));
      }
    }
  }
  if (target) {
    const double y = f.y(y_axis, shown.target);
    svg.line(f.left, y, f.left + f.width, y,
             "class=\"target\" stroke=\"#000000\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"");
    std::string label = "target ";
    label += csvText(shown.target);
    svg.text(f.left + f.width - 4, y - 5, "text-anchor=\"end\" font-size=\"12\"", label);
  }
  svg.raw("</g>\n");
}

// The frame of a panel: the estimands' panels in row 0, the trends' below.
Frame frameAt(std::size_t row, std::size_t column) {
  return {kMargin + kAxisRoom + static_cast<double>(column) * (kAxisRoom + kPlotWidth + kPanelGap),
          kPlotTop + static_cast<double>(row) * (kPlotHeight + kBelowPlot + kRowGap), kPlotWidth,
          kPlotHeight};
}

}  // namespace

std::string renderChart(const ChartData& chart) {
  double p_low = INFINITY, p_high = -INFINITY;
  const auto reach = [&](float p) {
    if (!std::isfinite(p)) return;
    p_low = std::min(p_low, static_cast<double>(p));
    p_high = std::max(p_high, static_cast<double>(p));
  };
  for (float p : chart.P) reach(p);
  for (const SimulatedPoint& s : chart.simulated) {
    if (drawn(chart, s)) reach(s.P);
  }
  for (const ChartAnswer& a : chart.answers) {
    if (drawn(chart, a)) reach(a.P);
  }
  const Axis x_axis = p_low <= p_high ? linearAxis(p_low, p_high) : linearAxis(0, 1);

  // The estimands' panels in a row, the trends' in a row below them (the
  // first where there are none).
  const auto trend = [](const ChartPanel& panel) { return std::holds_alternative<Trend>(panel); };
  const std::size_t trends =
      static_cast<std::size_t>(std::count_if(chart.panels.begin(), chart.panels.end(), trend));
  const std::size_t estimands = chart.panels.size() - trends;
  const std::size_t trend_row = estimands > 0 ? 1 : 0;
  const std::size_t rows = trends > 0 ? trend_row + 1 : 1;
  const Frame last = frameAt(rows - 1, std::max(estimands, trends) - 1);
  const double legend_left = last.left + last.width + kLegendGap;
  const bool target_shown =
      std::any_of(chart.panels.begin(), chart.panels.end(),
                  [&](const ChartPanel& panel) { return Shown(chart, panel).named; });
  const bool analytic_shown = anyAnswer(chart, false), simulated_shown = anyAnswer(chart, true);
  const double legend_rows =
      static_cast<double>(chart.lines.size() + (target_shown ? 1 : 0) + (analytic_shown ? 1 : 0) +
                          (simulated_shown ? 1 : 0));
  const double width = legend_left + kLegendWidth;
  const double height =
      std::max(last.top + last.height + kBelowPlot, kPlotTop + 26 + legend_rows * kLegendRow) +
      kMargin / 2;

  Svg svg;
  beginSvg(svg, width, height);
  svg.text(kMargin, 32, "font-size=\"19\" font-weight=\"bold\"",
           trends > 0 ? "Expected CVs and trend power against capture probability"
                      : "Expected CVs against capture probability");
  svg.text(kMargin, 56, "font-size=\"13\" fill=\"#444444\"", chart.subtitle);
  if (anySimulated(chart)) {
    svg.text(kMargin, 76, "font-size=\"12\" fill=\"#444444\"", "open diamonds: simulated CV");
  }

  if (trends > 0) {
    const TrendTest& test = chart.power_test;
    std::string heading = "Power to detect each trend: ";
    heading += test.one_sided ? "one-sided test against a decline" : "two-sided test";
    heading += " at alpha ";
    heading += csvText(test.alpha);
    svg.text(kMargin, frameAt(trend_row, 0).top - 38, "font-size=\"13\" fill=\"#444444\"", heading);
  }
  std::size_t columns[2] = {0, 0};
  for (const ChartPanel& panel : chart.panels) {
    const std::size_t row = trend(panel) ? trend_row : 0;
    drawPanel(svg, chart, panel, frameAt(row, columns[row]++), x_axis);
  }

  svg.raw("<g class=\"legend\">\n");
  svg.text(legend_left, kPlotTop + 4, "font-size=\"13\" font-weight=\"bold\"", "population N");
  double y = kPlotTop + 26;
  for (std::size_t n = 0; n < chart.lines.size(); ++n, y += kLegendRow) {
    legendLine(svg, n, legend_left, y, csvText(chart.lines[n].N));
  }
  if (target_shown) {
    svg.line(legend_left, y - 4, legend_left + 26, y - 4,
             "stroke=\"#000000\" stroke-width=\"1.5\" stroke-dasharray=\"6 4\"");
    svg.text(legend_left + 34, y, "font-size=\"12\"", "target");
    y += kLegendRow;
  }
  for (const bool simulated : {false, true}) {
    if (!(simulated ? simulated_shown : analytic_shown)) continue;
    svg.raw("<polygon stroke=\"#000000\" fill=\"#888888\"");
    answerMarker(svg, simulated, legend_left + 13, y - 4);
    svg.text(legend_left + 34, y, "font-size=\"12\"", simulated ? "simulated P" : "analytic P");
    y += kLegendRow;
  }
  svg.raw("</g>\n</svg>\n");
  return svg.take();
}

void addSimulated(ChartData& chart, const SimulatedPoint& point) {
  for (SimulatedPoint& s : chart.simulated) {
    if (s.N == point.N && s.P == point.P && s.estimand == point.estimand) {
      s = point;
      return;
    }
  }
  chart.simulated.push_back(point);
}
