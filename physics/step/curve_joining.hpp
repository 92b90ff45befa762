#pragma once
// Joining chosen wire curves end to end into one tangent centre line, and
// resampling it at equal arc length.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/result.hpp"
#include "physics/step/polyline.hpp"
#include "physics/step/wire_curves.hpp"

namespace vibrel {

// Ends closer than this are joined (inclusive).
inline constexpr double kJoinToleranceMm = 0.02;
// A resampled centre line has at most this many segments.
inline constexpr std::size_t kResampleMaxSegments = 1'000'000;

// How a candidate meets an end of a chain: whether it must be reversed to
// continue the chain there, and the junction angle in degrees (0 for a
// smooth continuation, 90 when either side has no tangent).
struct EndFit {
  bool reverse = false;
  double angle_deg = 0.0;
};

// The largest turn of an imported curve, in degrees: between its chords,
// but from its own tangents where they are known, so that only a jump of
// the tangent (at a polyline's vertex, or where arcs, spans or segments
// meet at an angle) counts as a corner.
double largest_turn_deg(const ImportedCurve& curve);

// Whether its largest turn is at most 2 degrees.
bool curve_is_smooth(const ImportedCurve& curve);

// The fit of a candidate at the chain's end (`at_end`) or start: by the
// candidate's start when it lies within the tolerance, else by its end;
// absent when neither does.
std::optional<EndFit> end_fit(const PolylineEnds& chain, bool at_end, const PolylineEnds& candidate);
std::optional<EndFit> end_fit(const std::vector<Point3>& chain, bool at_end, const std::vector<Point3>& candidate);

// The chosen curves joined in the direction of the first: each further one
// at whichever end of the chain it meets within 0.02 mm at no more than
// 2 degrees. Refuses sharp curves, missing ids, gaps and corners.
Result<std::vector<Point3>> join_curves(const std::vector<ImportedCurve>& curves,
                                        const std::vector<std::uint64_t>& ids);

// n + 1 points equally spaced by arc length from the first point to the
// last, n = max(1, ceil(length / step)). Fewer than two points come back as
// they are. Refuses a step that is not positive and more than a million
// segments.
Result<std::vector<Point3>> resample_polyline(const std::vector<Point3>& points, double step_mm);

}  // namespace vibrel
