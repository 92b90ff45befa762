#include "physics/model/milling/milled_outlines.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "physics/section/polygon_props.hpp"

namespace vibrel {
namespace {

double min_x(const Outline& o) {
  return std::min_element(o.begin(), o.end(), [](const Point2& a, const Point2& b) { return a[0] < b[0]; })->at(0);
}

TEST(MilledOutlines, ElementsTheCutterReachesAtTheirMiddle) {
  // A 1 × 1 mm square, 100 elements of 1 mm, middles at e + 0.5; a cutter of
  // radius 1 sunk 0.1 mm reaches 0.4359 mm beyond the flat bottom, from the
  // -x side (cut angle 0).
  const Outline square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const struct {
    double pos, length, depth;
    std::vector<std::uint64_t> elements;
    double middle_depth;  // of each listed element
  } cases[] = {
      {50.5, 0, 0.1, {50}, 0.1},             // a plunge on a middle
      {50.5, 2, 0.1, {49, 50, 51}, 0.1},     // middles 49.5 and 51.5 on the ends of the flat bottom
      {50, 0, 0.1, {}, 0},                   // middles 0.5 mm away: beyond the cutter's reach
      {0.2, 0, 0.1, {0}, 0.1 + std::sqrt(1 - 0.09) - 1},  // at the heel
      {99.5, 0.4, 0.3, {99}, 0.3},           // at the tip
  };
  Params p;
  p.form = Form::Arc;
  p.fe_elements = 100;
  p.cut_diameter_mm = 2;
  for (const auto& c : cases) {
    p.cut_pos_mm = c.pos;
    p.cut_length_mm = c.length;
    p.cut_depth_mm = c.depth;
    const auto milled = milled_outlines(p, square, 100);
    ASSERT_EQ(milled.size(), c.elements.size()) << c.pos << " " << c.length;
    for (std::size_t i = 0; i < milled.size(); ++i) {
      EXPECT_EQ(milled[i].element, c.elements[i]);
      // The layer taken off the -x side leaves a (1 − d) × 1 rectangle.
      EXPECT_NEAR(min_x(milled[i].outline), c.middle_depth, 1e-12) << c.pos;
      EXPECT_NEAR(polygon_props(milled[i].outline).area, 1 - c.middle_depth, 1e-12) << c.pos;
    }
  }
}

TEST(MilledOutlines, NoneOrEmpty) {
  const Outline square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Params p;
  p.form = Form::Spiral;
  p.fe_elements = 10;
  p.cut_pos_mm = 4.5;
  p.cut_depth_mm = 2;  // deeper than the section: nothing usable is left
  const auto through = milled_outlines(p, square, 10);
  ASSERT_EQ(through.size(), 1u);
  EXPECT_EQ(through[0].element, 4u);
  EXPECT_TRUE(through[0].outline.empty());
  // A straight wire is never milled; nor a wire without a cut or elements.
  Params straight = p;
  straight.form = Form::Straight;
  Params uncut = p;
  uncut.cut_depth_mm = 0;
  Params no_elements = p;
  no_elements.fe_elements = 0;
  for (const Params& q : {straight, uncut, no_elements}) EXPECT_TRUE(milled_outlines(q, square, 10).empty());
}

}  // namespace
}  // namespace vibrel
