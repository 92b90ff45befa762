#pragma once
// Properties of a section outline, all in the outline's millimetre units.
#include "physics/section/outline.hpp"

namespace vibrel {

struct SectionProps {
  Point2 centroid{};  // mm
  double area = 0;    // signed: positive for a counter-clockwise outline, mm^2
  double sxx = 0;     // integral of x^2 about the centroid, mm^4
  double syy = 0;     // integral of y^2 about the centroid, mm^4
  double sxy = 0;     // integral of x y about the centroid, mm^4
  double i1 = 0;      // smaller principal second moment, mm^4
  double i2 = 0;      // larger principal second moment, mm^4
  // Direction of axis 1 in [-pi/2, pi/2]: a displacement along
  // (cos theta1, sin theta1) is resisted by i1 (the lower note); axis 2, at
  // theta1 + pi/2, by i2.
  double theta1 = 0;
  double ip = 0;          // polar moment sxx + syy, mm^4
  double j = 0;           // torsion constant, mm^4
  double extent_max = 0;  // largest width over 180 whole-degree directions, mm
  double extent_min = 0;  // smallest width over the same directions, mm
};

// Green's theorem over the polygon's edges. The torsion constant is Saint-
// Venant's approximation A^4 / (40 Ip), a few per cent low for compact convex
// sections (1.3 % for a circle). Any outline is accepted: an empty one gives area 0,
// a NaN centroid and torsion constant, extent_max 0 and extent_min -infinity.
SectionProps polygon_props(const Outline& outline);

// The same without the extents (left 0), which cost more than all the rest:
// for the many slices of a milled wire, whose extents nothing reads.
SectionProps polygon_moments(const Outline& outline);

// The second moment (mm^4) that resists a displacement along
// (cos theta, sin theta): sxx cos² + syy sin² + 2 sxy sin cos. It runs from
// i1 along axis 1 to i2 along axis 2.
double second_moment_along(const SectionProps& props, double theta);

}  // namespace vibrel
