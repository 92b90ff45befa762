#pragma once
// The bodies turned about one axis in the boundary representation of a STEP
// file: the candidates that could serve as a curved vibrel.
#include <cstddef>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "physics/step/solid/revolution_candidate.hpp"

namespace vibrel {

// What one import considers: cylinders, cones and tori (their axes are
// compared pairwise), circle edges about the axis, faces between them and
// the edges that bound those faces. A solid of revolution needs a few dozen
// of each; a file with more is refused rather than read at a cost that grows
// with their products.
inline constexpr std::size_t kRevolutionMaxSurfaces = 10'000;
inline constexpr std::size_t kRevolutionMaxCircles = 10'000;
inline constexpr std::size_t kRevolutionMaxFaces = 10'000;
inline constexpr std::size_t kRevolutionMaxFaceEdges = 1'000'000;

// Every body found about the file's axis of revolution, never empty: usable
// ones first, then by developed length, longest first. An error means the
// file holds no solid of revolution ("aucun solide de révolution dans ce
// fichier"), or is not a readable STEP file (the reader's text).
Result<std::vector<RevolutionCandidate>> import_revolution_solid(std::string_view text);

}  // namespace vibrel
