#include "physics/model/milling/plan_cut.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "base/angle.hpp"
#include "physics/curve/curve.hpp"
#include "physics/fem/fe_model.hpp"
#include "physics/fem/solve_modes.hpp"
#include "physics/model/build_model.hpp"
#include "physics/model/milling/doublet_gap.hpp"
#include "physics/model/milling/gap_search.hpp"
#include "physics/model/milling/gap_sensitivity.hpp"
#include "physics/model/milling/milled_sections.hpp"
#include "physics/model/milling/quarter_width.hpp"
#include "physics/model/milling/unison_depth.hpp"
#include "physics/model/solve_fe.hpp"

namespace vibrel {

namespace {

// The cut found so far with the smallest gap; a later one replaces it only
// with a strictly smaller gap, so the earliest of equal ones stays.
struct BestCut {
  std::optional<Params> record;
  double gap_hz = 0;

  void offer(Params candidate, double gap) {
    if (!record || gap < gap_hz) {
      record = std::move(candidate);
      gap_hz = gap;
    }
  }
  bool in_unison() const { return record && gap_hz < kUnisonGapHz; }
};

// Of two limits, the smaller; one that is NaN yields to the other.
double min_of(double a, double b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::min(a, b);
}

// The wire without its cut, meshed as the finite-element solve of a record
// meshes it; its model and modes feed the first-order scan.
FeModel uncut_fe_model(const Params& p, const Model& model, const Curve& centre_line) {
  FeModel m;
  m.nodes.points = resample_curve(centre_line, p.fe_elements);
  m.section = model.section_props;
  m.material = material_in_force(p).fields;
  m.section_angle = p.section_angle_deg * kRadPerDeg;
  m.fixation = p.fixation;
  return m;
}

// 2 × modes + 8, as the solve of a record asks, saturating on absurd counts.
std::size_t modes_asked(const Params& p) {
  constexpr std::uint64_t limit = (std::numeric_limits<std::uint64_t>::max() - 8) / 2;
  return static_cast<std::size_t>(std::min(p.modes, limit) * 2 + 8);
}

}  // namespace

CutPlan make_cut_plan(const Params& record, double angle_deg, Doublet doublet,
                      std::array<double, 2> before, SolveTally* tally) {
  CutPlan plan{record.cut_pos_mm, record.cut_length_mm, angle_deg, record.cut_depth_mm,
               before,            before,               1.0};
  if (auto f = doublet_frequencies(record, doublet, tally)) {
    plan.after = {f->lower_hz, f->upper_hz};
    plan.mixing = f->mixing;
  }
  return plan;
}

Result<CutPlan> plan_cut(const Params& params, SolveTally* tally) {
  using Out = Result<CutPlan>;
  if (params.form == Form::Straight) return Out::failure("réservé aux vibrels courbes");
  Params uncut = clone_params(params);
  uncut.cut_depth_mm = 0;
  const Model model = build_model(uncut);
  if (!model.section_outline) return Out::failure("section invalide");
  if (!model.centre_line) return Out::failure("forme invalide");
  const Curve& centre_line = *model.centre_line;
  const SectionProps& props = model.section_props;
  const Outline& outline = *model.section_outline;

  const double length_mm = curve_length(centre_line) * 1000;
  // The mesh limits of the finite-element solve of a record hold here too.
  if (uncut.fe_elements < 1 || uncut.fe_elements > kMaxFeElements) {
    return Out::failure("pas de modes calculés");
  }
  const FeModel fe_model = uncut_fe_model(uncut, model, centre_line);
  if (!start_solve(tally)) return Out::failure(kSearchAbandoned);
  const Result<FeSolution, FeFailure> solution = solve_modes(fe_model, modes_asked(uncut));
  if (!solution) return Out::failure("pas de modes calculés");

  const Result<Doublet> doublet = find_doublet(uncut, tally);
  if (!doublet) return Out::failure(doublet.error());
  const Mode& lower = solution->modes[doublet->lower];
  const Mode& upper = solution->modes[doublet->upper];
  const std::array<double, 2> before{lower.freq, upper.freq};
  // Cut from the side that softens the higher mode: from the inner flank
  // (0°) when it is the in-plane one, from the top (90°) otherwise.
  const bool upper_in_plane = upper.family == Family::InPlane;
  const std::size_t in_plane = upper_in_plane ? doublet->upper : doublet->lower;
  const std::size_t out_of_plane = upper_in_plane ? doublet->lower : doublet->upper;
  const double gap0 = solution->modes[in_plane].freq - solution->modes[out_of_plane].freq;
  const double angle_deg = upper_in_plane ? 0.0 : 90.0;
  Params base = clone_params(uncut);
  base.cut_angle_deg = angle_deg;

  if (std::abs(gap0) < kUnisonGapHz) {
    return make_cut_plan(uncut, angle_deg, *doublet, before, tally);
  }
  // Without a diameter no trial would cut anything; say so rather than blame
  // the section's proportions.
  if (!(params.cut_diameter_mm > 0)) return Out::failure(kNoCutterDiameter);

  const double quarter = quarter_width(outline, cutting_angle_rad(base));
  const double radius = params.cut_diameter_mm * 0.5;
  const GapScanContext ctx{
      .element_count = static_cast<std::size_t>(uncut.fe_elements),
      .element_mm = length_mm / static_cast<double>(uncut.fe_elements),
      .cutter_radius_mm = radius,
      .length_mm = length_mm,
      .base = base,
      .outline = outline,
      .props = props,
      .uncut = uncut_element_section(props),
      .model = fe_model,
      .solution = *solution,
      .in_plane = in_plane,
      .out_of_plane = out_of_plane,
      .gap0_hz = gap0,
  };
  BestCut best;

  // The depth at the two most promising places, with the user's pass length.
  const std::vector<double> places =
      candidate_positions(ctx, std::max(params.cut_length_mm, 0.0), quarter * 0.5);
  for (std::size_t i = 0; i < std::min<std::size_t>(places.size(), 2); ++i) {
    Params at = clone_params(base);
    at.cut_pos_mm = places[i];
    // A place where no depth helps is simply passed over.
    if (Result<UnisonCut> u = unison_depth(at, tally)) {
      at.cut_depth_mm = u->depth_mm;
      best.offer(std::move(at), u->gap_hz);
    }
  }

  // Otherwise the pass length at the quarter-width depth: at mid-length, then
  // at the two places that a long pass favours most.
  if (!best.in_unison()) {
    std::vector<double> middles{length_mm * 0.5};
    const std::vector<double> more = candidate_positions(ctx, length_mm * 0.125, quarter);
    middles.insert(middles.end(), more.begin(), more.begin() + std::min<std::size_t>(more.size(), 2));
    for (double middle : middles) {
      Params rec = clone_params(base);
      rec.cut_depth_mm = quarter;
      rec.cut_pos_mm = middle;
      const GapAt gap_at = [&](double len) { return gap_at_length(rec, *doublet, len, tally); };
      const Result<double> g0 = gap_at(0);
      if (!g0) return Out::failure(g0.error());
      // The longest pass whose cutter stays on the wire.
      const double longest = 2 * min_of(middle - radius, length_mm - radius - middle);
      const Result<GapSample> found = search_gap(longest, *g0, gap_at);
      if (!found) return Out::failure(found.error());
      rec.cut_length_mm = found->x;
      best.offer(std::move(rec), found->gap_hz);
      if (best.in_unison()) break;
    }
  }

  // Unison is always worth the cut, even from a start gap within 0.01 Hz of it.
  if (best.record &&
      (best.in_unison() || best.gap_hz < std::abs(gap0) - kWorthwhileNarrowingHz)) {
    return make_cut_plan(*best.record, angle_deg, *doublet, before, tally);
  }
  return Out::failure(fmt::format(
      "aucun fraisage au quart de la largeur ({:.3f} mm) ne rapproche les deux EL{} : "
      "rapprocher d'abord les deux familles par les proportions de la section",
      quarter, milling_rank(params)));
}

}  // namespace vibrel
