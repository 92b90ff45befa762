#pragma once
// Section outlines: closed polygons in the section plane, millimetres,
// counter-clockwise, the first point not repeated. A builder that cannot make
// a valid section from its sizes returns no outline; callers say what is
// missing ("section invalide").
#include <cstdint>
#include <optional>
#include <vector>

#include "physics/model/params.hpp"

namespace vibrel {

using Outline = std::vector<Point2>;

// Regular polygons with more sides than this are built with this many: the
// outline is then a circle to within 1e-4 of its size, an absurd setting
// cannot exhaust memory, and the milled outlines an update writes for a cut
// along a whole wire of the finest mesh stay within a few tens of megabytes.
inline constexpr std::uint64_t kMaxRegularSides = 256;

// (0,0), (w,0), (w,h), (0,h). Sizes are used as given.
Outline rectangle_outline(double w, double h);
// 64 points on the circle of diameter d about the origin, the first at (d/2, 0).
Outline round_outline(double d);
// The round outline with a vertical flat of the given depth on its +x side:
// 65 points, the flat being the closing edge. Absent unless 0 < depth < d.
std::optional<Outline> round_flat_outline(double d, double depth);
// 64 points (a cos t, b sin t) with semi-axes a along x and b along y.
Outline ellipse_outline(double a, double b);
// Overall length a along x, width b along y, centred: two half circles of 33
// points each. Absent unless 0 < b <= a.
std::optional<Outline> stadium_outline(double a, double b);
// n sides (at most kMaxRegularSides) with width across flats af; one side is
// perpendicular to +x. n = 0 gives an empty outline.
Outline regular_outline(std::uint64_t n, double af);
// Bottom b1 on the x axis from the origin, top b2 centred over it at height h.
// Absent when any size is <= 0.
std::optional<Outline> trapezoid_outline(double b1, double b2, double h);
// Side a on the x axis from the origin, b from (a, 0) to the apex, c from the
// origin to the apex. Absent unless all sides are positive and the triangle
// inequality holds strictly.
std::optional<Outline> triangle_outline(double a, double b, double c);
// Hexagon bounded by three pairs of parallel faces: face j lies at distance
// plus[j] along direction angle_rad[j], its opposite at minus[j] along
// angle_rad[j] + pi. Absent when two neighbouring faces are parallel or the
// result is not strictly convex.
std::optional<Outline> hexagon_outline(const Triple& angle_rad, const Triple& plus,
                                       const Triple& minus);

// Every turn (p_i, p_i+1, p_i+2) must have a cross product above 1e-9 mm^2:
// accepts only counter-clockwise, strictly convex outlines without repeated
// or collinear consecutive points. NaN fails.
bool is_strictly_convex(const Outline& outline);

}  // namespace vibrel
