#pragma once
// The centre line of a vibrel, in metres, from the heel (start) to the tip.
#include <string>
#include <variant>
#include <vector>

#include "physics/model/params.hpp"

namespace vibrel {

struct Curve {
  // From the origin along +x; parameter t in [0, 1].
  struct Straight {
    double length;
    bool operator==(const Straight&) const = default;
  };
  // Circle, flat spiral or helix about +z, from (r0, 0, 0), counter-clockwise
  // seen from +z; parameter: the angle in [0, sweep]. The radius grows by
  // radial_pitch and the height by axial_pitch per turn.
  struct Coil {
    double r0;
    double radial_pitch;
    double axial_pitch;
    double sweep;  // rad
    bool operator==(const Coil&) const = default;
  };
  // The polyline through the points; parameter t in [0, m - 1], point i at t = i.
  struct Points {
    std::vector<Point3> points;
    bool operator==(const Points&) const = default;
  };

  std::variant<Straight, Coil, Points> kind;
  bool operator==(const Curve&) const = default;
};

// Cumulative arc length (m) at increasing curve parameters; the first length is 0.
struct ArcLengthTable {
  std::vector<double> params;
  std::vector<double> lengths;
};

// Coils get 4096 table steps per turn, never fewer than 512 and, so that an
// absurd sweep cannot exhaust memory, never more than this (64 full turns).
inline constexpr std::size_t kMaxCoilSteps = std::size_t{1} << 18;

// The centre line of `p.form` in metres. Never fails; see curve_is_valid.
Curve curve_from_params(const Params& p);

// Straight: length > 0. Coil: r0 > 0, sweep > 0 and a positive radius at the
// tip. Points: at least two points. Every kind: a finite, positive length.
// Only valid curves are meshed or resampled.
bool curve_is_valid(const Curve& c);
// The same, with curve_length(c) already measured.
bool curve_is_valid(const Curve& c, double length);

ArcLengthTable arc_length_table(const Curve& c);

// The last cumulative length of the table, in metres; 0 for a point list of
// fewer than two points.
double curve_length(const Curve& c);

// The point at a curve parameter, metres. Polylines clamp the parameter to
// their first and last segment; an empty polyline gives the origin.
Point3 curve_point(const Curve& c, double param);

// n + 1 points at equal arc-length spacing from the heel to the tip (n >= 1;
// n = 0 is treated as 1). Exact for lines, arcs, helices and polylines; to the
// table's resolution for spirals.
std::vector<Point3> resample_curve(const Curve& c, std::size_t n);

// A text that is equal for equal curves and differs when any value differs.
// Point lists enter by count and a 64-bit FNV-1a hash of their coordinates.
std::string debug_curve(const Curve& c);

}  // namespace vibrel
