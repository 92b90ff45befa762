/*
 * Builds the analytic model of a vibrel from its parameters. The outline and centre line come
 * first. Only when the outline exists does it go on to the section properties, the per-mode
 * straight-beam frequencies of both principal axes with their loss factors and decay times, and
 * the torsion frequencies. Strike direction, view centre and the straight-form doublet come last.
 * Section quantities are rescaled by 1e-6 and 1e-12 before the beam formulas, and every form uses
 * its curve's developed length.
 */
#include "physics/model/build_model.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/angle.hpp"
#include "base/float32.hpp"
#include "physics/beam/beam_frequency.hpp"
#include "physics/beam/beta_l.hpp"
#include "physics/model/labels.hpp"
#include "physics/model/sound/loss_factor.hpp"
#include "physics/section/polygon_props.hpp"
#include "physics/section/section_polygon.hpp"

namespace vibrel {

Model build_model(const Params& p) {
  Model m;
  m.section_outline = section_polygon(p);

  // Measured before the validity test: every form gets a length, also one
  // whose centre line is not valid.
  Curve curve = curve_from_params(p);
  const double length = curve_length(curve);
  // The length is used below even when the line is rejected, so a zero-length form still gets
  // rows, with non-finite frequencies.
  if (curve_is_valid(curve, length)) m.centre_line = std::move(curve);

  // Returns with every list empty and no strike direction or view centre set.
  if (!m.section_outline) return m;
  const Outline& outline = *m.section_outline;
  const SectionProps s = polygon_props(outline);
  m.section_props = s;

  const Fields mat = material_in_force(p).fields;
  const double area = s.area * 1e-6, i1 = s.i1 * 1e-12, i2 = s.i2 * 1e-12;
  const double j = s.j * 1e-12, ip = s.ip * 1e-12;
  const double g = shear_modulus(mat.e, mat.nu);

  // p.modes 0 becomes 1 and ~0 becomes kBeamModes, so every beta_l index stays inside the beam
  // table.
  const std::size_t modes = std::clamp<std::uint64_t>(p.modes, 1, kBeamModes);
  m.beam_rows.reserve(modes);
  m.loss_factors.reserve(modes);
  m.decay_times.reserve(modes);
  m.torsion_hz.reserve(modes);
  // The directions of principal axes 1 and 2, perpendicular to each other.
  const double dir1 = s.theta1, dir2 = s.theta1 + std::numbers::pi / 2;
  for (std::size_t k = 0; k < modes; ++k) {
    const double b = beta_l(p.fixation, k);
    // Columns 0 and 2 hold the Euler-Bernoulli frequencies of axes 1 and 2, and columns 1 and 3
    // their Timoshenko corrections.
    const double f1 = euler_bernoulli_hz(b, length, mat.e, i1, mat.rho, area);
    const double f2 = euler_bernoulli_hz(b, length, mat.e, i2, mat.rho, area);
    m.beam_rows.push_back({f1, timoshenko_hz(f1, b, length, i1, area, mat.e, mat.nu), f2,
                           timoshenko_hz(f2, b, length, i2, area, mat.e, mat.nu)});
    const double eta1 = loss_factor(p.eta_material, outline, s.area, mat, f1, dir1, i1, p.eta_heel[0]);
    const double eta2 = loss_factor(p.eta_material, outline, s.area, mat, f2, dir2, i2, p.eta_heel[1]);
    m.loss_factors.push_back({eta1, eta2});
    // The decay follows the Euler-Bernoulli frequency, as the loss factor does.
    m.decay_times.push_back({decay_time(f1, eta1), decay_time(f2, eta2)});
    m.torsion_hz.push_back(torsion_hz(p.fixation, k + 1, length, g, j, mat.rho, ip));
  }

  // The strike angle measured from principal axis 1. strike_dir holds the strike's components
  // along axes 1 and 2.
  const double delta = p.strike_deg * kRadPerDeg - s.theta1;
  m.strike_dir = {std::cos(delta), std::sin(delta)};
  // The view orbits the middle of a straight vibrel of length_mm, whatever the form.
  m.view_centre = {nearest_float(p.length_mm) * 0.04f * 0.5f, 0.0f, 0.0f};

  // One member per axis, from the first mode's Euler-Bernoulli frequency. The amp is the strike's
  // component on that axis, or 0 when keep_mode rejects that label, and dir is the axis's unit
  // vector. With no FE row behind a member, mode is nullopt.
  if (p.form == Form::Straight) {
    const auto& row = m.beam_rows[0];
    m.doublet_members.push_back({"axe 1", row[0], m.decay_times[0][0],
                                 keep_mode(p, 1, 0) ? m.strike_dir[0] : 0.0,
                                 {std::cos(s.theta1), std::sin(s.theta1)}, std::nullopt});
    m.doublet_members.push_back({"axe 2", row[2], m.decay_times[0][1],
                                 keep_mode(p, 1, 1) ? m.strike_dir[1] : 0.0,
                                 {-std::sin(s.theta1), std::cos(s.theta1)}, std::nullopt});
  }
  return m;
}

// Params is copied by value; the test checks that changing the copy leaves the original as it was.
Params clone_params(const Params& p) { return p; }

}  // namespace vibrel
