#include "physics/section/section_polygon.hpp"

#include <cmath>
#include <initializer_list>

#include "base/angle.hpp"
#include "physics/section/polygon_props.hpp"

namespace vibrel {

namespace {

std::optional<Outline> imported_section(const std::vector<Point2>& pts) {
  if (pts.size() < 3 || !is_strictly_convex(pts)) return std::nullopt;
  return pts;
}

bool finite_positive(double v) { return std::isfinite(v) && v > 0; }

// The sizes that the rectangle, round, ellipse and regular builders use as
// they come: a zero, negative or overflowing size makes a polygon of no area,
// or one the right way round whose sizes mean nothing (a rectangle of -3 by
// -5 has an area of +15).
bool sizes_are_positive(std::initializer_list<double> sizes) {
  for (double size : sizes) {
    if (!finite_positive(size)) return false;
  }
  return true;
}

// An outline every analysis can divide by: finite points, and an area,
// second moments and torsion constant that are finite and positive. A
// polygon of two sides, or one so thin or so large that its moments vanish
// or overflow in 64-bit floats, is no section.
bool has_positive_sizes(const Outline& outline) {
  for (const Point2& q : outline) {
    if (!std::isfinite(q[0]) || !std::isfinite(q[1])) return false;
  }
  const SectionProps s = polygon_moments(outline);
  return finite_positive(s.area) && finite_positive(s.i1) && finite_positive(s.i2) && finite_positive(s.ip) &&
         finite_positive(s.j);
}

std::optional<Outline> outline_of(const Params& p) {
  switch (p.shape) {
    case Shape::Rectangle:
      if (!sizes_are_positive({p.rect[0], p.rect[1]})) return std::nullopt;
      return rectangle_outline(p.rect[0], p.rect[1]);
    case Shape::Round:
      if (!sizes_are_positive({p.round_d})) return std::nullopt;
      return round_outline(p.round_d);
    case Shape::RoundFlat: return round_flat_outline(p.round_d, p.flat_depth);
    case Shape::Ellipse:
      if (!sizes_are_positive({p.ellipse[0], p.ellipse[1]})) return std::nullopt;
      return ellipse_outline(p.ellipse[0], p.ellipse[1]);
    case Shape::Stadium: return stadium_outline(p.stadium[0], p.stadium[1]);
    case Shape::Regular:
      if (p.regular_n < 3 || !sizes_are_positive({p.regular_af})) return std::nullopt;
      return regular_outline(p.regular_n, p.regular_af);
    case Shape::Trapezoid: return trapezoid_outline(p.trapezoid[0], p.trapezoid[1], p.trapezoid[2]);
    case Shape::Triangle: return triangle_outline(p.tri[0], p.tri[1], p.tri[2]);
    case Shape::Hexagon: {
      Triple angles{};
      for (std::size_t j = 0; j < 3; ++j) angles[j] = p.hex_angles_deg[j] * kRadPerDeg;
      return hexagon_outline(angles, p.hex_d_plus, p.hex_d_minus);
    }
    case Shape::Imported: return imported_section(p.section_pts);
  }
  return std::nullopt;
}

}  // namespace

std::optional<Outline> section_polygon(const Params& p) {
  std::optional<Outline> outline = outline_of(p);
  if (outline && !has_positive_sizes(*outline)) return std::nullopt;
  return outline;
}

}  // namespace vibrel
