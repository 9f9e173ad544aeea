/*
 * Draws the --compare chart as one SVG string: two panels side by side, cost against N and cost
 * against mean CV, then a legend of the designs and the ring. renderCompareChart finds one cost
 * axis over every finite cost and passes it to drawPanel for both panels, so a given cost sits at
 * the same height in each. Each panel then picks its own x range from the points it can place. The
 * page size comes from the fixed layout constants, the number of designs and the height of the
 * legend.
 */
#include "plan/compare_chart.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "plan/csv.h"
#include "plan/svg.h"

namespace {

// Layout in pixels.
constexpr double kMargin = 24;
constexpr double kPlotWidth = 340;
constexpr double kPlotHeight = 280;
constexpr double kPanelGap = 30;
constexpr double kPlotTop = 104;
constexpr double kBelowPlot = 58;  // tick labels and axis title below a plot
constexpr double kLegendGap = 34;
constexpr double kLegendRow = 19;
constexpr double kLegendWidth = 220;
constexpr double kRing = 6.5;  // the radius of a cheapest design's ring
constexpr double kSmallestCV = 1e-100, kLargestCV = 1e100;

// A cost is drawn only if it is finite, so a NaN cost (a design that does not meet the targets)
// leaves a gap in its line.
bool plottableCost(double cost) { return std::isfinite(cost); }
// The bounds keep a CV that a log axis cannot place (zero, negative, NaN or extreme) off the
// chart; a NaN fails both comparisons.
bool plottableCV(double cv) { return cv >= kSmallestCV && cv <= kLargestCV; }

// A panel: its titles, what it says when it has nothing to draw, and its x
// value of a line at an N.
struct Panel {
  std::string_view title, x_title, none;
  // Selects the panel's x value: false plots against the grid's N, true against the design's mean
  // CV at that N.
  bool cv;  // x is the mean CV; else N

  double x(const CompareChartData& chart, const CompareLine& line, std::size_t n) const {
    return cv ? line.mean_cv[n] : static_cast<double>(chart.N[n]);
  }
  // A point needs a drawable cost and a drawable x. On the N panel this means a finite N; on the
  // CV panel it means a CV within kSmallestCV..kLargestCV.
  bool plottable(const CompareChartData& chart, const CompareLine& line, std::size_t n) const {
    return plottableCost(line.cost[n]) &&
           (cv ? plottableCV(line.mean_cv[n]) : std::isfinite(x(chart, line, n)));
  }
};

void drawPanel(Svg& svg, const CompareChartData& chart, const Panel& panel, const Frame& f,
               const Axis& y_axis) {
  // The x range covers only the points this panel will draw, across all lines. If there are none,
  // both bounds stay at their infinities.
  double smallest = INFINITY, largest = -INFINITY;
  for (const CompareLine& line : chart.lines) {
    for (std::size_t n = 0; n < chart.N.size(); ++n) {
      if (!panel.plottable(chart, line, n)) continue;
      smallest = std::min(smallest, panel.x(chart, line, n));
      largest = std::max(largest, panel.x(chart, line, n));
    }
  }
  // The range is empty when no point was found, because then smallest is +INFINITY and largest is
  // -INFINITY. The panel then gets a placeholder axis (log 0.01..1 or linear 0..1) and its "none"
  // message in the middle.
  const bool empty = !(smallest <= largest);
  const Axis x_axis = panel.cv ? (empty ? logAxis(0.01, 1) : logAxis(smallest, largest))
                      : empty  ? linearAxis(0, 1)
                               : linearAxis(smallest, largest);
  svg.raw("<g class=\"panel\">\n");
  svg.text(f.left + f.width / 2, f.top - 12,
           "text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\"", panel.title);
  drawAxes(svg, f, x_axis, y_axis, panel.x_title, "expected cost");
  if (empty) {
    svg.text(f.left + f.width / 2, f.top + f.height / 2, "text-anchor=\"middle\" font-size=\"13\"",
             panel.none);
  }
  for (std::size_t k = 0; k < chart.lines.size(); ++k) {
    const CompareLine& line = chart.lines[k];
    // One slot per N. A slot left empty is a point that cannot be drawn, and it breaks the
    // design's line there.
    std::vector<std::optional<SvgPoint>> points(chart.N.size());
    for (std::size_t n = 0; n < chart.N.size(); ++n) {
      if (!panel.plottable(chart, line, n)) continue;
      points[n] = SvgPoint{f.x(x_axis, panel.x(chart, line, n)), f.y(y_axis, line.cost[n])};
    }
    drawSeries(svg, k, points);
    for (std::size_t n = 0; n < chart.N.size(); ++n) {
      // A ring is drawn only where the design is cheapest and its point was placed, so a cheapest
      // design with no drawable mean CV gets no ring on the CV panel.
      if (!line.cheapest[n] || !points[n]) continue;
      svg.raw("<circle class=\"cheapest\" data-n=\"");
      svg.raw(csvText(chart.N[n]));
      svg.raw("\" data-design=\"");
      svg.raw(std::to_string(k + 1));
      svg.raw("\" r=\"");
      svg.number(kRing);
      svg.raw("\" cx=\"");
      svg.number(points[n]->x);
      svg.raw("\" cy=\"");
      svg.number(points[n]->y);
      svg.raw("\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.5\"/>\n");
    }
  }
  svg.raw("</g>\n");
}

}  // namespace

