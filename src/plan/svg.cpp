/*
 * Builds the text of an SVG chart by appending to the one string that Svg holds: raw pieces,
 * numbers with one decimal, escaped text, and whole line, text, polyline and circle elements. Axis
 * ranges and ticks come from the sequence 1, 2, 5, 10, where step i is a mantissa of 1, 2 or 5
 * times a power of ten. Every tick is therefore computed from whole numbers, never by repeated
 * addition. beginSvg opens the document. drawAxes, drawSeries and legendLine then place their
 * elements through a Frame, which maps Axis fractions to pixels. Elements are painted in the order
 * they are appended, so later ones lie on top. The closing </svg> is not written here.
 */
#include "plan/svg.h"

#include <algorithm>
#include <cmath>

#include "format/decimal.h"
#include "plan/csv.h"

namespace {

constexpr std::string_view kColors[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd",
                                        "#8c564b", "#e377c2", "#17becf", "#7f7f7f", "#bcbd22"};
// Each full round of the colours takes the next dash pattern. The empty first pattern means a
// solid line.
constexpr std::string_view kDashes[] = {"", "8 3", "2 2", "8 3 2 3"};

// m * 10^e, the double nearest to it for whole m.
double scaled(double m, int e) {
  // Builds 10^|e| by repeated multiplication and divides by it for a negative e. So scaled(3, -1)
  // is 3 / 10, the double nearest 0.3, where 3 * 0.1 would give 0.30000000000000004.
  double power = 1;
  for (int k = 0; k < (e < 0 ? -e : e); ++k) power = power * 10;
  return e < 0 ? m / power : m * power;
}

// Floor division for a positive b. Integer division truncates toward zero, so a negative a is
// rounded the other way: floorDiv(-4, 3) = -((4 + 2) / 3) = -2, and floorDiv(-3, 3) = -1.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Step i of the sequence 1, 2, 5, 10, 20, ...; step 0 is 1.
double oneTwoFive(int i) {
  constexpr double kMantissa[] = {1, 2, 5};
  // Splits i into a decade and a mantissa index from 0 to 2. For example, i = -1 gives decade -1
  // and index 2, so 0.5; i = 4 gives 20.
  const int decade = floorDiv(i, 3);
  return scaled(kMantissa[i - 3 * decade], decade);
}

// The first step of the sequence at or above `value` (positive, finite).
int stepAtOrAbove(double value) {
  // Starts at the decade's 1 step taken from log10, then walks down while that step is too large,
  // which covers log10 rounding up, and up while it is too small. For 30 it starts at i = 3 (10)
  // and climbs to i = 5 (50).
  int i = 3 * static_cast<int>(std::floor(std::log10(value)));
  while (oneTwoFive(i) > value) --i;
  while (oneTwoFive(i) < value) ++i;
  return i;
}

}  // namespace

void Svg::number(double v) {
  char room[320];  // any double with one decimal
  const auto end = decimal::fixed(room, room + sizeof room, v, 1).ptr;
  text_.append(room, end);
}

void Svg::point(double x, double y) {
  number(x);
  raw(",");
  number(y);
}

// Replaces only &, < and >. The shown callers place the result as element content, never inside an
// attribute.
void Svg::escaped(std::string_view s) {
  for (char c : s) {
    if (c == '&') {
      text_ += "&amp;";
    } else if (c == '<') {
      text_ += "&lt;";
    } else if (c == '>') {
      text_ += "&gt;";
    } else {
      text_ += c;
    }
  }
}

void Svg::line(double x1, double y1, double x2, double y2, std::string_view style) {
  raw("<line x1=\"");
  number(x1);
  raw("\" y1=\"");
  number(y1);
  raw("\" x2=\"");
  number(x2);
  raw("\" y2=\"");
  number(y2);
  raw("\" ");
  raw(style);
  raw("/>\n");
}

void Svg::text(double x, double y, std::string_view style, std::string_view content) {
  raw("<text x=\"");
  number(x);
  raw("\" y=\"");
  number(y);
  raw("\" ");
  raw(style);
  raw(">");
  escaped(content);
  raw("</text>\n");
}

