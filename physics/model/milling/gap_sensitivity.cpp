/*
 * Estimates, element by element, how a trial cut changes the signed doublet gap, using the uncut
 * solution held in GapScanContext instead of a new solve. gap_sensitivity builds the milled
 * sections of one trial cut and keeps the elements that differ from the uncut section. It then
 * takes each doublet member's mode sensitivity and turns the pair into a change in Hz.
 * scan_gap_sensitivity runs this over every element middle, and candidate_positions ranks the
 * positions that narrow the gap.
 */
#include "physics/model/milling/gap_sensitivity.hpp"

#include <algorithm>
#include <cmath>
#include <compare>
#include <limits>

#include "physics/fem/mode_sensitivity.hpp"
#include "physics/model/build_model.hpp"
#include "physics/model/milling/milled_sections.hpp"

namespace vibrel {

namespace {

// 8π²: a change δ(ω²) moves a frequency f by δ(ω²) / (8π²·f).
constexpr double kEightPiSquared = 78.95683520871486;

// +1 for a clear sign bit (+0 too), −1 for a set one, NaN for NaN.
double sign_of(double x) {
  // A NaN gap makes each product in candidate_positions NaN, so no position passes its narrowing
  // test.
  if (std::isnan(x)) return std::numeric_limits<double>::quiet_NaN();
  return std::signbit(x) ? -1.0 : 1.0;
}

}  // namespace

std::optional<SensitivitySample> gap_sensitivity(const GapScanContext& ctx, double length_mm,
                                                 double depth_mm, std::size_t a) {
  // The trial cut is centred on the element's middle: element 10 with 0.3 mm elements sits at 3.15
  // mm.
  const double pos = (static_cast<double>(a) + 0.5) * ctx.element_mm;
  const double half = length_mm / 2;
  // A pass that just touches an end is allowed.
  if (ctx.cutter_radius_mm > pos - half || pos + half > ctx.length_mm - ctx.cutter_radius_mm) {
    return std::nullopt;
  }
  // The negated test also rejects a NaN depth.
  if (!(depth_mm > 0) || ctx.base.form == Form::Straight) return std::nullopt;
  Params trial = clone_params(ctx.base);
  trial.cut_depth_mm = depth_mm;
  trial.cut_pos_mm = pos;
  trial.cut_length_mm = length_mm;

  const std::vector<ChangedElement> changed = changed_elements(
      milled_sections(trial, ctx.element_mm, ctx.uncut, ctx.outline, ctx.props, ctx.element_count),
      ctx.uncut);
  const double s4 = mode_sensitivity(ctx.model, ctx.solution, ctx.in_plane, changed);
  const double s5 = mode_sensitivity(ctx.model, ctx.solution, ctx.out_of_plane, changed);
  const double f4 = ctx.solution.modes[ctx.in_plane].freq;
  const double f5 = ctx.solution.modes[ctx.out_of_plane].freq;
  // Since f = ω/2π, df = δ(ω²)/(8π²·f); taking in-plane minus out-of-plane matches the sign
  // convention of gap0_hz.
  return SensitivitySample{pos, s4 / (kEightPiSquared * f4) - s5 / (kEightPiSquared * f5)};
}

std::vector<SensitivitySample> scan_gap_sensitivity(const GapScanContext& ctx, double length_mm,
                                                    double depth_mm) {
  std::vector<SensitivitySample> out;
  for (std::size_t a = 0; a < ctx.element_count; ++a) {
    if (auto s = gap_sensitivity(ctx, length_mm, depth_mm, a)) out.push_back(*s);
  }
  return out;
}

std::vector<double> candidate_positions(const GapScanContext& ctx, double length_mm,
                                        double depth_mm) {
  std::vector<SensitivitySample> samples = scan_gap_sensitivity(ctx, length_mm, depth_mm);
  // Ascending sign(gap0)·Δ: the change that shrinks |gap0| the most first.
  const double sign = sign_of(ctx.gap0_hz);
  std::stable_sort(samples.begin(), samples.end(), [sign](const auto& x, const auto& y) {
    return std::strong_order(sign * x.delta_gap_hz, sign * y.delta_gap_hz) < 0;
  });
  std::vector<double> out;
  for (const SensitivitySample& s : samples) {
    // Only changes opposite in sign to gap0 narrow it; a zero gap or a zero change is dropped.
    if (s.delta_gap_hz * ctx.gap0_hz < 0) out.push_back(s.pos_mm);
  }
  return out;
}

}  // namespace vibrel
