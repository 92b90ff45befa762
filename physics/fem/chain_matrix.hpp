#pragma once
// The assembled stiffness or mass matrix of an element chain, kept as 6 × 6
// node blocks: one diagonal block per node and one coupling block per pair of
// nodes that an element joins. A dense N × N matrix would need hundreds of
// megabytes at a few hundred elements; these blocks hold every non-zero entry
// and nothing else, and the skylines of the solver are read straight from them.
#include "physics/fem/element_matrices.hpp"
#include "physics/fem/skyline.hpp"

#include <Eigen/Core>

#include <cstddef>
#include <vector>

namespace vibrel {

struct ChainMatrix {
  struct Coupling {
    std::size_t col_node;  // below the row node
    Matrix6 block;         // rows: the row node's dofs; columns: col_node's
  };
  std::vector<Matrix6> diagonal;             // per node
  std::vector<std::vector<Coupling>> below;  // per row node, ascending col_node

  explicit ChainMatrix(std::size_t nodes);
  std::size_t dofs() const { return 6 * diagonal.size(); }

  // Adds a 12 × 12 element matrix in node degrees of freedom: positions 0 … 5
  // belong to node i, 6 … 11 to node k.
  void add_element(std::size_t i, std::size_t k, const Matrix12& m);

  // Entry (g, h) of the symmetric matrix, global indices.
  double at(std::size_t g, std::size_t h) const;
};

// The skyline of a + c·b restricted to the ascending list of global indices
// `dofs` (b may be null: the skyline of a alone). Row i starts at the first
// position o < i at which a or b holds an entry that is not exactly 0 (NaN
// counts as non-zero), or at i itself.
Skyline skyline_profile(const ChainMatrix& a, const ChainMatrix* b, double c,
                        const std::vector<std::size_t>& dofs);

}  // namespace vibrel