void Svg::stroke(std::size_t k) {
  raw("stroke=\"");
  raw(lineColour(k));
  raw("\"");
  const std::string_view dashes = kDashes[k / std::size(kColors) % std::size(kDashes)];
  if (!dashes.empty()) {
    raw(" stroke-dasharray=\"");
    raw(dashes);
    raw("\"");
  }
}

std::string_view lineColour(std::size_t k) { return kColors[k % std::size(kColors)]; }

double Axis::fraction(double v) const {
  // A log axis needs lo and hi positive. There v is placed by its log, so on 1..100 the value 10
  // lands at 0.5.
  if (log) return (std::log10(v) - std::log10(lo)) / (std::log10(hi) - std::log10(lo));
  return (v - lo) / (hi - lo);
}

Axis logAxis(double smallest, double largest) {
  int lo = stepAtOrAbove(smallest);
  // stepAtOrAbove may overshoot smallest; stepping down once then makes lo the step at or below
  // it.
  if (oneTwoFive(lo) > smallest) --lo;
  // hi is kept at least one step above lo, so the log difference in fraction is never zero.
  int hi = std::max(stepAtOrAbove(largest), lo + 1);
  Axis axis{oneTwoFive(lo), oneTwoFive(hi), true, {}};
  // Up to nine steps, which is ten ticks, every step is ticked; wider ranges are ticked at whole
  // decades.
  if (hi - lo <= 9) {
    for (int i = lo; i <= hi; ++i) axis.ticks.push_back(oneTwoFive(i));
    return axis;
  }
  // Decades are rounded outward. first floors lo's decade, and last takes the ceiling of hi's.
  // every is the ceiling of the decade count over 8, and hi is pushed out to a whole number of
  // strides. For 0.003..700, lo is step -8 (0.002) and hi step 9 (1000), so first = -3, last = 3
  // and every = 1, giving ticks from 0.001 to 1000.
  const int first = floorDiv(lo, 3);
  const int last = -floorDiv(-hi, 3);
  const int every = (last - first + 7) / 8;
  axis.lo = scaled(1, first);
  axis.hi = scaled(1, first + (last - first + every - 1) / every * every);
  for (int d = first; scaled(1, d) <= axis.hi; d += every) axis.ticks.push_back(scaled(1, d));
  return axis;
}

Axis linearAxis(double smallest, double largest) {
  // A reversed or single value has no width, so the span becomes the value's own size, at least
  // 0.5. A single 0 gives the axis 0..0.1.
  const double span = largest > smallest ? largest - smallest : std::max(0.5, std::fabs(smallest));
  // The tick width is the first step at or above a sixth of the span. For 3..47, 44 / 6 is about
  // 7.3, so the width is 10 and the ticks run from 0 to 50.
  const int step = stepAtOrAbove(span / 6);
  const int decade = floorDiv(step, 3);
  const double mantissa = oneTwoFive(step - 3 * decade);
  const double width = oneTwoFive(step);
  // first and last count widths. Ticks are computed as n times the mantissa, then scaled by the
  // decade, so no rounding of the width carries into the labels.
  const double first = std::floor(smallest / width);
  double last = std::ceil(largest / width);
  // When smallest equals largest on a whole multiple, the two counts meet; one more width keeps
  // the axis from being empty.
  if (last == first) last = first + 1;
  // The negated test also takes a NaN count. Then the axis is just the data range, with its two
  // ends as ticks.
  if (!(last - first <= 12)) return Axis{smallest, smallest + span, false, {smallest, largest}};
  Axis axis{scaled(first * mantissa, decade), scaled(last * mantissa, decade), false, {}};
  for (double n = first; n <= last; n = n + 1) axis.ticks.push_back(scaled(n * mantissa, decade));
  return axis;
}

