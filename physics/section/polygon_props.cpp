/*
 * Computes section properties from a polygon's edges. polygon_moments finds the signed area and
 * centroid by the shoelace sums, then second moments about the centroid, principal moments and
 * axis by Mohr's circle, and the torsion constant. polygon_props adds widths from projections on
 * 180 directions. second_moment_along rotates the stored moments to any direction. The centroid
 * must be known before the second-moment loop, which shifts every point by it.
 */
#include "physics/section/polygon_props.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vibrel {

SectionProps polygon_moments(const Outline& outline) {
  const std::size_t n = outline.size();
  SectionProps s;

  // c is each edge's cross product: twice the signed area of the triangle it makes with the
  // origin.
  double cross_sum = 0, cx = 0, cy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Point2& p = outline[i];
    const Point2& q = outline[(i + 1) % n];
    const double c = p[0] * q[1] - q[0] * p[1];
    cross_sum += c;
    cx += c * (p[0] + q[0]);
    cy += c * (p[1] + q[1]);
  }
  s.area = cross_sum / 2;
  // An empty or zero-area outline gives 0 / 0 here, so the centroid is NaN.
  s.centroid = {cx / (6 * s.area), cy / (6 * s.area)};

  // Second moments about the centroid, from the cross products recomputed on
  // the shifted points so that no large terms cancel.
  for (std::size_t i = 0; i < n; ++i) {
    const double x0 = outline[i][0] - s.centroid[0], y0 = outline[i][1] - s.centroid[1];
    const double x1 = outline[(i + 1) % n][0] - s.centroid[0];
    const double y1 = outline[(i + 1) % n][1] - s.centroid[1];
    const double d = x0 * y1 - x1 * y0;
    // Standard per-edge polygon terms for the integrals of x², y² and xy, each weighted by the
    // edge's cross product d.
    s.sxx += d * (x0 * x0 + x0 * x1 + x1 * x1) / 12;
    s.syy += d * (y0 * y0 + y0 * y1 + y1 * y1) / 12;
    s.sxy += d * (x0 * y1 + 2 * x0 * y0 + 2 * x1 * y1 + x1 * y0) / 24;
  }

  // Mohr's circle.
  const double h = (s.sxx - s.syy) / 2;
  // r is the circle's radius, so i1 and i2 are its centre minus and plus r.
  const double r = std::sqrt(s.sxy * s.sxy + h * h);
  s.i1 = (s.sxx + s.syy) / 2 - r;
  s.i2 = (s.sxx + s.syy) / 2 + r;
  // For example, sxx = 2, syy = 1, sxy = 0 give h = 0.5 and theta1 = ±pi/2. Along y,
  // second_moment_along then returns syy = 1 = i1.
  s.theta1 = std::atan2(-s.sxy, -h) / 2;
  s.ip = s.sxx + s.syy;
  s.j = std::pow(s.area, 4) / (40 * s.ip);
  return s;
}

SectionProps polygon_props(const Outline& outline) {
  SectionProps s = polygon_moments(outline);
  constexpr double inf = std::numeric_limits<double>::infinity();
  s.extent_max = 0;
  s.extent_min = inf;
  // A width at phi + pi equals the width at phi, so the whole degrees 0..179 cover every
  // direction.
  for (int m = 0; m < 180; ++m) {
    const double phi = m * std::numbers::pi / 180;
    const double ux = std::cos(phi), uy = std::sin(phi);
    double lo = inf, hi = -inf;
    for (const Point2& p : outline) {
      const double proj = p[0] * ux + p[1] * uy;
      lo = std::min(lo, proj);
      hi = std::max(hi, proj);
    }
    const double width = hi - lo;
    // A NaN width is skipped, so one bad direction cannot poison both extents.
    if (std::isnan(width)) continue;
    s.extent_max = std::max(s.extent_max, width);
    s.extent_min = std::min(s.extent_min, width);
  }
  return s;
}

double second_moment_along(const SectionProps& props, double theta) {
  const double c = std::cos(theta), s = std::sin(theta);
  // theta = 0 gives sxx, and theta = pi/2 gives syy.
  return props.sxx * c * c + props.syy * s * s + 2 * props.sxy * s * c;
}

}  // namespace vibrel
