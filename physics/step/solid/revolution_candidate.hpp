#pragma once
// One body found in a solid of revolution: a closed meridian section swept
// about the axis over an angle. Which bodies can be a vibrel, how long each
// is, and, for a usable one, its centre line (the arc through the section's
// centroid) and its section centred on that centroid.
//
// Lengths are millimetres, angles radians, in the frame of the axis: a
// profile point is (r, z), r the distance from the axis and z the position
// along it; angles run counter-clockwise about the axis from the frame's x
// direction towards its y direction.
#include <cstddef>
#include <vector>

#include "base/angle.hpp"
#include "base/point3.hpp"
#include "base/result.hpp"
#include "physics/model/params.hpp"

namespace vibrel {

struct RevolutionCandidate {
  // The meridian section, (r, z) in mm, closed implicitly. As the import
  // builds it: counter-clockwise, at least three points.
  std::vector<Point2> profile;
  double start = 0.0;  // angle at which the body begins, rad
  double sweep = 0.0;  // angle covered counter-clockwise from start, rad; 2π for a whole ring
  bool start_joined = false;  // the solid goes on beyond `start`, through material within the section's box
  bool end_joined = false;    // the same beyond start + sweep
};

// A centre line with the section that goes with it.
struct RevolutionCentreLine {
  std::vector<Point3> centre_line;  // mm, from heel to tip, the axis being the third coordinate axis
  std::vector<Point2> section;      // mm, about the centroid, counter-clockwise
};

// Two points closer than this are one point, mm.
inline constexpr double kSamePointMm = 1e-6;

// The cross product of two vectors of the meridian plane, x1 y2 - y1 x2.
inline double cross(const Point2& a, const Point2& b) { return a[0] * b[1] - a[1] * b[0]; }

// A whole ring sweeps more than this: a full turn less 1e-9 rad.
inline constexpr double kWholeRingSweep = kTwoPi - 1e-9;
// A centre line has at most this many segments.
inline constexpr std::size_t kRevolutionMaxSegments = 1'000'000;

// The area centroid (r, z) of the profile, mm.
Point2 profile_centroid(const RevolutionCandidate& candidate);

// The developed length of the arc through the section's centroid: the
// centroid's r times the sweep, mm.
double revolution_length(const RevolutionCandidate& candidate);

// Whether the body can be a vibrel: not a whole ring, free at one end at
// least, of strictly convex counter-clockwise section, and slender (its
// developed length at least ten times the section's largest width).
bool revolution_is_usable(const RevolutionCandidate& candidate);

// n + 1 points of the arc of radius cx at height cz from `start` to
// start + sweep; reversed, from the other end, with the second and third
// coordinates negated so that it again turns counter-clockwise.
std::vector<Point3> sample_arc(std::size_t n, const RevolutionCandidate& candidate, bool reverse, double cx,
                               double cz);

// The centre line in n segments, n = ceil(length / step_mm) and at least 1,
// with the profile about its centroid, mirrored and listed backwards when
// reversed. Refuses a length or step that would give more than
// kRevolutionMaxSegments segments or no finite count.
Result<RevolutionCentreLine> revolution_centre_line(const RevolutionCandidate& candidate, bool reverse,
                                                    double step_mm);

}  // namespace vibrel