void drawAxes(Svg& svg, const Frame& f, const Axis& x_axis, const Axis& y_axis,
              std::string_view x_title, std::string_view y_title) {
  // Frame::y counts up from the bottom, so larger values are drawn higher. Labels sit 8 px left of
  // the frame, right-aligned, and are lowered 4 px toward the line's middle.
  for (double t : y_axis.ticks) {
    const double y = f.y(y_axis, t);
    svg.line(f.left, y, f.left + f.width, y, "stroke=\"#dddddd\"");
    svg.line(f.left - 5, y, f.left, y, "stroke=\"#000000\"");
    svg.text(f.left - 8, y + 4, "text-anchor=\"end\" font-size=\"12\"", csvText(t));
  }
  for (double t : x_axis.ticks) {
    const double x = f.x(x_axis, t);
    svg.line(x, f.top, x, f.top + f.height, "stroke=\"#dddddd\"");
    svg.line(x, f.top + f.height, x, f.top + f.height + 5, "stroke=\"#000000\"");
    svg.text(x, f.top + f.height + 19, "text-anchor=\"middle\" font-size=\"12\"", csvText(t));
  }
  // The frame comes after the grid lines, so its black border is painted over them.
  svg.raw("<rect x=\"");
  svg.number(f.left);
  svg.raw("\" y=\"");
  svg.number(f.top);
  svg.raw("\" width=\"");
  svg.number(f.width);
  svg.raw("\" height=\"");
  svg.number(f.height);
  svg.raw("\" fill=\"none\" stroke=\"#000000\"/>\n");
  svg.text(f.left + f.width / 2, f.top + f.height + 42, "text-anchor=\"middle\" font-size=\"13\"",
           x_title);
  const double y_middle = f.top + f.height / 2;
  // The title is placed at the origin, moved by translate and rotated a quarter turn so it reads
  // upward, centred on the plot's height.
  svg.raw("<text x=\"0\" y=\"0\" text-anchor=\"middle\" font-size=\"13\" transform=\"translate(");
  svg.number(f.left - kAxisRoom + 14);
  svg.raw(",");
  svg.number(y_middle);
  svg.raw(") rotate(-90)\">");
  svg.escaped(y_title);
  svg.raw("</text>\n");
}

void drawSeries(Svg& svg, std::size_t k, std::span<const std::optional<SvgPoint>> points) {
  // Each pass finds the run of present points starting at first; first = end + 1 then skips the
  // missing point that ended it. For present, present, missing, present, missing, missing,
  // present, present, two polylines are drawn, and the lone fourth point appears only as a dot.
  for (std::size_t first = 0; first < points.size();) {
    std::size_t end = first;
    while (end < points.size() && points[end]) ++end;
    if (end - first >= 2) {
      svg.raw("<polyline fill=\"none\" stroke-width=\"2\" ");
      svg.stroke(k);
      svg.raw(" points=\"");
      for (std::size_t p = first; p < end; ++p) {
        if (p > first) svg.raw(" ");
        svg.point(points[p]->x, points[p]->y);
      }
      svg.raw("\"/>\n");
    }
    first = end + 1;  // past the gap, or the end
  }
  // The dots follow all the polylines so they are painted on top. Each present point gets one,
  // always solid, in the line's colour.
  for (const std::optional<SvgPoint>& point : points) {
    if (!point) continue;
    svg.raw("<circle r=\"2.5\" cx=\"");
    svg.number(point->x);
    svg.raw("\" cy=\"");
    svg.number(point->y);
    svg.raw("\" fill=\"");
    svg.raw(lineColour(k));
    svg.raw("\"/>\n");
  }
}

void legendLine(Svg& svg, std::size_t k, double left, double y, std::string_view label) {
  // A 26 px sample of the line's stroke, drawn 4 px above the label's baseline; the label starts 8
  // px after it.
  svg.raw("<line stroke-width=\"2\" ");
  svg.stroke(k);
  svg.raw(" x1=\"");
  svg.number(left);
  svg.raw("\" y1=\"");
  svg.number(y - 4);
  svg.raw("\" x2=\"");
  svg.number(left + 26);
  svg.raw("\" y2=\"");
  svg.number(y - 4);
  svg.raw("\"/>\n");
  svg.text(left + 34, y, "font-size=\"12\"", label);
}

void beginSvg(Svg& svg, double width, double height) {
  svg.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  svg.raw("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"");
  svg.number(width);
  svg.raw("\" height=\"");
  svg.number(height);
  // The viewBox matches the size, so the coordinates the other functions write are pixels.
  svg.raw("\" viewBox=\"0 0 ");
  svg.number(width);
  svg.raw(" ");
  svg.number(height);
  svg.raw("\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\">\n");
  // A full-size white rectangle, painted first, under everything else.
  svg.raw("<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n");
}
