#pragma once
// Proposals of centre lines among the wire curves of a file: the longest
// chain of smooth curves that meet end to end at tangent junctions, each of
// its curves alone and then the whole chain.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/result.hpp"
#include "physics/step/wire_curves.hpp"

namespace vibrel {

// The chain search grows a chain from every smooth curve, trying every other
// at each step; beyond this many smooth curves it is refused.
inline constexpr std::size_t kProposalMaxSmoothCurves = 256;

// What the join takes: the ids in joining order and whether to reverse the
// joined line.
struct CentreLineProposal {
  std::vector<std::uint64_t> ids;
  bool reverse = false;
};

// The curves whose largest turn is at most 2 degrees, in list order.
std::vector<const ImportedCurve*> smooth_curves(const std::vector<ImportedCurve>& curves);

// The ids of the longest tangent chain, seed first; empty when no curve is
// smooth. Refused beyond kProposalMaxSmoothCurves smooth curves.
Result<std::vector<std::uint64_t>> longest_chain(const std::vector<ImportedCurve>& curves);

// One proposal for a chain of one curve; for longer chains one per member,
// longest first, then the whole chain. Empty when no curve is smooth. The
// error, when there are too many smooth curves, says why no line is
// proposed; the curves themselves stay usable.
Result<std::vector<CentreLineProposal>> propose_centre_lines(const std::vector<ImportedCurve>& curves);

}  // namespace vibrel
