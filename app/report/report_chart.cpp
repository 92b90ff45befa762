/*
 * Turns one data series into a framed chart on the report canvas and holds the helpers it relies
 * on. draw_chart reserves room and writes the title. It then places a PlotBox under the cursor and
 * draws the x gridlines and tick texts (none when axis_is_drawable fails), the y gridlines and the
 * frame. Next come the optional band and the series, both mapped through chart_points, then the
 * axis labels, and the cursor moves below the chart. Long series are thinned with
 * decimate_by_extreme before being passed in.
 */
#include "app/report/report_chart.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "app/report/report_number.hpp"

namespace vibrel {

namespace {

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Where v lies between lo and hi, clamped to [0, 1]; 0 (the left or bottom
// edge) when the range is empty or reversed.
double fraction(double v, double lo, double hi) { return hi > lo ? clamp01((v - lo) / (hi - lo)) : 0.0; }

// The x fraction of a value within the axis.
double x_fraction(double x, const ChartAxis& axis) {
  // For the log axis 20 to 2000, x = 200 gives (log 200 − log 20) / (log 2000 − log 20) = 0.5. An
  // x below x_min is raised to it first, so a zero or negative x never reaches the logarithm.
  if (axis.log_x) {
    if (!(axis.x_min > 0)) return 0.0;
    return fraction(std::log(std::max(x, axis.x_min)), std::log(axis.x_min), std::log(axis.x_max));
  }
  return fraction(x, axis.x_min, axis.x_max);
}

// This only gates the x gridlines and tick texts; draw_chart still draws the frame, series and
// labels for an axis that fails it.
bool axis_is_drawable(const ChartAxis& axis) {
  const bool finite = std::isfinite(axis.x_min) && std::isfinite(axis.x_max);
  return finite && axis.x_min < axis.x_max && (!axis.log_x || axis.x_min > 0);
}

// Doubles ordered totally (IEEE 754 totalOrder): -NaN < -inf < ... < -0 < +0
// < ... < +inf < +NaN.
std::int64_t total_order_key(double v) {
  // Positive doubles already order correctly as signed integers. Negative ones come out negative,
  // but in reversed magnitude order. XOR with INT64_MAX flips every bit but the sign, which
  // reverses them while keeping them below zero: −0 becomes −1, just under +0's key of 0.
  const auto bits = std::bit_cast<std::int64_t>(v);
  return bits < 0 ? bits ^ INT64_MAX : bits;
}

void draw_tick_text(ReportCanvas& canvas, double v, bool log_axis, double x, double y) {
  draw_text(canvas, tick_label(v, log_axis), 6.5, x, y, canvas.font_mono, LABEL_GREY);
}

}  // namespace

// e is a fifth of the span and f is the power of ten at or below it. The step is the first of 1,
// 2, 5 or 10 times f that reaches e. For 0 to 3: e = 0.6 and f = 0.1, so 0.1, 0.2 and 0.5 fall
// short and the step is 1.
std::vector<double> linear_ticks(double lo, double hi) {
  std::vector<double> ticks;
  if (!(std::isfinite(lo) && std::isfinite(hi) && lo < hi)) return ticks;
  const double e = (hi - lo) / 5;
  const double f = std::pow(10.0, std::floor(std::log10(e)));
  double step = e;
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * f >= e) {
      step = m * f;
      break;
    }
  }
  for (double t = std::ceil(lo / step) * step; t <= hi + 1e-9 * step; t += step) {
    // Repeated addition of the step can leave a tiny residue where a tick should be zero; such a
    // tick is stored as exactly 0.0.
    ticks.push_back(std::abs(t) < 1e-12 * step ? 0.0 : t);
  }
  return ticks;
}

// For 1.5 to 9, the decades 10^0 and 10^1 give the candidates 1, 2, 5, 10, 20 and 50, and only 2
// and 5 lie within the bounds.
std::vector<double> log_ticks(double lo, double hi) {
  std::vector<double> ticks;
  if (!(std::isfinite(lo) && std::isfinite(hi) && lo > 0 && lo < hi)) return ticks;
  const int first = static_cast<int>(std::floor(std::log10(lo)));
  const int last = static_cast<int>(std::ceil(std::log10(hi)));
  for (int p = first; p <= last; ++p) {
    for (double m : {1.0, 2.0, 5.0}) {
      const double v = m * std::pow(10.0, p);
      if (v >= lo && v <= hi) ticks.push_back(v);
    }
  }
  return ticks;
}

std::string tick_label(double v, bool log_axis) {
  // {fmt}'s plain {} writes the shortest text that reads back the same value, so 1500 gives "1.5k"
  // and 20000 gives "20k".
  if (log_axis && v >= 1000) return fmt::format("{}k", v / 1000);
  if (std::abs(v) >= 100 || v == std::trunc(v)) return fixed_text(v, 0);
  if (std::abs(v) >= 1) return fixed_text(v, 1);
  std::string text = fixed_text(v, 3);
  while (text.back() == '0') text.pop_back();
  return text;
}

