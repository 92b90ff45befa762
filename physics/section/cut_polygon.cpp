/*
 * Models a milling cut as one half-plane clip. cut_polygon projects every vertex on dir, raises
 * the lowest projection by the depth to get a cutting level, and keeps the part of the outline at
 * or above that level. milled_section turns the parameters' angles into dir. Results that are
 * degenerate or clockwise are rejected through their signed area.
 */
#include "physics/section/cut_polygon.hpp"

#include <cmath>
#include <limits>

#include "base/angle.hpp"

namespace vibrel {

namespace {

// The signed area of polygon_props, without the rest of its work.
double signed_area(const Outline& pts) {
  double sum = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const Point2& p = pts[i];
    const Point2& q = pts[(i + 1) % pts.size()];
    sum += p[0] * q[1] - q[0] * p[1];
  }
  return sum / 2;
}

}  // namespace

std::optional<Outline> cut_polygon(const Outline& outline, Point2 dir, double depth_mm) {
  if (outline.empty()) return std::nullopt;
  auto project = [&](const Point2& p) { return p[0] * dir[0] + p[1] * dir[1]; };
  double lowest = std::numeric_limits<double>::infinity();
  for (const Point2& p : outline) {
    const double d = project(p);
    if (d < lowest) lowest = d;  // NaN never compares less: skipped
  }
  // For example, projections from -0.3 to 0.3 with a depth of 0.05 give a level of -0.25.
  const double level = depth_mm + lowest;

  // Keep the half-plane p.dir >= level (Sutherland-Hodgman, one edge).
  Outline out;
  // Each edge adds at most two points and a single cut line crosses a convex outline twice, hence
  // n + 1.
  out.reserve(outline.size() + 1);
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Point2& e = outline[i];
    const Point2& f = outline[(i + 1) % n];
    const double g = project(e) - level;
    const double h = project(f) - level;
    auto crossing = [&] {
      // g and h differ in sign here, so t lies in (0, 1]. For example, g = 0.1 and h = -0.3 give t
      // = 0.25.
      const double t = g / (g - h);
      return Point2{e[0] + t * (f[0] - e[0]), e[1] + t * (f[1] - e[1])};
    };
    // A point exactly on the level counts as kept, so crossing is only called when g - h is
    // nonzero.
    if (g >= 0) {
      out.push_back(e);
      if (h < 0) out.push_back(crossing());
    } else if (h >= 0) {
      out.push_back(crossing());
    }
  }
  // The negated comparison also rejects a NaN area, and a clockwise input keeps its negative area
  // and is rejected.
  if (out.size() <= 2 || !(signed_area(out) > 1e-12)) return std::nullopt;
  return out;
}

std::optional<Outline> milled_section(const Params& p, const Outline& outline, double depth_mm) {
  // A NaN depth is not caught here: its level makes every comparison false, nothing is kept, and
  // the result is absent.
  if (depth_mm <= 0) return outline;
  const double a = (p.cut_angle_deg + p.section_angle_deg) * kRadPerDeg;
  // The y component is negated, so a = 90° gives dir (0, -1): the highest y projects lowest, and
  // the cut comes off +y.
  return cut_polygon(outline, {std::cos(a), -std::sin(a)}, depth_mm);
}

}  // namespace vibrel
