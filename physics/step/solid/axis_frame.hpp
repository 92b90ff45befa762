#pragma once
// The axis of revolution of a solid: its frame, the coordinates of a point
// about it, and the search for it among the placements of the cylinders,
// cones and tori of a STEP file.
#include <optional>

#include "physics/step/entity_access.hpp"
#include "physics/step/representation_units.hpp"

namespace vibrel {

// Right-handed: z along the axis, x perpendicular to it, y = z × x. The
// origin is the point of the axis nearest to the file's origin.
struct AxisFrame {
  Point3 origin{};  // mm
  Point3 x{1.0, 0.0, 0.0};
  Point3 y{0.0, 1.0, 0.0};
  Point3 z{0.0, 0.0, 1.0};
};

// A point about the axis.
struct FramePoint {
  double r = 0.0;      // distance from the axis, mm
  double z = 0.0;      // position along the axis, mm
  double theta = 0.0;  // angle from x towards y, rad, in [-π, π]
};

FramePoint to_axis_frame(const AxisFrame& frame, const Point3& p);

// Whether a circle with this centre (mm) and unit axis direction is coaxial
// with the frame: parallel within 1e-9 in cosine, centre within 1e-6 mm of
// the axis line.
bool circle_on_axis(const AxisFrame& frame, const Point3& centre, const Point3& direction);

// The axis shared by the most cylinders, cones and tori (the first found
// among equals, cylinders before cones before tori), turned to point the
// positive way of its largest component; absent when no such surface has a
// readable placement. Each surface is read in its own length unit: the
// context's length factor is set to the surface's scope before its
// placement is read.
std::optional<AxisFrame> find_revolution_axes(StepContext& context, const LengthScopes& scopes);

}  // namespace vibrel