std::vector<Point2> chart_points(const std::vector<Point2>& points, const ChartAxis& axis, double y_min,
                                 double y_max, const PlotBox& box) {
  std::vector<Point2> mapped;
  mapped.reserve(points.size());
  for (const Point2& p : points) {
    // Because the range test is negated, it also drops a NaN x, which fails every comparison.
    if (!(p[0] >= axis.x_min && p[0] <= axis.x_max)) continue;
    const double fx = x_fraction(p[0], axis);
    const double fy = std::isnan(p[1]) ? 0.0 : fraction(p[1], y_min, y_max);
    mapped.push_back({box.left + (box.right - box.left) * fx, box.bottom + (box.top - box.bottom) * fy});
  }
  return mapped;
}

std::vector<Point2> decimate_by_extreme(const std::vector<Point2>& points, std::size_t max_count,
                                        bool keep_largest) {
  max_count = std::max<std::size_t>(max_count, 1);
  if (points.size() <= max_count) return points;
  // One point is kept per chunk of ⌈n / max_count⌉, so the result can fall short of max_count:
  // 4001 points with a maximum of 1500 give chunks of 3 and 1334 points.
  const std::size_t chunk = (points.size() + max_count - 1) / max_count;
  std::vector<Point2> kept;
  kept.reserve((points.size() + chunk - 1) / chunk);
  for (std::size_t start = 0; start < points.size(); start += chunk) {
    const std::size_t end = std::min(points.size(), start + chunk);
    std::size_t best = start;
    for (std::size_t i = start + 1; i < end; ++i) {
      const std::int64_t a = total_order_key(points[i][1]);
      const std::int64_t b = total_order_key(points[best][1]);
      // The non-strict comparison lets a later equal y win, and the total-order keys give NaN and
      // signed zeros a fixed rank.
      if (keep_largest ? a >= b : a <= b) best = i;
    }
    kept.push_back(points[best]);
  }
  return kept;
}

void draw_chart(ReportCanvas& canvas, std::string_view title, double h_mm, const ChartAxis& axis, double y_min,
                double y_max, const ChartSeries& series, std::string_view x_label, std::string_view y_label) {
  // Asking for room for the title, the plot and the texts below it together keeps the title from
  // being left alone at the foot of a page. The cursor then drops 4 + h + 11, which is h + 15.
  ensure_room(canvas, 16 + h_mm);
  draw_text(canvas, title, 9, page_left_mm, canvas.cursor_y, canvas.font_bold, INK);
  canvas.cursor_y -= 4;
  const PlotBox box{32, 192, canvas.cursor_y - h_mm, canvas.cursor_y};

  const bool drawable = axis_is_drawable(axis);
  const std::vector<double> x_ticks =
      !drawable ? std::vector<double>{} : axis.log_x ? log_ticks(axis.x_min, axis.x_max)
                                                     : linear_ticks(axis.x_min, axis.x_max);
  for (double v : x_ticks) {
    const double px = box.left + (box.right - box.left) * x_fraction(v, axis);
    stroke_line(canvas, {{px, box.bottom}, {px, box.top}}, false, RULE_GREY, 0.2);
    draw_tick_text(canvas, v, axis.log_x, px - 2, box.bottom - 3.5);
  }
  for (double v : linear_ticks(y_min, y_max)) {
    const double py = box.bottom + h_mm * fraction(v, y_min, y_max);
    stroke_line(canvas, {{box.left, py}, {box.right, py}}, false, RULE_GREY, 0.2);
    draw_tick_text(canvas, v, false, page_left_mm, py - 1);
  }
  stroke_line(canvas, {{box.left, box.bottom}, {box.right, box.bottom}, {box.right, box.top}, {box.left, box.top}},
              true, LABEL_GREY, 0.3);

  const std::vector<Point2> line = chart_points(series.series_points, axis, y_min, y_max, box);
  if (series.band_points) {
    const std::vector<Point2> band = chart_points(*series.band_points, axis, y_min, y_max, box);
    // The area runs out along the series and back along the reversed band, giving one closed
    // outline between the two edges.
    std::vector<Point2> area = line;
    area.insert(area.end(), band.rbegin(), band.rend());
    const Rgb c = series.series_colour;
    // The fill is three parts white to one part colour: a channel of 0 becomes 0.75, and a channel
    // of 1 stays 1.
    fill_polygon(canvas, area, {0.75 + 0.25 * c.r, 0.75 + 0.25 * c.g, 0.75 + 0.25 * c.b});
    stroke_line(canvas, band, false, c, 0.25);
  }
  stroke_line(canvas, line, false, series.series_colour, 0.3);

  draw_text(canvas, x_label, 6.5, 178, box.bottom - 7, canvas.font_regular, LABEL_GREY);
  draw_text(canvas, y_label, 6.5, 33, box.top + 1.2, canvas.font_regular, LABEL_GREY);
  // Going 11 mm below the plot clears the tick texts at 3.5 mm and the x label at 7 mm.
  canvas.cursor_y = box.bottom - 11;
}

}  // namespace vibrel
