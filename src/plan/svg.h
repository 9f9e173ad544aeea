// What belrovin-plan's charts share: the SVG writer, the axes and their
// frame, the colours of the lines, a line through points, a legend entry.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Room in pixels for the tick labels and title left of a plot.
inline constexpr double kAxisRoom = 62;

// The text of an SVG document, built piece by piece.
class Svg {
 public:
  void raw(std::string_view s) { text_ += s; }
  // With one decimal.
  void number(double v);
  // "x,y" of a points list.
  void point(double x, double y);
  // `s` with &, < and > as references.
  void escaped(std::string_view s);
  void line(double x1, double y1, double x2, double y2, std::string_view style);
  void text(double x, double y, std::string_view style, std::string_view content);
  // The stroke of line `k`: its colour, and its dashes once the colours repeat.
  void stroke(std::size_t k);
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

// The colour of line `k`; after every colour has been used once, the lines
// go on dashed (Svg::stroke).
std::string_view lineColour(std::size_t k);

struct Axis {
  double lo = 0, hi = 1;
  bool log = false;
  std::vector<double> ticks;

  // 0 at lo, 1 at hi.
  double fraction(double v) const;
};

// From the step of 1, 2, 5, 10, 20, ... at or below `smallest` to the one at
// or above `largest` (both positive, finite), ticked at every step; a range
// of more than nine steps is ticked at whole decades, at most nine of them.
Axis logAxis(double smallest, double largest);

// Whole multiples of a step of 1, 2, 5, 10, ..., about six of them over the
// range (finite); a single value starts an axis of its own size, at least
// 0.5.
Axis linearAxis(double smallest, double largest);

// A plot's place in pixels.
struct Frame {
  double left, top, width, height;
  double x(const Axis& a, double v) const { return left + a.fraction(v) * width; }
  double y(const Axis& a, double v) const { return top + height - a.fraction(v) * height; }
};

// The plot's grid, ticks and their labels, frame and axis titles.
void drawAxes(Svg& svg, const Frame& f, const Axis& x_axis, const Axis& y_axis,
              std::string_view x_title, std::string_view y_title);

// A point of a line in pixels.
struct SvgPoint {
  double x, y;
};

// Line `k` through `points` in order, a missing point a gap: each run of
// two or more a polyline, each point a dot, in the line's colour.
void drawSeries(Svg& svg, std::size_t k, std::span<const std::optional<SvgPoint>> points);

// The legend's entry of line `k`, its label left at `left`, its text's
// baseline at `y`.
void legendLine(Svg& svg, std::size_t k, double left, double y, std::string_view label);

// The XML declaration, the svg element of `width` x `height` pixels, and its
// white background; the document ends with "</svg>\n".
void beginSvg(Svg& svg, double width, double height);
