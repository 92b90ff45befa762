#pragma once
// The meridian profiles of a solid of revolution: from the circles about the
// axis and the faces between them, the bodies with their closed sections,
// angular extents and joined ends. Works on numbers in the frame of the axis
// alone: radius r and axial position z in mm, angles in radians about the
// axis.
#include <cstddef>
#include <numbers>
#include <vector>

#include "physics/step/solid/revolution_candidate.hpp"

namespace vibrel {

// An arc or a whole circle about the axis. It covers the angles from `start`
// counter-clockwise over `sweep`.
struct CircleEdge {
  double radius = 0.0;  // mm
  double z = 0.0;       // mm
  double start = 0.0;   // rad, as the frame gives it, in [-π, π]
  double sweep = 0.0;   // rad, in [0, 2π]; 2π for a closed circle
};

// How the meridian of a face runs between its two circles.
enum class MeridianKind {
  ShorterArc = 0,       // the shorter arc of the torus's meridian circle
  ArcThroughPoint = 1,  // the arc of the meridian circle through `midpoint`
  Linear = 2,           // a straight line: plane, cylinder or cone
};

// One face between circles about the axis.
struct ProfileFace {
  MeridianKind kind = MeridianKind::Linear;
  Point2 midpoint{};          // (r, z), mm; ArcThroughPoint only
  double major_radius = 0.0;  // R of the torus, mm; arc kinds only
  double centre_z = 0.0;      // axial position of the torus's centre, mm; arc kinds only
  double minor_radius = 0.0;  // ρ of the torus, mm; arc kinds only
  std::vector<std::size_t> circles;  // indices into the circle edges, in bound order, repeats possible
};

struct AngularSector {
  double start = 0.0;  // rad
  double end = 0.0;    // rad, greater than start
};

// A torus meridian is sampled at one point every π/60 at most.
inline constexpr double kMeridianStep = std::numbers::pi / 60.0;

// The floating remainder of a divided by 2π, plus 2π when negative: an
// angle in [0, 2π).
double reduce_angle(double a);

// Whether the arc covers angle φ: a whole circle always, else when φ lies
// strictly within its sweep from its start.
bool circle_present(const CircleEdge& circle, double phi);

// The angles at which the arcs begin and end, in [0, 2π), ascending, one of
// every run closer than 1e-9 rad, the turn's end folded onto its start.
std::vector<double> normalise_angles(const std::vector<CircleEdge>& circles);

// The sectors between consecutive cut angles, the last running round to the
// first plus 2π; one sector (0, 2π) without cut angles.
std::vector<AngularSector> angular_sectors(const std::vector<double>& cut_angles);

// The points of a closed loop that do not lie in line with their neighbours
// (cross product of the two sides above 1e-9 mm²), each tested on the loop
// as given.
std::vector<Point2> drop_collinear_points(const std::vector<Point2>& loop);

// The circles of faces looked at and the points compared, over all
// sectors, by one assembly: real solids need thousands, a file built to
// make every face meet every sector would need without bound.
inline constexpr std::size_t kProfileMaxSteps = 10'000'000;

// The bodies, in the order of their first sector and, within it, of the
// profiles found there: counter-clockwise profiles, sweeps summed over the
// sectors where a profile continues unchanged (across angle 0 too), and the
// flags of ends beyond which circles go on within the profile's box.
// Possibly empty. Refused beyond kProfileMaxSteps.
Result<std::vector<RevolutionCandidate>> assemble_revolution_candidates(const std::vector<CircleEdge>& circles,
                                                                        const std::vector<ProfileFace>& faces);

}  // namespace vibrel
