/*
 * Finds the doublet on the wire with its cut depth set to zero, using one solve. It then locates
 * the first mode of each family at the milling rank and requires the two places to be adjacent.
 * The smaller place is returned as lower, whichever family holds it.
 */
#include "physics/model/milling/find_doublet.hpp"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "physics/model/build_model.hpp"
#include "physics/model/solve_fe.hpp"

namespace vibrel {

namespace {

std::optional<std::size_t> first_of(const FeSolution& s, Family family, std::size_t rank) {
  for (std::size_t i = 0; i < s.modes.size(); ++i) {
    // The scan runs in ascending order, so a later mode of the same family and rank is ignored.
    if (s.modes[i].family == family && s.modes[i].rank == rank) return i;
  }
  return std::nullopt;
}

}  // namespace

std::size_t milling_rank(const Params& params) {
  // A cut_rank of 0 is treated as rank 1.
  return std::max<std::size_t>(params.cut_rank, 1);
}

Result<Doublet> find_doublet(const Params& params, SolveTally* tally) {
  const std::size_t rank = milling_rank(params);
  Params uncut = clone_params(params);
  uncut.cut_depth_mm = 0;
  const Model model = build_model(uncut);
  if (!start_solve(tally)) return Result<Doublet>::failure(kSearchAbandoned);
  const Result<FeSolution, FeFailure> solution = solve_fe(uncut, model);
  if (!solution) return Result<Doublet>::failure("pas de modes calculés");

  const auto in_plane = first_of(*solution, Family::InPlane, rank);
  const auto out_of_plane = first_of(*solution, Family::OutOfPlane, rank);
  if (!in_plane || !out_of_plane) {
    return Result<Doublet>::failure(fmt::format(
        "pas de mode EL{} dans les deux familles : augmenter le nombre de modes", rank));
  }
  const std::size_t lo = std::min(*in_plane, *out_of_plane);
  const std::size_t hi = std::max(*in_plane, *out_of_plane);
  // Places 6 and 7 pass; places 6 and 8 fail because mode 7 lies between them.
  if (hi != lo + 1) {
    return Result<Doublet>::failure(fmt::format(
        "les deux EL{} ne sont pas voisins : un autre mode s'intercale entre eux", rank));
  }
  return Doublet{lo, hi};
}

}  // namespace vibrel
