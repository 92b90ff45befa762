#pragma once
// Reference for tests only: the doublet of a record, its cut applied, from a
// dense generalized eigen-solve of the same assembled stiffness and mass that
// the finite-element solve builds, instead of the subspace iteration.
#include <array>
#include <vector>

#include "base/angle.hpp"
#include "physics/curve/curve.hpp"
#include "physics/fem/dense_reference_test_support.hpp"
#include "physics/model/build_model.hpp"
#include "physics/model/milling/find_doublet.hpp"
#include "physics/model/milling/milled_sections.hpp"

namespace vibrel::testing {

// Sanitizer builds run the solver tens of times slower: the searches that
// need dozens to hundreds of full-mesh solves are checked in the optimised
// build, and a coarse-mesh run takes their code paths under the sanitizers.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizerBuild = true;
#else
inline constexpr bool kSanitizerBuild = false;
#endif

// The wire of `p` as the finite-element solve meshes it; p must describe a
// valid section and centre line.
inline FeModel fe_model_of(const Params& p) {
  const Model model = build_model(p);
  FeModel m;
  m.nodes.points = resample_curve(*model.centre_line, p.fe_elements);
  m.section = model.section_props;
  m.material = material_in_force(p).fields;
  if (p.form != Form::Straight && p.cut_depth_mm > 0) {
    const double dx = curve_length(*model.centre_line) * 1000 / static_cast<double>(p.fe_elements);
    m.element_sections =
        milled_sections(p, dx, uncut_element_section(model.section_props), *model.section_outline,
                        model.section_props, p.fe_elements);
  }
  m.section_angle = p.section_angle_deg * kRadPerDeg;
  m.fixation = p.fixation;
  return m;
}

// Frequencies (Hz) at the doublet's two places of the densely solved modes.
inline std::array<double, 2> dense_doublet_hz(const Params& p, Doublet d) {
  const std::vector<double> lambda = dense_eigenvalues(fe_model_of(p));
  const auto hz = [](double l) { return std::sqrt(std::max(l, 0.0)) / kTwoPi; };
  return {hz(lambda[d.lower]), hz(lambda[d.upper])};
}

}  // namespace vibrel::testing
