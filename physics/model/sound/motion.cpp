/*
 * Turns the hammer's impulse into per-mode motion and samples it. motion_modal_terms gives each
 * active row above 1 Hz a coefficient from the impulse, the wire's mass and the angular frequency.
 * node_envelope adds up each term's absolute displacement along every node's element frame.
 * strike_motion projects the terms onto the observed node and passes them to motion_steps at a
 * rate set by the highest mode. fits must pass first, because the later steps index modes by row
 * number and shapes by node.
 */
#include "physics/model/sound/motion.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/count.hpp"
#include "base/point3.hpp"
#include "physics/curve/curve.hpp"
#include "physics/model/sound/motion_steps.hpp"

namespace vibrel {
namespace {

constexpr double kMinRate = 4000, kMaxRate = 160000;  // samples per second

// One mode that takes part, in metres per unit of mode shape.
struct MotionTerm {
  std::size_t mode;
  double coeff;  // m
  double omega;  // rad/s
  double tau;    // s
};

// The displacement of mode `t` at node `n`, mm.
Triple displacement_mm(const FeSolution& s, const MotionTerm& t, std::size_t n) {
  const auto& shape = s.modes[t.mode].shape[n];
  // coeff is in metres per unit of mode shape; the factor 1000 gives mm.
  const double scale = t.coeff * 1000;
  return {scale * shape[0], scale * shape[1], scale * shape[2]};
}

bool fits(const Model& m, const FeSolution& s) {
  // A term's mode index is its row index, so rows and modes must pair one to one, and every shape
  // needs one entry per node.
  if (s.nodes.empty() || s.frames.empty() || m.fe_rows.size() != s.modes.size()) return false;
  return std::all_of(s.modes.begin(), s.modes.end(), [&](const Mode& mode) { return mode.shape.size() == s.nodes.size(); });
}

std::vector<MotionTerm> motion_modal_terms(const Params& p, const Model& m) {
  const double length = m.centre_line ? curve_length(*m.centre_line) : 0;
  const double mass = material_in_force(p).fields.rho * m.section_props.area * 1e-6 * length;
  // impulse_mns is in mN s; the factor 0.001 gives N s.
  const double impulse = p.impulse_mns * 0.001;
  std::vector<MotionTerm> terms;
  for (std::size_t i = 0; i < m.fe_rows.size(); ++i) {
    const FeModeInfo& row = m.fe_rows[i];
    // Written as !(freq > 1) so that a NaN frequency is skipped too.
    if (!row.active || !(row.freq > 1)) continue;
    const double omega = 2 * std::numbers::pi * row.freq;
    // Example: J = 2e-5 N s, M = 5.4443e-4 kg, w = 2 pi 1000 gives 8e-5 / 3.4208 = 2.3387e-5 m,
    // which is 0.0233870 mm.
    terms.push_back({i, 4 * impulse * row.amp / (mass * omega), omega, row.tau});
  }
  return terms;
}

std::vector<Triple> node_envelope(const FeSolution& s, const std::vector<MotionTerm>& terms) {
  std::vector<Triple> envelope(s.nodes.size(), Triple{0, 0, 0});
  for (std::size_t n = 0; n < s.nodes.size(); ++n) {
    // frames holds one entry per element, one fewer than the nodes; fits guarantees it is not
    // empty.
    const ElementFrame& f = s.frames[std::min(n, s.frames.size() - 1)];  // the last node: the last element
    for (const MotionTerm& t : terms) {
      const Triple u = displacement_mm(s, t, n);
      envelope[n][0] += std::abs(vec3::dot(f.t, u));
      envelope[n][1] += std::abs(vec3::dot(f.n, u));
      envelope[n][2] += std::abs(vec3::dot(f.b, u));
    }
  }
  return envelope;
}

}  // namespace

StrikeMotion strike_motion(const Params& p, const Model& m, const FeSolution& solution, std::size_t steps) {
  StrikeMotion out;
  if (!fits(m, solution)) return out;
  const std::size_t last = solution.nodes.size() - 1;
  // Example: observe_pos 0.4947 gives 0.4947 x 96 = 47.49, which rounds to node 47; min holds
  // positions above 1 at the last node.
  out.observe_node = std::min(last, saturating_count(std::round(static_cast<double>(last) * p.observe_pos)));

  const auto terms = motion_modal_terms(p, m);
  out.coeffs.assign(m.fe_rows.size(), 0.0);
  // Inactive rows keep 0, so coeffs stays aligned with fe_rows.
  for (const MotionTerm& t : terms) out.coeffs[t.mode] = t.coeff * 1000;
  out.envelope = node_envelope(solution, terms);

  std::vector<ObservedTerm> observed;
  double omega_max = 0;
  for (const MotionTerm& t : terms) {
    observed.push_back({displacement_mm(solution, t, out.observe_node), t.omega, t.tau});
    omega_max = std::max(omega_max, t.omega);
  }
  // Four samples per period of the highest mode, within the rate limits.
  const double rate = std::min(kMaxRate, std::max(kMinRate, 4 * omega_max / (2 * std::numbers::pi)));
  const std::size_t samples = saturating_count(p.sound_seconds * rate);
  // Example: 2.5 s at 4000/s is 10000 samples; 10000 / 600 = 16 per step, which gives 625 steps
  // rather than 600.
  const std::size_t step_len = std::max<std::size_t>(1, samples / std::max<std::size_t>(steps, 1));
  MotionSteps band = motion_steps(observed, rate, samples, step_len);
  out.t = std::move(band.t);
  out.lo = std::move(band.lo);
  out.hi = std::move(band.hi);
  return out;
}

}  // namespace vibrel
