/*
 * Meshes and solves a settings record, and writes the key of that solve. Both solve_fe and
 * fe_cache_key first call solvable, so a record without a centre line or section outline, or with
 * a bad element count, gets MeshRefused and no key. solve_fe resamples the centre line into
 * fe_elements points, takes the section properties and the material in force, and adds milled
 * element sections only for a curved wire with a cut. It then asks solve_modes for 2 × modes + 8
 * modes. fe_cache_key writes those same inputs as one text.
 */
#include "physics/model/solve_fe.hpp"

#include "base/angle.hpp"
#include "base/key_text.hpp"
#include "physics/curve/curve.hpp"
#include "physics/fem/solve_modes.hpp"
#include "physics/model/milling/milled_sections.hpp"

#include <fmt/format.h>

#include <limits>

namespace vibrel {
namespace {

bool solvable(const Params& p, const Model& model) {
  return model.centre_line && model.section_outline && p.fe_elements >= 1 &&
         p.fe_elements <= kMaxFeElements;
}

// 2 × modes + 8, saturating: a settings file may hold any count, and the
// solver bounds the modes by the free degrees of freedom anyway.
std::size_t modes_asked(const Params& p) {
  // The limit is floor((2^64 − 9) / 2) = 2^63 − 5, so the doubled count plus 8 is at most 2^64 − 2
  // and cannot wrap. For example, modes = 6 asks for 20.
  constexpr std::uint64_t limit = (std::numeric_limits<std::uint64_t>::max() - 8) / 2;
  return static_cast<std::size_t>(std::min(p.modes, limit) * 2 + 8);
}

}  // namespace

Result<FeSolution, FeFailure> solve_fe(const Params& p, const Model& model) {
  if (!solvable(p, model)) return FeFailure::MeshRefused;
  const Curve& curve = *model.centre_line;
  const std::size_t n = p.fe_elements;
  FeModel fe;
  fe.nodes.points = resample_curve(curve, n);
  fe.section = model.section_props;
  fe.material = material_in_force(p).fields;
  // A straight wire ignores the cut entirely.
  if (p.form != Form::Straight && p.cut_depth_mm > 0) {
    // The curve's length is scaled by 1000 and divided equally among the n elements, giving the
    // element length passed to milled_sections.
    const double dx = curve_length(curve) * 1000 / static_cast<double>(n);
    fe.element_sections = milled_sections(p, dx, uncut_element_section(model.section_props),
                                          *model.section_outline, model.section_props, n);
  }
  fe.section_angle = p.section_angle_deg * kRadPerDeg;
  fe.fixation = p.fixation;
  return solve_modes(fe, modes_asked(p));
}

std::optional<std::string> fe_cache_key(const Params& p, const Model& model) {
  if (!solvable(p, model)) return std::nullopt;
  // Each outline point is written through key_number, so any change to the section changes the
  // key.
  std::string key = "outline";
  for (const auto& [x, y] : *model.section_outline)
    fmt::format_to(std::back_inserter(key), " {},{}", key_number(x), key_number(y));
  // Only e, rho and nu of the material enter the key. Other material fields can change without
  // changing it.
  const Fields mat = material_in_force(p).fields;
  // The key records the angle in radians, the fixation by name, and the raw `modes`, not the count
  // asked of the solver.
  fmt::format_to(std::back_inserter(key),
                 "|curve {}|material {} {} {}|fixation {}|angle {}|elements {}|modes {}"
                 "|cut {} {} {} {} {}",
                 debug_curve(*model.centre_line), key_number(mat.e), key_number(mat.rho),
                 key_number(mat.nu), fixation_name(p.fixation),
                 key_number(p.section_angle_deg * kRadPerDeg), p.fe_elements, p.modes,
                 key_number(p.cut_depth_mm), key_number(p.cut_diameter_mm),
                 key_number(p.cut_pos_mm), key_number(p.cut_length_mm),
                 key_number(p.cut_angle_deg));
  return key;
}

}  // namespace vibrel
