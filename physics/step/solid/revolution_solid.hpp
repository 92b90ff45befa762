#pragma once
// The bodies turned about one axis in the boundary representation of a STEP
// file: the candidates that could serve as a curved vibrel.
#include <cstddef>
#include <string_view>
#include <vector>

#include "physics/model/result.hpp"
#include "physics/step/solid/revolution_candidate.hpp"

namespace vibrel {

// The circle edges about the axis and the faces between them that one
// import considers; a file with more is refused rather than assembled at a
// cost that grows with their product.
inline constexpr std::size_t kRevolutionMaxCircles = 10'000;
inline constexpr std::size_t kRevolutionMaxFaces = 10'000;

// Every body found about the file's axis of revolution, never empty: usable
// ones first, then by developed length, longest first. An error means the
// file holds no solid of revolution ("aucun solide de révolution dans ce
// fichier"), or is not a readable STEP file (the reader's text).
Result<std::vector<RevolutionCandidate>> import_revolution_solid(std::string_view text);

}  // namespace vibrel
