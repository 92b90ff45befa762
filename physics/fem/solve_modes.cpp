#include "physics/fem/solve_modes.hpp"

#include "base/angle.hpp"
#include "physics/fem/assembly.hpp"
#include "physics/fem/element_frames.hpp"
#include "physics/fem/families.hpp"
#include "physics/fem/node_frames.hpp"
#include "physics/fem/skyline_pencil.hpp"
#include "physics/fem/subspace_eigenpairs.hpp"

#include <cmath>
#include <numeric>

namespace vibrel {
namespace {

// σ = (ω/2)² with ω the first clamped-clamped bending frequency of a straight
// beam of the wire's length (βL = 4.73): below the lowest elastic modes of
// every fixation, yet positive, so K + σM is definite even for a free wire.
double shift(const FeModel& model, double length) {
  const double a = model.section.area * 1e-6, i1 = model.section.i1 * 1e-12;
  const double w =
      4.73 * 4.73 / (length * length) * std::sqrt(model.material.e * i1 / (model.material.rho * a));
  return 0.25 * w * w;
}

// E and ρ finite and positive, ν finite and above −1 so that the shear
// modulus E / 2(1 + ν) is finite and positive. Anything else gives stiffness
// or mass terms that are zero, negative, infinite or NaN; the factorisation
// would stop at one of them too, but then as a pivot that says nothing of the
// material, and only after the whole assembly.
bool elastic(const Fields& m) {
  return std::isfinite(m.e) && m.e > 0 && std::isfinite(m.rho) && m.rho > 0 && std::isfinite(m.nu) &&
         m.nu > -1;
}

std::vector<std::array<double, 6>> local_mode_shape(const std::vector<Eigen::Matrix3d>& node_frames,
                                                    const Block& x, Eigen::Index column,
                                                    double scale) {
  std::vector<std::array<double, 6>> shape(node_frames.size());
  for (std::size_t i = 0; i < node_frames.size(); ++i) {
    const auto row = static_cast<Eigen::Index>(6 * i);
    const Eigen::Vector3d u = node_frames[i].transpose() * x.col(column).segment<3>(row) * scale;
    const Eigen::Vector3d r = node_frames[i].transpose() * x.col(column).segment<3>(row + 3) * scale;
    shape[i] = {u.x(), u.y(), u.z(), r.x(), r.y(), r.z()};
  }
  return shape;
}

}  // namespace

Result<FeSolution, FeFailure> solve_modes(const FeModel& model, std::size_t nmodes) {
  if (!elastic(model.material)) return FeFailure::MaterialRefused;
  const ElementFrames frames = element_frames(model);
  const std::vector<Eigen::Matrix3d> nframes = node_frames(model, frames);
  const Assembly assembled = assemble(model, frames, nframes);
  const std::vector<std::size_t> free = free_dofs(held_dofs(model));
  const std::size_t rigid = rigid_count(model);

  const double length = std::accumulate(frames.lengths.begin(), frames.lengths.end(), 0.0);
  const double sigma = shift(model, length);
  auto factor = skyline_factor(skyline_profile(assembled.k, &assembled.m, sigma, free));
  if (!factor) return FeFailure::NotPositiveDefinite;
  const SkylinePencil pencil(skyline_profile(assembled.k, nullptr, 0.0, free),
                             skyline_profile(assembled.m, nullptr, 0.0, free), *factor, sigma);
  const auto pairs = subspace_eigenpairs(pencil, nmodes, rigid);
  if (!pairs) return pairs.reason();

  const std::size_t total = assembled.m.dofs();
  std::vector<std::size_t> all(total);
  std::iota(all.begin(), all.end(), std::size_t{0});
  const SparseRows full_mass = symmetric_rows(skyline_profile(assembled.m, nullptr, 0.0, all));

  // The kept pairs as full vectors, zero at the held degrees of freedom.
  const std::size_t p = pairs->values.size();
  const std::size_t kept = p > rigid ? p - rigid : 0;
  Block x = Block::Zero(static_cast<Eigen::Index>(total), static_cast<Eigen::Index>(kept));
  for (std::size_t o = 0; o < free.size(); ++o)
    x.row(static_cast<Eigen::Index>(free[o])) =
        pairs->vectors.row(static_cast<Eigen::Index>(o)).tail(static_cast<Eigen::Index>(kept));

  const auto projectors = family_projectors(nframes, is_straight_open(model), frames.rotations);
  const Eigen::MatrixXd energies = family_energies(projectors, full_mass, x);
  const double scale = std::sqrt(model.material.rho * model.section.area * 1e-6 * length / 4.0);

  FeSolution out;
  out.nodes = model.nodes.points;
  out.frames = frames.frames;
  std::array<std::uint64_t, 6> produced{};
  for (std::size_t j = 0; j < kept; ++j) {
    const auto jj = static_cast<Eigen::Index>(j);
    // The first largest share wins; all zero gives the first entry.
    Eigen::Index best = 0;
    double top = 0.0;
    for (Eigen::Index f = 0; f < energies.cols(); ++f)
      if (energies(jj, f) > top) best = f, top = energies(jj, f);
    Mode mode;
    mode.family = projectors.empty() ? Family::InPlane
                                     : projectors.front()[static_cast<std::size_t>(best)].family;
    mode.fraction = top / std::max(energies.row(jj).sum(), 1e-300);
    mode.shape = local_mode_shape(nframes, x, jj, scale);
    mode.rank = ++produced[static_cast<std::size_t>(mode.family)];
    const double lambda = pairs->values[rigid + j];
    mode.freq = std::sqrt(lambda > 0.0 ? lambda : 0.0) / kTwoPi;  // NaN gives 0
    out.modes.push_back(std::move(mode));
  }
  return out;
}

}  // namespace vibrel
