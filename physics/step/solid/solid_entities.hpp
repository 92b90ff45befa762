#pragma once
// What the solid-of-revolution import reads from the boundary representation
// of a STEP file: instances by type, vertices, circles and their axes, the
// circle edges about an axis, the kinds of face surfaces, the edges that
// bound a face and the middle of a torus face's meridian edge. Any defect
// makes a reader give nothing; none of them fails with a message.
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "physics/step/entity_access.hpp"
#include "physics/step/solid/axis_frame.hpp"
#include "physics/step/solid/meridian_profiles.hpp"

namespace vibrel {

// A torus about the axis.
struct TorusSurface {
  double major_radius = 0.0;  // mm
  double centre_z = 0.0;      // axial position of its centre, mm
  double minor_radius = 0.0;  // mm
};
// A plane perpendicular to the axis, or a cylinder or cone about it.
struct CoaxialSurface {};
// Anything else: the face is not used.
struct UnrelatedSurface {};

using SurfaceKind = std::variant<UnrelatedSurface, CoaxialSurface, TorusSurface>;

// The numbers of the simple instances of one type, ascending.
std::vector<std::uint64_t> simple_instance_ids(const StepData& data, std::string_view type);

// The point of a VERTEX_POINT, mm.
std::optional<Point3> read_vertex_point(const StepContext& context, std::uint64_t n);

struct CircleAxis {
  Point3 centre{};     // mm
  Point3 direction{};  // unit
};

// The centre and axis direction of a CIRCLE.
std::optional<CircleAxis> read_circle_axis(const StepContext& context, std::uint64_t n);

// The 3-D curve of an edge's geometry: CAD systems wrap it in a
// SURFACE_CURVE, SEAM_CURVE or INTERSECTION_CURVE together with its curves
// on the surfaces, so the wrapper is followed to the curve it holds.
std::uint64_t edge_curve_3d(const StepData& data, std::uint64_t geometry);

// EDGE_CURVE n as an arc or whole circle about the frame's axis, running
// counter-clockwise; absent when it is no such circle or lies on the axis.
std::optional<CircleEdge> coaxial_circle_edge(const StepContext& context, std::uint64_t n, const AxisFrame& frame);

SurfaceKind face_surface_kind(const StepContext& context, std::uint64_t n, const AxisFrame& frame);

// The edges of an ADVANCED_FACE's bounds (its parameter list), in file
// order, possibly repeated; orientations are not read.
std::vector<std::uint64_t> face_bound_edges(const StepContext& context, const StepList& face);

// (r, z) of the middle of EDGE_CURVE n when it is an open arc of a circle
// of radius ρ (within 1e-6 mm), from its start to its end as the edge runs.
std::optional<Point2> meridian_arc_midpoint(const StepContext& context, std::uint64_t n, double minor_radius,
                                            const AxisFrame& frame);

}  // namespace vibrel
