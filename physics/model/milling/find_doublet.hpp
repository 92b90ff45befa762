#pragma once
// The doublet that tuning by milling works on: the in-plane ("plan xy") and
// out-of-plane ("selon z") bending modes of one rank of a curved wire, which
// must be neighbours in frequency so that no third mode lies between them.
#include <cstddef>

#include "base/result.hpp"
#include "physics/model/milling/solve_tally.hpp"
#include "physics/model/params.hpp"

namespace vibrel {

// Indices into the ascending modes of the uncut wire's solution; upper is
// lower + 1, and either member may be the in-plane one.
struct Doublet {
  std::size_t lower = 0;
  std::size_t upper = 0;
  bool operator==(const Doublet&) const = default;
};

// The doublet of rank max(cut_rank, 1), taken on the wire without its
// cut (one full solve). Fails with "pas de modes calculés", "pas de mode EL{}
// dans les deux familles : …" or "les deux EL{} ne sont pas voisins : …".
Result<Doublet> find_doublet(const Params& params, SolveTally* tally = nullptr);

// The rank the milling tools work on and name in their messages.
std::size_t milling_rank(const Params& params);

}  // namespace vibrel
