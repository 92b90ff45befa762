/*
 * Builders for counter-clockwise section polygons. Round shapes sample cos and sin at evenly
 * spaced angles, with fixed point counts. Builders whose sizes can be invalid check them first and
 * return no outline. The hexagon builder intersects neighbouring face lines and accepts the result
 * only if is_strictly_convex passes.
 */
#include "physics/section/outline.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/angle.hpp"

namespace vibrel {

namespace {

constexpr std::size_t kCirclePoints = 64;

// Points on the circle of radius r at angles start + k*step, k = 0..count-1.
void append_arc(Outline& out, double r, double start, double step, std::size_t count,
                double offset_x = 0) {
  for (std::size_t k = 0; k < count; ++k) {
    const double a = start + static_cast<double>(k) * step;
    out.push_back({r * std::cos(a) + offset_x, r * std::sin(a)});
  }
}

Outline circle_like(double a, double b) {
  Outline out;
  out.reserve(kCirclePoints);
  for (std::size_t k = 0; k < kCirclePoints; ++k) {
    const double t = (static_cast<double>(k) * kTwoPi) * (1.0 / kCirclePoints);
    out.push_back({a * std::cos(t), b * std::sin(t)});
  }
  return out;
}

}  // namespace

// No checks here: zero or negative sizes still give four points.
Outline rectangle_outline(double w, double h) { return {{0, 0}, {w, 0}, {w, h}, {0, h}}; }

Outline round_outline(double d) {
  const double r = d * 0.5;
  return circle_like(r, r);
}

Outline ellipse_outline(double a, double b) { return circle_like(a, b); }

std::optional<Outline> round_flat_outline(double d, double depth) {
  // The negated comparisons also reject NaN for either size.
  if (!(depth > 0) || !(depth < d)) return std::nullopt;
  const double r = d * 0.5;
  // For d = 0.6 and depth 0.05: r = 0.3 and cos a0 = 0.25 / 0.3, so the first point has x = 0.25.
  // The clamp absorbs rounding just outside [-1, 1].
  const double a0 = std::acos(std::clamp((r - depth) / r, -1.0, 1.0));
  // The arc runs from a0 to 2pi - a0; the closing edge is the flat.
  Outline out;
  out.reserve(65);
  // 64 steps over the arc of 2pi - 2 a0 make 65 points, the last at 2pi - a0, which mirrors the
  // first below the x axis.
  append_arc(out, r, a0, (kTwoPi - 2 * a0) / 64, 65);
  return out;
}

std::optional<Outline> stadium_outline(double a, double b) {
  if (!(b > 0) || !(b <= a)) return std::nullopt;
  const double r = b * 0.5;
  // The end circles are centred at (±e, 0). For a = 1 and b = 0.6: r = 0.3 and e = 0.2, so the
  // outline spans x = ±0.5.
  const double e = (a - b) * 0.5;
  Outline out;
  out.reserve(66);
  // The right half circle runs from -pi/2 to pi/2, both ends included. The left one then runs from
  // pi/2 to 3pi/2. The straight sides are the edges between the two arcs.
  for (std::size_t i = 0; i <= 32; ++i) {
    const double t = static_cast<double>(i) * std::numbers::pi * (1.0 / 32) - std::numbers::pi / 2;
    out.push_back({r * std::cos(t) + e, r * std::sin(t)});
  }
  for (std::size_t k = 0; k <= 32; ++k) {
    const double t = static_cast<double>(k) * std::numbers::pi * (1.0 / 32) + std::numbers::pi / 2;
    out.push_back({r * std::cos(t) - e, r * std::sin(t)});
  }
  return out;
}

Outline regular_outline(std::uint64_t n, double af) {
  n = std::min(n, kMaxRegularSides);
  Outline out;
  // Returning here keeps n = 0 from reaching the divisions by nd.
  if (n == 0) return out;
  const double nd = static_cast<double>(n);
  // The circumradius is the apothem af/2 divided by cos(pi/n); for n = 4 and af = 0.6 it is 0.3 /
  // cos 45° ≈ 0.4243.
  const double circumradius = af * 0.5 / std::cos(std::numbers::pi / nd);
  out.reserve(n);
  for (std::uint64_t i = 0; i < n; ++i) {
    // The pi/n offset puts the first and last vertices at ±pi/n, so the side between them is
    // vertical at x = af/2.
    const double a = static_cast<double>(i) * kTwoPi / nd + std::numbers::pi / nd;
    out.push_back({circumradius * std::cos(a), circumradius * std::sin(a)});
  }
  return out;
}

std::optional<Outline> trapezoid_outline(double b1, double b2, double h) {
  if (!(b1 > 0) || !(b2 > 0) || !(h > 0)) return std::nullopt;
  return Outline{{0, 0}, {b1, 0}, {(b1 + b2) * 0.5, h}, {(b1 - b2) * 0.5, h}};
}

std::optional<Outline> triangle_outline(double a, double b, double c) {
  if (!(a > 0) || !(b > 0) || !(c > 0)) return std::nullopt;
  // Strict inequalities reject flat triangles such as 1, 1, 2.
  if (!(a < b + c) || !(b < a + c) || !(c < a + b)) return std::nullopt;
  // The law of cosines gives the apex: for a = 1, b = 1.3, c = 1.7, x = (1 + 2.89 - 1.69) / 2 =
  // 1.1 and y = sqrt(2.89 - 1.21) ≈ 1.2961.
  const double x = (a * a + c * c - b * b) / (2 * a);
  // The max with 0 keeps rounding from handing a slightly negative value to sqrt.
  const double y = std::sqrt(std::max(c * c - x * x, 0.0));
  return Outline{{0, 0}, {a, 0}, {x, y}};
}

std::optional<Outline> hexagon_outline(const Triple& angle_rad, const Triple& plus,
                                       const Triple& minus) {
  struct Face {
    double angle;
    double dist;
  };
  std::array<Face, 6> faces{};
  for (std::size_t j = 0; j < 3; ++j) {
    faces[2 * j] = {angle_rad[j], plus[j]};
    // Each pair j gives two faces with opposite normals, at plus[j] and minus[j].
    faces[2 * j + 1] = {angle_rad[j] + std::numbers::pi, minus[j]};
  }
  // Angles are not reduced to one turn: directions whose faces do not follow
  // each other round the circle give a non-convex outline, rejected below.
  std::stable_sort(faces.begin(), faces.end(),
                   [](const Face& l, const Face& r) { return l.angle < r.angle; });
  Outline out;
  out.reserve(6);
  for (std::size_t j = 0; j < 6; ++j) {
    const Face& f = faces[j];
    const Face& g = faces[(j + 1) % 6];
    // Each face is the line x cos f + y sin f = dist. det equals sin(g - f), and the vertex is
    // solved by Cramer's rule.
    const double det = std::cos(f.angle) * std::sin(g.angle) - std::sin(f.angle) * std::cos(g.angle);
    // The negated comparison also rejects NaN angles.
    if (!(std::abs(det) >= 1e-9)) return std::nullopt;
    out.push_back({(f.dist * std::sin(g.angle) - g.dist * std::sin(f.angle)) / det,
                   (g.dist * std::cos(f.angle) - f.dist * std::cos(g.angle)) / det});
  }
  if (!is_strictly_convex(out)) return std::nullopt;
  return out;
}

bool is_strictly_convex(const Outline& outline) {
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Point2& p = outline[i];
    const Point2& q = outline[(i + 1) % n];
    const Point2& s = outline[(i + 2) % n];
    // Cross product of edges pq and qs: positive means a left turn. One or two points give 0 and
    // fail.
    const double cross = (q[0] - p[0]) * (s[1] - q[1]) - (q[1] - p[1]) * (s[0] - q[0]);
    if (!(cross > 1e-9)) return false;
  }
  return true;
}

}  // namespace vibrel
