#include "physics/model/milling/unison_depth.hpp"

#include <gtest/gtest.h>

#include <string>

#include "physics/model/milling/dense_doublet_test_support.hpp"
#include "physics/model/milling/find_doublet.hpp"
#include "physics/model/record_cases_test_support.hpp"

namespace vibrel {
namespace {

// Round 0.6 mm steel on a 300° arc of 15 mm, clamped at the heel, 96
// elements, 12 modes; rank 4: 1593.88 Hz out of plane, 1647.18 Hz in plane.
// A 2 mm cutter passes 10 mm at mid-length.
Params round_arc_cut() {
  Params p = arc_of(Shape::Round);
  p.cut_pos_mm = 39.27;
  p.cut_length_mm = 10;
  return p;
}

// A 0.6 mm wide rectangle whose height puts rank 4 of both families within a
// few millihertz of each other (found by bisection of the height).
Params rectangle_arc_in_unison() {
  Params p = round_arc_cut();
  p.shape = Shape::Rectangle;
  p.rect = {0.6, 0.6324341};
  return p;
}

TEST(UnisonDepth, CutFromTheInnerFlankReachesUnison) {
  if (testing::kSanitizerBuild) GTEST_SKIP() << "22 full-mesh solves";
  const Params p = round_arc_cut();
  const Doublet d = find_doublet(p).value();
  const auto uncut = testing::dense_doublet_hz(p, d);
  EXPECT_NEAR(uncut[0], 1593.88, 0.01);
  EXPECT_NEAR(uncut[1], 1647.18, 0.01);

  SolveTally tally;
  const Result<UnisonCut> u = unison_depth(p, &tally);
  ASSERT_TRUE(u) << u.error();
  EXPECT_NEAR(u->depth_mm, 0.1255, 5e-4);
  EXPECT_LT(u->gap_hz, 0.05);
  EXPECT_EQ(tally.solves, 22u);
  // The dense solve of the wire cut to that depth confirms the unison.
  Params cut = p;
  cut.cut_depth_mm = u->depth_mm;
  const auto after = testing::dense_doublet_hz(cut, d);
  EXPECT_NEAR(after[1] - after[0], u->gap_hz, 0.01);
  EXPECT_LT(after[1] - after[0], 0.05);
}

TEST(UnisonDepth, CutFromTheTopOnlyWidensTheGap) {
  if (testing::kSanitizerBuild) GTEST_SKIP() << "42 full-mesh solves";
  Params p = round_arc_cut();
  p.cut_angle_deg = 90;
  SolveTally tally;
  const Result<UnisonCut> u = unison_depth(p, &tally);
  ASSERT_FALSE(u);
  EXPECT_EQ(u.error(),
            "fraiser de ce côté et à cet endroit éloigne les deux EL4 au lieu de les rapprocher : "
            "changer la position ou l'angle");
  EXPECT_EQ(tally.solves, 42u);  // doublet, gap0, 8 steps, 16 rounds of 2
}

TEST(UnisonDepth, DoubletAlreadyInUnisonNeedsNoCut) {
  SolveTally tally;
  const Result<UnisonCut> u = unison_depth(rectangle_arc_in_unison(), &tally);
  ASSERT_TRUE(u) << u.error();
  EXPECT_EQ(u->depth_mm, 0);
  EXPECT_LT(u->gap_hz, 0.05);
  EXPECT_EQ(tally.solves, 2u);
}

TEST(UnisonDepth, RefusesWhatItCannotTune) {
  Params straight = round_arc_cut();
  straight.form = Form::Straight;
  Params no_section = round_arc_cut();
  no_section.shape = Shape::Triangle;
  no_section.tri = {1, 1, 2};  // a flat triangle has no outline
  Params no_cutter = round_arc_cut();
  no_cutter.cut_diameter_mm = 0;
  Params rank_zero_top = round_arc_cut();
  rank_zero_top.cut_rank = 0;
  rank_zero_top.cut_angle_deg = 90;
  rank_zero_top.fe_elements = 12;
  const Refusal cases[] = {
      {"straight", straight, "réservé aux vibrels courbes", 0},
      {"no section", no_section, "section invalide", 0},
      // Without a diameter nothing would be cut; say so instead of searching.
      {"no cutter", no_cutter, kNoCutterDiameter, 2},
      {"rank 0 is rank 1", rank_zero_top,
       "fraiser de ce côté et à cet endroit éloigne les deux EL1 au lieu de les rapprocher : "
       "changer la position ou l'angle",
       42},
  };
  expect_refusals(cases, [](const Params& p, SolveTally* tally) { return unison_depth(p, tally); });
}

}  // namespace
}  // namespace vibrel
