#include "physics/model/milling/milled_sections.hpp"

#include "physics/section/cut_polygon.hpp"
#include "physics/section/outline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vibrel {
namespace {

// A cutter of diameter 2 sunk 0.5 deep; element length 1.6 mm, so slice k of
// element 0 sits at 0.05 + 0.1 k mm from the heel.
Params cut(double length_mm) {
  Params p;
  p.form = Form::Arc;
  p.cut_depth_mm = 0.5;
  p.cut_diameter_mm = 2;
  p.cut_pos_mm = 0.05;
  p.cut_length_mm = length_mm;
  return p;
}

TEST(CutDepthProfile, FlatBottomThenTheCuttersCircle) {
  for (double pass : {0.0, -3.0, 4.0}) {
    Params p = cut(pass);
    const double beyond = std::max(pass, 0.0) / 2;
    // Slices 5, 8 and 9 lie 0.5, 0.8 and 0.9 mm beyond the flat bottom.
    p.cut_pos_mm = 0.05 - beyond;
    const auto d = cut_depth_profile(p, 1.6, 0);
    EXPECT_NEAR(d[0], 0.5, 1e-12) << pass;
    EXPECT_NEAR(d[5], 0.5 + std::sqrt(0.75) - 1, 1e-12) << pass;
    EXPECT_NEAR(d[8], 0.1, 1e-12) << pass;
    EXPECT_EQ(d[9], 0.0) << pass;
  }
}

// A 1 × 0.6 mm rectangle, uncut.
class MilledSections : public ::testing::Test {
 protected:
  const Outline rect = rectangle_outline(1, 0.6);
  const SectionProps props = polygon_props(rect);
  const ElementSection uncut = uncut_element_section(props);
};

TEST_F(MilledSections, NoCutLeavesEveryElementUncut) {
  for (auto [depth, diameter] : {std::pair{0.0, 2.0}, {-1.0, 2.0}, {0.3, 0.0}, {0.3, -1.0}}) {
    Params p = cut(0);
    p.cut_depth_mm = depth;
    p.cut_diameter_mm = diameter;
    const auto sections = milled_sections(p, 1.0, uncut, rect, props, 10);
    for (const auto& s : sections) EXPECT_EQ(s, uncut);
    EXPECT_TRUE(changed_elements(sections, uncut).empty());
  }
}

TEST_F(MilledSections, ElementInsideTheFlatBottomTakesTheCutSection) {
  Params p = cut(20);
  p.cut_depth_mm = 0.2;
  p.cut_pos_mm = 5;
  p.cut_angle_deg = 90;  // off the +y side: the rectangle becomes 1 × 0.4
  const ElementSection e = milled_element_section(p, 1.0, uncut, rect, props, 4);
  const SectionProps want = polygon_props(*cut_polygon(rect, {0, -1}, 0.2));
  EXPECT_NEAR(e.area, 0.4, 1e-12);
  EXPECT_NEAR(e.i1, 1 * 0.4 * 0.4 * 0.4 / 12, 1e-12);  // bending across the thickness
  EXPECT_NEAR(e.i2, 0.4 * 1 / 12.0, 1e-12);
  EXPECT_NEAR(std::abs(e.theta1), std::numbers::pi / 2, 1e-9);
  EXPECT_NEAR(e.j, want.j, 1e-12);
  EXPECT_NEAR(e.ip, want.ip, 1e-12);
  EXPECT_LE(e.i1, e.i2);
}

TEST_F(MilledSections, PartlyCutElementAveragesItsSlices) {
  Params p = cut(0);
  p.cut_depth_mm = 0.2;
  p.cut_diameter_mm = 0.1;  // a narrow plunge: only the slices within 0.05 mm
  p.cut_pos_mm = 2.5;
  p.cut_angle_deg = 90;
  // Element 2 of length 1 mm: slices at 2.03125 … 2.96875; those at 2.46875
  // and 2.53125 are within 0.05 mm of the plunge, cut less than 0.2 deep.
  const auto d = cut_depth_profile(p, 1.0, 2);
  int cut_slices = 0;
  double area = 0;
  for (double depth : d) {
    cut_slices += depth > 0;
    area += depth > 0 ? 0.6 - depth : 0.6;
  }
  EXPECT_EQ(cut_slices, 2);
  const auto sections = milled_sections(p, 1.0, uncut, rect, props, 5);
  EXPECT_NEAR(sections[2].area, area / 16, 1e-12);
  EXPECT_LT(sections[2].i1, uncut.i1);
  const auto changed = changed_elements(sections, uncut);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].first, 2u);
}

TEST_F(MilledSections, CutThroughTheWholeSectionGivesANearVoidSlice) {
  Params p = cut(20);
  p.cut_depth_mm = 5;
  p.cut_pos_mm = 5;
  const ElementSection e = milled_element_section(p, 1.0, uncut, rect, props, 4);
  EXPECT_NEAR(e.area, 1e-9, 1e-20);
  EXPECT_NEAR(e.j, 1e-15, 1e-25);
  EXPECT_NEAR(e.i1, 1e-15, 1e-25);
}

TEST(ChangedElements, NanCountsAsChanged) {
  const ElementSection uncut{1, 2, 3, 0, 4, 5};
  ElementSection odd = uncut;
  odd.j = std::numeric_limits<double>::quiet_NaN();
  const auto changed = changed_elements({uncut, odd, uncut}, uncut);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].first, 1u);
}

}  // namespace
}  // namespace vibrel