std::string renderCompareChart(const CompareChartData& chart) {
  // The cost axis spans every finite cost of every design, including costs whose mean CV the
  // second panel cannot place. For example, costs of 9000 and 15000 give one axis from 9000 to
  // 15000 shared by both panels.
  double low = INFINITY, high = -INFINITY;
  for (const CompareLine& line : chart.lines) {
    for (const double cost : line.cost) {
      if (!plottableCost(cost)) continue;
      low = std::min(low, cost);
      high = std::max(high, cost);
    }
  }
  const bool any_cost = low <= high;
  const Axis y_axis = any_cost ? linearAxis(low, high) : linearAxis(0, 1);

  constexpr std::string_view kNoneMeets = "no design meets the targets";
  // The CV panel's message when empty explains why, checked in this order. Without CV targets
  // there is no mean CV to plot. If some cost is finite, the designs meet the targets but none has
  // a drawable mean CV. Otherwise no design meets the targets at all.
  const Panel panels[] = {{"Cost against N", "population size N", kNoneMeets, false},
                          {"Cost against precision", "mean CV of the named estimates (log scale)",
                           !chart.cvs_named ? "no CV target, so no mean CV"
                           : any_cost       ? "no mean CV"
                                            : kNoneMeets,
                           true}};
  // Column 0 starts after the margin and the room for the cost axis labels. Each further column
  // adds another kAxisRoom plus the plot width and the 30-pixel gap.
  const auto frame = [](std::size_t column) {
    return Frame{
        kMargin + kAxisRoom + static_cast<double>(column) * (kAxisRoom + kPlotWidth + kPanelGap),
        kPlotTop, kPlotWidth, kPlotHeight};
  };
  const Frame last = frame(std::size(panels) - 1);
  const double legend_left = last.left + last.width + kLegendGap;
  const double width = legend_left + kLegendWidth;
  // There is one legend row per design plus one for the ring's key.
  const double legend_rows = static_cast<double>(chart.lines.size() + 1);
  // The page is tall enough for the plots with their tick labels, or for the legend if that is
  // taller, plus half a margin. For example, with 3 designs the legend ends at 104 + 26 + 4 × 19 =
  // 206, below the plots' 104 + 280 + 58 = 442. The height is then 442 + 12 = 454.
  const double height =
      std::max(last.top + last.height + kBelowPlot, kPlotTop + 26 + legend_rows * kLegendRow) +
      kMargin / 2;

  Svg svg;
  beginSvg(svg, width, height);
  svg.text(kMargin, 32, "font-size=\"19\" font-weight=\"bold\"",
           "Expected cost of the designs that meet the targets");
  svg.text(kMargin, 56, "font-size=\"13\" fill=\"#444444\"", chart.subtitle);
  for (std::size_t p = 0; p < std::size(panels); ++p) {
    drawPanel(svg, chart, panels[p], frame(p), y_axis);
  }

  svg.raw("<g class=\"legend\">\n");
  svg.text(legend_left, kPlotTop + 4, "font-size=\"13\" font-weight=\"bold\"", "design");
  double y = kPlotTop + 26;
  // Rows are spaced kLegendRow apart from 26 pixels below the plot top. After the loop, y is the
  // row just below the last design, which is where the ring's key goes.
  for (std::size_t k = 0; k < chart.lines.size(); ++k, y += kLegendRow) {
    legendLine(svg, k, legend_left, y, chart.lines[k].label);
  }
  svg.raw("<circle r=\"");
  svg.number(kRing);
  svg.raw("\" cx=\"");
  svg.number(legend_left + 13);
  svg.raw("\" cy=\"");
  // The ring sits 4 pixels above the text's baseline y so that it lines up with the key's text.
  svg.number(y - 4);
  svg.raw("\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.5\"/>\n");
  svg.text(legend_left + 34, y, "font-size=\"12\"", "cheapest at its N");
  svg.raw("</g>\n</svg>\n");
  return svg.take();
}
