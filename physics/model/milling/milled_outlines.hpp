#pragma once
// The outlines of a milled wire that the 3-D view draws: one per element the
// cutter reaches at the element's middle. Only a curved wire is milled, as
// in the finite-element solve.
#include <cstdint>
#include <vector>

#include "physics/model/params.hpp"
#include "physics/section/outline.hpp"

namespace vibrel {

struct MilledOutline {
  std::uint64_t element;  // from 0, heel first
  Outline outline;        // empty when the cut leaves nothing usable
};

// Elements of `fe_elements` equal parts of developed_mm, ascending; none for
// a straight wire, without a cut or without elements.
std::vector<MilledOutline> milled_outlines(const Params& p, const Outline& section, double developed_mm);

}  // namespace vibrel
