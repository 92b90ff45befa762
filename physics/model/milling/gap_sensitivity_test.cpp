#include "physics/model/milling/gap_sensitivity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "physics/curve/curve.hpp"
#include "physics/fem/solve_modes.hpp"
#include "physics/model/build_model.hpp"
#include "physics/model/milling/dense_doublet_test_support.hpp"
#include "physics/model/milling/find_doublet.hpp"
#include "physics/model/milling/milled_sections.hpp"

namespace vibrel {
namespace {

// The uncut round 0.6 mm arc (300°, 15 mm) and everything the scan reads,
// cutting from the inner flank; rank 4 is 1647.18 Hz in plane over 1593.88 Hz
// out of plane.
struct RoundArcScan {
  Params base;
  Model model;
  FeModel fe;
  FeSolution solution;
  Doublet doublet;
  double length_mm = 0;

  // 48 elements keep the scans quick; the estimate does not depend on it.
  explicit RoundArcScan(std::uint64_t elements = 48) {
    base.form = Form::Arc;
    base.shape = Shape::Round;
    base.fe_elements = elements;
    model = build_model(base);
    fe = testing::fe_model_of(base);
    solution = solve_modes(fe, 2 * base.modes + 8).value();
    doublet = find_doublet(base).value();
    length_mm = curve_length(*model.centre_line) * 1000;
  }

  GapScanContext context(double gap_sign = 1) const {
    const Mode& hi = solution.modes[doublet.upper];
    const bool upper_in_plane = hi.family == Family::InPlane;
    const std::size_t i4 = upper_in_plane ? doublet.upper : doublet.lower;
    const std::size_t i5 = upper_in_plane ? doublet.lower : doublet.upper;
    return GapScanContext{
        .element_count = base.fe_elements,
        .element_mm = length_mm / static_cast<double>(base.fe_elements),
        .cutter_radius_mm = base.cut_diameter_mm / 2,
        .length_mm = length_mm,
        .base = base,
        .outline = *model.section_outline,
        .props = model.section_props,
        .uncut = uncut_element_section(model.section_props),
        .model = fe,
        .solution = solution,
        .in_plane = i4,
        .out_of_plane = i5,
        .gap0_hz = gap_sign * (solution.modes[i4].freq - solution.modes[i5].freq),
    };
  }
};

// Signed gap (in plane minus out of plane) of the wire with a cut, solved densely.
double dense_signed_gap(const Params& p, Doublet d) {
  const auto hz = testing::dense_doublet_hz(p, d);
  return hz[1] - hz[0];  // the upper place holds the in-plane mode here
}

TEST(GapSensitivity, FirstOrderEstimateFollowsTheDenseSolveOfTheTrialCut) {
  const RoundArcScan scan;
  const GapScanContext ctx = scan.context();
  const double gap0 = dense_signed_gap(scan.base, scan.doublet);
  // A shallow trial cut, so that the first-order estimate holds.
  for (std::size_t a : {10u, 24u, 35u}) {
    const auto s = gap_sensitivity(ctx, 4, 0.02, a);
    ASSERT_TRUE(s) << a;
    EXPECT_DOUBLE_EQ(s->pos_mm, (static_cast<double>(a) + 0.5) * ctx.element_mm);
    Params cut = scan.base;
    cut.cut_depth_mm = 0.02;
    cut.cut_pos_mm = s->pos_mm;
    cut.cut_length_mm = 4;
    const double exact = dense_signed_gap(cut, scan.doublet) - gap0;
    EXPECT_NEAR(s->delta_gap_hz, exact, 0.1 * std::abs(exact)) << a;
  }
}

TEST(GapSensitivity, CandidatesNarrowTheGapMostEffectiveFirst) {
  const RoundArcScan scan;
  for (double sign : {1.0, -1.0}) {
    const GapScanContext ctx = scan.context(sign);
    const auto samples = scan_gap_sensitivity(ctx, 10, 0.075);
    const auto positions = candidate_positions(ctx, 10, 0.075);
    ASSERT_FALSE(positions.empty());
    std::vector<double> deltas;
    for (double pos : positions) {
      for (const auto& s : samples) {
        if (s.pos_mm == pos) deltas.push_back(s.delta_gap_hz);
      }
    }
    ASSERT_EQ(deltas.size(), positions.size());
    for (std::size_t i = 0; i < deltas.size(); ++i) {
      EXPECT_LT(deltas[i] * ctx.gap0_hz, 0) << i;  // moves the two modes together
      if (i > 0) {
        EXPECT_LE(sign * deltas[i - 1], sign * deltas[i]) << i;
      }
    }
    std::size_t narrowing = 0;
    for (const auto& s : samples) narrowing += s.delta_gap_hz * ctx.gap0_hz < 0;
    EXPECT_EQ(narrowing, positions.size());
  }
}

TEST(GapSensitivity, TrialCutsStayOnTheWire) {
  const RoundArcScan scan;
  const GapScanContext ctx = scan.context();
  const double margin = ctx.cutter_radius_mm + 5;  // radius and half the pass
  const auto samples = scan_gap_sensitivity(ctx, 10, 0.075);
  ASSERT_FALSE(samples.empty());
  for (const auto& s : samples) {
    EXPECT_GE(s.pos_mm, margin);
    EXPECT_LE(s.pos_mm, ctx.length_mm - margin);
  }
  // Every element whose middle leaves room for the pass is scanned.
  std::size_t room = 0;
  for (std::size_t a = 0; a < ctx.element_count; ++a) {
    const double pos = (static_cast<double>(a) + 0.5) * ctx.element_mm;
    room += pos >= margin && pos <= ctx.length_mm - margin;
  }
  EXPECT_EQ(samples.size(), room);
  // No depth, or a pass longer than the wire allows: nothing to rank.
  EXPECT_TRUE(candidate_positions(ctx, 10, 0).empty());
  EXPECT_TRUE(candidate_positions(ctx, 10, -0.1).empty());
  EXPECT_TRUE(candidate_positions(ctx, ctx.length_mm, 0.075).empty());
}

}  // namespace
}  // namespace vibrel
