#include "physics/model/milling/plan_cut.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "physics/model/milling/dense_doublet_test_support.hpp"
#include "physics/model/milling/find_doublet.hpp"
#include "physics/model/milling/unison_depth.hpp"
#include "physics/model/record_cases_test_support.hpp"

namespace vibrel {
namespace {

// The plan's cut solved densely gives the plan's own `after`.
void expect_dense_after(const Params& p, const CutPlan& plan) {
  Params cut = p;
  cut.cut_pos_mm = plan.pos_mm;
  cut.cut_length_mm = plan.length_mm;
  cut.cut_angle_deg = plan.angle_deg;
  cut.cut_depth_mm = plan.depth_mm;
  const auto dense = testing::dense_doublet_hz(cut, find_doublet(p).value());
  EXPECT_NEAR(dense[0], plan.after[0], 0.01);
  EXPECT_NEAR(dense[1], plan.after[1], 0.01);
}

// The default hexagon on the default 300° arc: rank 4 is 2565.50 Hz in plane
// under 2824.50 Hz out of plane, too far apart for a cut at the user's pass
// length, so the plan comes from the pass-length search at a quarter of the
// section's width (0.29589 mm from the top).
TEST(PlanCut, DefaultHexagonArcNarrowsFromTheTop) {
  if (testing::kSanitizerBuild) GTEST_SKIP() << "210 full-mesh solves";
  const Params p = arc_of(Shape::Hexagon);
  SolveTally tally;
  const Result<CutPlan> plan = plan_cut(p, &tally);
  ASSERT_TRUE(plan) << plan.error();
  EXPECT_NEAR(plan->before[0], 2565.50, 0.01);
  EXPECT_NEAR(plan->before[1], 2824.50, 0.01);
  EXPECT_EQ(plan->angle_deg, 90);
  EXPECT_NEAR(plan->depth_mm, 0.29589, 5e-6);
  EXPECT_LT(plan->after[1] - plan->after[0], plan->before[1] - plan->before[0] - 0.01);
  EXPECT_GE(plan->mixing, 0);
  EXPECT_LE(plan->mixing, 1);
  EXPECT_LE(tally.solves, 210u);
  expect_dense_after(p, *plan);
}

// The round wire's in-plane mode is the higher one: the plan cuts from the
// inner flank at the user's pass length and reaches unison.
TEST(PlanCut, RoundArcReachesUnisonFromTheInnerFlank) {
  if (testing::kSanitizerBuild) GTEST_SKIP() << "dozens of full-mesh solves";
  Params p = arc_of(Shape::Round);
  p.cut_length_mm = 6;
  const Result<CutPlan> plan = plan_cut(p);
  ASSERT_TRUE(plan) << plan.error();
  EXPECT_EQ(plan->angle_deg, 0);
  EXPECT_EQ(plan->length_mm, 6);
  EXPECT_GT(plan->depth_mm, 0);
  EXPECT_LT(plan->after[1] - plan->after[0], 0.05);
  expect_dense_after(p, *plan);
}

// The same search on a coarse mesh, cheap enough for the sanitizer builds:
// every step of the plan runs, and its cut still solves densely to `after`.
TEST(PlanCut, CoarseHexagonArcTakesEveryStep) {
  Params p = arc_of(Shape::Hexagon);
  p.fe_elements = 12;
  p.modes = 6;
  SolveTally tally;
  const Result<CutPlan> plan = plan_cut(p, &tally);
  ASSERT_TRUE(plan) << plan.error();
  EXPECT_EQ(plan->angle_deg, 90);
  EXPECT_GT(tally.solves, 100u);
  EXPECT_LE(tally.solves, 210u);
  EXPECT_LT(plan->after[1] - plan->after[0], plan->before[1] - plan->before[0] - 0.01);
  expect_dense_after(p, *plan);
}

TEST(PlanCut, DoubletAlreadyInUnisonKeepsTheUserCut) {
  Params p = arc_of(Shape::Rectangle);
  p.rect = {0.6, 0.6324341};  // rank 4 of both families within millihertz
  p.cut_pos_mm = 12.5;
  p.cut_length_mm = 3;
  p.cut_depth_mm = 0.2;  // the user's depth is not the plan's
  SolveTally tally;
  const Result<CutPlan> plan = plan_cut(p, &tally);
  ASSERT_TRUE(plan) << plan.error();
  EXPECT_EQ(plan->pos_mm, 12.5);
  EXPECT_EQ(plan->length_mm, 3);
  EXPECT_EQ(plan->depth_mm, 0);
  EXPECT_TRUE(plan->angle_deg == 0 || plan->angle_deg == 90);
  EXPECT_EQ(plan->after, plan->before);
  EXPECT_LT(plan->before[1] - plan->before[0], 0.05);
  EXPECT_EQ(tally.solves, 3u);
}

TEST(PlanCut, RefusesWhatItCannotTune) {
  Params straight = arc_of(Shape::Hexagon);
  straight.form = Form::Straight;
  straight.shape = Shape::Triangle;  // the form is tested before the section
  straight.tri = {1, 1, 2};
  Params no_section = arc_of(Shape::Triangle);
  no_section.tri = {1, 1, 2};
  Params no_curve = arc_of(Shape::Round);
  no_curve.arc_angle_deg = 0;
  Params no_mesh = arc_of(Shape::Round);
  no_mesh.fe_elements = 0;
  Params beyond = arc_of(Shape::Round);
  beyond.cut_rank = 20;
  Params apart = arc_of(Shape::Rectangle);
  apart.rect = {0.3, 1.2};
  Params no_cutter = arc_of(Shape::Round);
  no_cutter.cut_diameter_mm = -2;
  const Refusal cases[] = {
      {"straight", straight, "réservé aux vibrels courbes", 0},
      {"no section", no_section, "section invalide", 0},
      {"no curve", no_curve, "forme invalide", 0},
      {"no mesh", no_mesh, "pas de modes calculés", 0},
      {"rank 20", beyond, "pas de mode EL20 dans les deux familles : augmenter le nombre de modes",
       2},
      {"apart", apart, "les deux EL4 ne sont pas voisins : un autre mode s'intercale entre eux", 2},
      // Without a diameter no trial would cut: say so, not that the section's
      // proportions are at fault.
      {"no cutter", no_cutter, kNoCutterDiameter, 2},
  };
  expect_refusals(cases, [](const Params& p, SolveTally* tally) { return plan_cut(p, tally); });
}

// A cutter far wider than the wire cuts it flat along its whole length,
// however wide: the plan refuses in the same words for every one of them,
// where a cutter above 1e154 mm once cut the wire away to a plan at 9.6 Hz.
TEST(PlanCut, AnyWiderCutterIsRefusedAsTheFlatCutIs) {
  Params p = arc_of(Shape::Hexagon);
  p.fe_elements = 12;
  p.modes = 6;
  for (const double diameter : {2e6, 1e200, 1e308}) {
    p.cut_diameter_mm = diameter;
    const Result<CutPlan> plan = plan_cut(p);
    ASSERT_FALSE(plan) << diameter << ": after " << plan->after[0];
    EXPECT_EQ(plan.error(), "aucun fraisage au quart de la largeur (0.296 mm) ne rapproche les deux EL4 : "
                            "rapprocher d'abord les deux familles par les proportions de la section")
        << diameter;
    const Result<UnisonCut> unison = unison_depth(p);
    ASSERT_FALSE(unison) << diameter << ": " << unison->depth_mm;
    EXPECT_EQ(unison.error(), "fraiser de ce côté et à cet endroit éloigne les deux EL4 au lieu de les "
                              "rapprocher : changer la position ou l'angle")
        << diameter;
  }
}

TEST(PlanCut, FailedSolveOfTheChosenCutRepeatsBefore) {
  Params p = arc_of(Shape::Round);
  p.cut_depth_mm = 0.1;
  p.fe_elements = 0;  // no solve is possible
  SolveTally tally;
  const CutPlan plan = make_cut_plan(p, 90, Doublet{6, 7}, {1, 2}, &tally);
  EXPECT_EQ(plan.after, (std::array<double, 2>{1, 2}));
  EXPECT_EQ(plan.mixing, 1);
  EXPECT_EQ(plan.angle_deg, 90);
  EXPECT_EQ(plan.depth_mm, 0.1);
  EXPECT_EQ(tally.solves, 1u);
}

// A caller that no longer waits stops both searches before their next solve.
TEST(PlanCut, AbandonedSearchesStartNoSolve) {
  const std::atomic<bool> abandoned{true};
  const Params p = arc_of(Shape::Round);
  SolveTally plan_tally{.abandoned = &abandoned};
  const Result<CutPlan> plan = plan_cut(p, &plan_tally);
  ASSERT_FALSE(plan);
  EXPECT_EQ(plan.error(), kSearchAbandoned);
  EXPECT_EQ(plan_tally.solves, 0u);
  SolveTally unison_tally{.abandoned = &abandoned};
  const Result<UnisonCut> unison = unison_depth(p, &unison_tally);
  ASSERT_FALSE(unison);
  EXPECT_EQ(unison.error(), kSearchAbandoned);
  EXPECT_EQ(unison_tally.solves, 0u);
}

}  // namespace
}  // namespace vibrel
