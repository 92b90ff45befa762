/*
 * Assembles 12 × 12 element matrices into per-node 6 × 6 diagonal blocks and sorted below-diagonal
 * coupling lists, then reads single entries through symmetry. skyline_profile builds the skyline
 * of a + c·b over a chosen subset of degrees of freedom in two passes: it first finds where each
 * row starts so the storage can be sized, then fills the values. Elements must all be added before
 * at or skyline_profile read the blocks.
 */
#include "physics/fem/chain_matrix.hpp"

#include <algorithm>
#include <limits>

namespace vibrel {

ChainMatrix::ChainMatrix(std::size_t nodes)
    : diagonal(nodes, Matrix6::Zero()), below(nodes) {}

void ChainMatrix::add_element(std::size_t i, std::size_t k, const Matrix12& m) {
  // With i == k the four quadrants of m act on the same six unknowns, so all four sum into that
  // node's block.
  if (i == k) {  // an element closing a one-node ring folds onto its node
    diagonal[i] += m.block<6, 6>(0, 0) + m.block<6, 6>(6, 6) + m.block<6, 6>(0, 6) +
                   m.block<6, 6>(6, 0);
    return;
  }
  diagonal[i] += m.block<6, 6>(0, 0);
  diagonal[k] += m.block<6, 6>(6, 6);
  // Couplings live below the diagonal at node row max(i, k); for i = 3, k = 2 the row is 3 = i, so
  // the block is m's upper-right quadrant (node 3's rows, node 2's columns); with k larger it is
  // the lower-left.
  const std::size_t row = std::max(i, k), col = std::min(i, k);
  const Matrix6 block = row == k ? Matrix6(m.block<6, 6>(6, 0)) : Matrix6(m.block<6, 6>(0, 6));
  auto& list = below[row];
  // The binary search keeps each list ascending by col_node, and a pair joined by several elements
  // adds into one block instead of a second entry.
  auto it = std::lower_bound(list.begin(), list.end(), col,
                             [](const Coupling& c, std::size_t n) { return c.col_node < n; });
  if (it != list.end() && it->col_node == col)
    it->block += block;
  else
    list.insert(it, Coupling{col, block});
}

double ChainMatrix::at(std::size_t g, std::size_t h) const {
  // Swapping to g ≥ h reads the lower triangle; for g = 14, h = 3 the node row is 2, the column
  // node 0, and the entry is that coupling block's (2, 3).
  if (h > g) std::swap(g, h);
  const std::size_t r = g / 6, c = h / 6;
  if (r == c) return diagonal[r](g % 6, h % 6);
  // A pair with no coupling block holds no element, so its entries are 0.
  for (const auto& cp : below[r])
    if (cp.col_node == c) return cp.block(g % 6, h % 6);
  return 0.0;
}

Skyline skyline_profile(const ChainMatrix& a, const ChainMatrix* b, double c,
                        const std::vector<std::size_t>& dofs) {
  constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
  // Global indices left out of dofs keep `none` and are skipped by every scan.
  std::vector<std::size_t> position(a.dofs(), none);
  for (std::size_t i = 0; i < dofs.size(); ++i) position[dofs[i]] = i;
  auto nonzero = [&](std::size_t g, std::size_t h) {
    // a and b are tested apart, so entries of a and c·b that cancel to 0 still open the row.
    return a.at(g, h) != 0.0 || (b != nullptr && b->at(g, h) != 0.0);  // NaN != 0
  };

  std::vector<std::size_t> coupled;
  Skyline s;
  s.first.resize(dofs.size());
  s.offset.assign(dofs.size() + 1, 0);
  for (std::size_t i = 0; i < dofs.size(); ++i) {
    const std::size_t g = dofs[i], node = g / 6;
    // Columns in ascending global order: the coupled nodes below, then the
    // row's own node up to the diagonal. The first non-zero one opens the row.
    std::size_t first = i;
    // Scanning stops at the first hit: since dofs is ascending and columns arrive in ascending
    // global order, that hit is the smallest position.
    auto scan = [&](std::size_t col_node, std::size_t count) {
      for (std::size_t e = 0; e < count && first == i; ++e) {
        const std::size_t h = 6 * col_node + e, o = position[h];
        if (o != none && o < i && nonzero(g, h)) first = o;
      }
    };
    coupled.clear();
    for (const auto& cp : a.below[node]) coupled.push_back(cp.col_node);
    if (b != nullptr)
      for (const auto& cp : b->below[node]) coupled.push_back(cp.col_node);
    // A node coupled in both a and b appears twice; the second scan finds nothing earlier and
    // leaves first unchanged.
    std::sort(coupled.begin(), coupled.end());
    for (std::size_t col_node : coupled) scan(col_node, 6);
    // Only the components before g's own, that is left of the diagonal.
    scan(node, g % 6);
    s.first[i] = first;
    // Prefix sum of row lengths: a row at i = 5 starting at 2 holds 4 values.
    s.offset[i + 1] = s.offset[i] + (i - first + 1);
  }
  s.values.resize(s.offset.back());
  for (std::size_t i = 0; i < dofs.size(); ++i) {
    double* row = s.row(i);
    for (std::size_t o = s.first[i]; o <= i; ++o) {
      const std::size_t g = dofs[i], h = dofs[o];
      // Every position from first to the diagonal is written, zeros inside the profile included.
      row[o - s.first[i]] = a.at(g, h) + (b != nullptr ? c * b->at(g, h) : 0.0);
    }
  }
  return s;
}

}  // namespace vibrel
