#include "physics/section/section_polygon.hpp"

#include "physics/model/angle.hpp"

namespace vibrel {

namespace {

std::optional<Outline> imported_section(const std::vector<Point2>& pts) {
  if (pts.size() < 3 || !is_strictly_convex(pts)) return std::nullopt;
  return pts;
}

}  // namespace

std::optional<Outline> section_polygon(const Params& p) {
  switch (p.shape) {
    case Shape::Rectangle: return rectangle_outline(p.rect[0], p.rect[1]);
    case Shape::Round: return round_outline(p.round_d);
    case Shape::RoundFlat: return round_flat_outline(p.round_d, p.flat_depth);
    case Shape::Ellipse: return ellipse_outline(p.ellipse[0], p.ellipse[1]);
    case Shape::Stadium: return stadium_outline(p.stadium[0], p.stadium[1]);
    case Shape::Regular: return regular_outline(p.regular_n, p.regular_af);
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

}  // namespace vibrel
