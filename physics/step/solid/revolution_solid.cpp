/*
 * Reads a STEP text and finds its axis of revolution. It collects the edges that are circles about
 * that axis, and the faces on surfaces tied to it that are bounded by at least two of those
 * circles. It assembles these into bodies and returns them with the usable ones first, then the
 * longest first. The context's length factor is shared, so it is set from `scopes` before every
 * entity read. The counts of surfaces, circles, face edges and faces are each capped with their
 * own failure.
 */
#include "physics/step/solid/revolution_solid.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <unordered_map>

#include <fmt/format.h>

#include "physics/step/solid/axis_frame.hpp"
#include "physics/step/solid/meridian_profiles.hpp"
#include "physics/step/solid/solid_entities.hpp"
#include "physics/step/step_file.hpp"

namespace vibrel {
namespace {

// The same failure serves when no axis is found and when assembly yields no body.
Failure no_solid() { return Failure{"aucun solide de révolution dans ce fichier"}; }

// The profile of a face about a torus: the arc through the middle of its
// first meridian edge, or else the shorter arc.
ProfileFace torus_face(StepContext& context, const LengthScopes& scopes, const TorusSurface& torus,
                       const std::vector<std::uint64_t>& meridian_edges, const AxisFrame& frame) {
  // The face starts as the shorter arc with the torus's numbers. It switches to ArcThroughPoint at
  // the first non-circle edge for which meridian_arc_midpoint returns a point, and later edges are
  // not read.
  ProfileFace face{MeridianKind::ShorterArc, {}, torus.major_radius, torus.centre_z, torus.minor_radius, {}};
  for (std::uint64_t e : meridian_edges) {
    context.length_factor = scopes.factor_of(e);
    if (const auto mid = meridian_arc_midpoint(context, e, torus.minor_radius, frame)) {
      face.kind = MeridianKind::ArcThroughPoint;
      face.midpoint = *mid;
      break;
    }
  }
  return face;
}

}  // namespace

Result<std::vector<RevolutionCandidate>> import_revolution_solid(std::string_view text) {
  auto file = read_step_file(text);
  if (!file) return file.take_error();
  // Each entity is read in the length unit of its own representation: the
  // factor is set before every read.
  StepContext& context = file->context;
  const LengthScopes& scopes = file->scopes;

  // Surfaces are counted and checked before any axis search.
  std::size_t surfaces = 0;
  for (const char* type : {"CYLINDRICAL_SURFACE", "CONICAL_SURFACE", "TOROIDAL_SURFACE"}) {
    surfaces += simple_instance_ids(context.data, type).size();
  }
  if (surfaces > kRevolutionMaxSurfaces) {
    return Failure{fmt::format("trop de surfaces de révolution dans ce fichier (plus de {})", kRevolutionMaxSurfaces)};
  }
  const auto frame = find_revolution_axes(context, scopes);
  if (!frame) return no_solid();

  std::vector<CircleEdge> circles;
  std::unordered_map<std::uint64_t, std::size_t, InstanceNumberHash> circle_of_edge;
  for (std::uint64_t n : simple_instance_ids(context.data, "EDGE_CURVE")) {
    context.length_factor = scopes.factor_of(n);
    const auto circle = coaxial_circle_edge(context, n, *frame);
    if (!circle) continue;
    // The check comes before the push, so a file reaching the cap fails only on one more coaxial
    // circle.
    if (circles.size() == kRevolutionMaxCircles) {
      return Failure{fmt::format("trop d'arêtes circulaires dans ce fichier (plus de {})", kRevolutionMaxCircles)};
    }
    // Maps the edge's instance number to its index in `circles`; this is how face bounds become
    // ProfileFace::circles.
    circle_of_edge.emplace(n, circles.size());
    circles.push_back(*circle);
  }

  std::vector<ProfileFace> faces;
  std::size_t face_edges = 0;
  for (std::uint64_t n : simple_instance_ids(context.data, "ADVANCED_FACE")) {
    const StepList* p = find_part(context.data, n, "ADVANCED_FACE");
    // In an ADVANCED_FACE the third parameter is the surface, so faces without a reference there
    // are skipped.
    if (p->size() < 3 || !(*p)[2].is(StepValue::Kind::Ref)) continue;
    const std::uint64_t surface = (*p)[2].ref();
    context.length_factor = scopes.factor_of(surface);
    const SurfaceKind kind = face_surface_kind(context, surface, *frame);
    if (std::holds_alternative<UnrelatedSurface>(kind)) continue;

    const std::vector<std::uint64_t> bound = face_bound_edges(context, *p);
    // The total counts the bounds of every face on a related surface, including faces later
    // dropped for having fewer than two circles.
    face_edges += bound.size();
    if (face_edges > kRevolutionMaxFaceEdges) {
      return Failure{fmt::format("trop d'arêtes de faces de révolution dans ce fichier (plus de {})",
                                 kRevolutionMaxFaceEdges)};
    }
    std::vector<std::uint64_t> others;
    std::vector<std::size_t> indices;
    // Circle edges become indices, repeats kept so that a seam used twice stays twice; the other
    // edges go to `others`, where only torus faces look for a meridian midpoint.
    for (std::uint64_t e : bound) {
      const auto found = circle_of_edge.find(e);
      if (found == circle_of_edge.end()) {
        others.push_back(e);
      } else {
        indices.push_back(found->second);
      }
    }
    if (indices.size() < 2) continue;
    ProfileFace face;
    // Any face that is not on a torus keeps the default Linear kind.
    if (const auto* torus = std::get_if<TorusSurface>(&kind)) face = torus_face(context, scopes, *torus, others, *frame);
    face.circles = std::move(indices);
    if (faces.size() == kRevolutionMaxFaces) {
      return Failure{fmt::format("trop de faces de révolution dans ce fichier (plus de {})", kRevolutionMaxFaces)};
    }
    faces.push_back(std::move(face));
  }

  auto assembled = assemble_revolution_candidates(circles, faces);
  if (!assembled) return assembled.take_error();
  std::vector<RevolutionCandidate> candidates = std::move(*assembled);
  if (candidates.empty()) return no_solid();
  // Usable bodies first, then the longest first, lengths in the IEEE-754
  // total order so that one that is not a number still sorts.
  struct Key {
    bool usable;
    double length;
    std::size_t index;
  };
  std::vector<Key> keys;
  keys.reserve(candidates.size());
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    // Usability and length are computed once per body, not on each comparison; `index` keeps the
    // way back to the candidate.
    keys.push_back({revolution_is_usable(candidates[k]), revolution_length(candidates[k]), k});
  }
  std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.usable != b.usable) return a.usable;
    // b before a puts longer lengths first; the stable sort leaves equal keys in assembly order.
    return std::strong_order(b.length, a.length) < 0;
  });
  std::vector<RevolutionCandidate> sorted;
  sorted.reserve(candidates.size());
  for (const Key& key : keys) sorted.push_back(std::move(candidates[key.index]));
  return sorted;
}

}  // namespace vibrel
