#pragma once
// Framed line charts of the report: one series (optionally with a filled
// band), a linear or logarithmic x axis, a linear y axis, ticks with their
// texts, and the thinning of long series.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/report/report_canvas.hpp"

namespace vibrel {

struct ChartAxis {
  double x_min = 0, x_max = 1;
  bool log_x = false;  // both bounds positive when set
};

struct ChartSeries {
  std::vector<Point2> series_points;               // (x, y), x increasing
  std::optional<std::vector<Point2>> band_points;  // the other edge of a filled band
  Rgb series_colour;
};

struct PlotBox {
  double left = 32, right = 192, bottom = 0, top = 0;  // mm
};

// The title, then a plot area of height `h_mm` from 32 to 192 mm with grid,
// tick texts, frame, the series and the axis labels; takes h + 15 mm after
// asking for 16 + h.
void draw_chart(ReportCanvas& canvas, std::string_view title, double h_mm, const ChartAxis& axis, double y_min,
                double y_max, const ChartSeries& series, std::string_view x_label, std::string_view y_label);

// The points whose x lies within the axis (NaN dropped), mapped into `box`;
// y is clamped to the box.
std::vector<Point2> chart_points(const std::vector<Point2>& points, const ChartAxis& axis, double y_min,
                                 double y_max, const PlotBox& box);

// Tick values between the bounds, increasing: steps of 1, 2, 5 or 10 times a
// power of ten on a linear axis, the 1-2-5 series on a logarithmic one.
// None when the bounds are equal, reversed or not finite (or, on a
// logarithmic axis, not positive).
std::vector<double> linear_ticks(double lo, double hi);
std::vector<double> log_ticks(double lo, double hi);

// "1.5k" from 1000 up on a logarithmic axis; else no decimals from 100 up
// or for whole numbers, one decimal from 1 up, three below with trailing
// zeros removed.
std::string tick_label(double v, bool log_axis);

// At most `max_count` (≥ 1) points: consecutive chunks of ⌈n / max_count⌉
// points each keep their point with the largest (or smallest) y, the last
// of equal ones, under the total order of doubles.
std::vector<Point2> decimate_by_extreme(const std::vector<Point2>& points, std::size_t max_count,
                                        bool keep_largest);

}  // namespace vibrel
