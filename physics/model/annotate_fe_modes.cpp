/*
 * Turns each finite-element mode into a display row: a label built from the fixation abbreviation,
 * rank and family, a decay time from a loss factor chosen by family, and the mode shape's
 * projection at one strike node. The strike node and its element frame are picked once and shared
 * by every mode, so all rows measure their share at the same point in the same direction. For a
 * non-straight form the rows are appended first, then the view centre is recomputed from the nodes
 * and the doublet is rebuilt from the first in-plane and first out-of-plane rows, so that step
 * must come after the rows exist.
 */
#include "physics/model/annotate_fe_modes.hpp"

#include "base/angle.hpp"
#include "base/count.hpp"
#include "physics/model/sound/loss_factor.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vibrel {
namespace {

// Only the first three of the six entries of u enter the product; the last three are ignored.
double dot(const std::array<double, 6>& u, const Point3& v) {
  return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}

// Loss factor of a mode by its family: bending families along their direction
// in the outline, with their heel loss; torsion and traction the material's.
double mode_loss_factor(const Params& p, const Model& model, const Fields& mat, const Mode& mode,
                        double eta_default) {
  // In-plane bending takes the angle −a and out-of-plane bending takes π/2 − a. The two
  // principal-axis families instead take theta1 and theta1 + π/2 from the section.
  const double a = p.section_angle_deg * kRadPerDeg;
  const SectionProps& s = model.section_props;
  double theta = 0, heel = 0;
  switch (mode.family) {
    case Family::Axis1: theta = s.theta1, heel = p.eta_heel[0]; break;
    case Family::Axis2: theta = s.theta1 + std::numbers::pi / 2, heel = p.eta_heel[1]; break;
    case Family::InPlane: theta = -a, heel = p.eta_heel[0]; break;
    case Family::OutOfPlane: theta = std::numbers::pi / 2 - a, heel = p.eta_heel[1]; break;
    // Torsion and traction skip loss_factor altogether. They take eta_default, which is
    // p.eta_material when that is positive and the material's own eta otherwise.
    case Family::Torsion:
    case Family::Traction: return eta_default;
  }
  // Scaled by 1e-12, as build_model scales i1 and i2 before its own loss_factor calls, so FE rows
  // and beam rows feed loss_factor the same units.
  const double i_theta = second_moment_along(s, theta) * 1e-12;
  return loss_factor(p.eta_material, *model.section_outline, s.area, mat, mode.freq, theta,
                     i_theta, heel);
}

// The centroid of the nodes in the 3-D view's units (0.04 per mm) and axes
// (second axis along global z, third along −y), in 32-bit arithmetic.
std::array<float, 3> view_centre(const std::vector<Point3>& nodes) {
  // Each coordinate is cast to float before it is scaled, and the sums are float, so a float
  // recomputation in the same order matches exactly. The view's second axis reads global z and its
  // third axis reads −y. nodes is never empty here, because annotate_fe_modes returns earlier on
  // an empty node list.
  float x = 0, y = 0, z = 0;
  for (const auto& pt : nodes) {
    x += 40.0f * static_cast<float>(pt[0]);
    y += 40.0f * static_cast<float>(pt[2]);
    z += 40.0f * static_cast<float>(pt[1]);
  }
  const auto c = static_cast<float>(nodes.size());
  return {x / c, y / c, -z / c};
}

void set_doublet(Model& model) {
  model.doublet_members.clear();
  for (Family f : {Family::InPlane, Family::OutOfPlane}) {
    const auto it = std::find_if(model.fe_rows.begin(), model.fe_rows.end(), [&](const FeModeInfo& r) {
      return r.family == f;
    });
    if (it == model.fe_rows.end()) continue;
    const bool on = it->active;
    model.doublet_members.push_back({it->label, it->freq, it->tau, on ? it->amp : 0.0,
                                     on ? it->dir : Pair{0, 0},
                                     static_cast<std::size_t>(it - model.fe_rows.begin())});
  }
  double sum = 0;
  for (const auto& m : model.doublet_members) sum += m.amp * m.amp;
  const double s = std::sqrt(sum);
  if (s > 1e-12)
    for (auto& m : model.doublet_members) m.amp /= s, m.dir[0] /= s, m.dir[1] /= s;
}

}  // namespace

void annotate_fe_modes(const Params& p, Model& model, const FeSolution& solution) {
  if (!model.section_outline) return;
  // The frames check also keeps frames.size() − 1 below from wrapping around.
  if (!model.centre_line || solution.nodes.empty() || solution.frames.empty()) return;
  const Fields mat = material_in_force(p).fields;
  const double eta_default = p.eta_material > 0 ? p.eta_material : mat.eta;

  const std::size_t c = solution.nodes.size();
  // k = round((c − 1)·strike_pos), clamped to the last node. With 33 nodes and strike_pos 0.5, k =
  // 16. The tests expect a strike_pos of −1 or NaN to give node 0, and 2.0 to give the last node.
  // k comes from solution.nodes, not from fe_elements, so an older solution of another mesh stays
  // in range.
  const std::size_t k = std::min(saturating_count(std::round(static_cast<double>(c - 1) * p.strike_pos)), c - 1);
  // Clamped on its own, so the last node takes the last frame even when there are fewer frames
  // than nodes.
  const ElementFrame& frame = solution.frames[std::min(k, solution.frames.size() - 1)];
  const double s = p.strike_deg * kRadPerDeg;
  // d = cos s·n + sin s·b, a direction in the plane of the frame's n and b at strike_deg from n.
  // At 30°, d = 0.866 n + 0.5 b.
  const Point3 d{std::cos(s) * frame.n[0] + std::sin(s) * frame.b[0],
                 std::cos(s) * frame.n[1] + std::sin(s) * frame.b[1],
                 std::cos(s) * frame.n[2] + std::sin(s) * frame.b[2]};
  const std::string_view abbreviation = fixation_abbreviation(p.fixation);

  for (const Mode& mode : solution.modes) {
    FeModeInfo row;
    row.label = fmt::format("{}{} · {}", abbreviation, mode.rank, family_label(mode.family));
    row.freq = mode.freq;
    row.fraction = mode.fraction;
    row.rank = mode.rank;
    const double eta = mode_loss_factor(p, model, mat, mode, eta_default);
    // τ = 1/(η π f), the same relation build_model's decay times satisfy. η is floored at 1e-12,
    // so a zero loss factor gives a large finite τ rather than a division by zero.
    row.tau = 1.0 / (std::max(eta, 1e-12) * std::numbers::pi * mode.freq);
    const auto& u = mode.shape[k];
    row.amp = dot(u, d);
    row.dir = {dot(u, frame.n), dot(u, frame.b)};
    // A mode counts unless its full label appears verbatim in p.excluded.
    row.active = std::find(p.excluded.begin(), p.excluded.end(), row.label) == p.excluded.end();
    row.family = mode.family;
    model.fe_rows.push_back(std::move(row));
  }

  // The straight form keeps the doublet and view centre that build_model set.
  if (p.form != Form::Straight) {
    model.view_centre = view_centre(solution.nodes);
    set_doublet(model);
  }
}

}  // namespace vibrel
