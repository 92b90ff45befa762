#include "physics/model/milling/cutter_depth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vibrel {
namespace {

TEST(CutterDepth, FlatBottomThenTheCuttersCircle) {
  // A cutter of radius 1 sunk 0.1 mm: at u mm beyond the flat bottom it cuts
  // 0.1 + sqrt(1 - u²) - 1, down to nothing at u = sqrt(0.19) = 0.4359 mm.
  const double at_03 = 0.1 + std::sqrt(0.91) - 1;  // 0.0539392
  const struct {
    double length, x, depth;
  } cases[] = {
      {4, 40, 0.1},      {4, 42, 0.1},       {4, 38, 0.1},  {4, 42.3, at_03}, {4, 37.7, at_03},
      {4, 42.5, 0},      {4, 45, 0},         {4, 0, 0},     {0, 40, 0.1},     {0, 40.3, at_03},
      {-3, 40.3, at_03},  // a negative pass length is a plunge
      {0, 40.4358, 0.1 + std::sqrt(1 - 0.4358 * 0.4358) - 1}, {0, 40.4360, 0},
  };
  Params p;
  p.cut_depth_mm = 0.1;
  p.cut_diameter_mm = 2;
  p.cut_pos_mm = 40;
  for (const auto& c : cases) {
    p.cut_length_mm = c.length;
    EXPECT_NEAR(cutter_depth_mm(p, c.x), c.depth, 1e-12) << c.length << " " << c.x;
  }
  p.cut_depth_mm = 0;
  EXPECT_EQ(cutter_depth_mm(p, 40), 0);
  p.cut_depth_mm = NAN;
  EXPECT_EQ(cutter_depth_mm(p, 40), 0);
}

// A cutter far wider than the wire tends to a flat cut of the set depth.
// The depth of the circle is found without squaring the radius, which
// overflows above 1e154 mm and once made the depth infinite.
TEST(CutterDepth, AWiderCutterTendsToTheFlatCut) {
  Params p;
  p.cut_depth_mm = 0.1;
  p.cut_pos_mm = 40;
  p.cut_length_mm = 0;
  for (const double diameter : {2e6, 1e200, 1e308, 1.7976931348623157e308}) {
    p.cut_diameter_mm = diameter;
    for (const double x : {40.0, 45.0, 1000.0, -3000.0}) {
      // 0.1 - u² / (2r) up to terms of order u⁴ / r³
      const double u = std::abs(x - 40);
      EXPECT_NEAR(cutter_depth_mm(p, x), std::max(0.0, 0.1 - u * u / diameter), 1e-15) << diameter << " " << x;
    }
  }
}

}  // namespace
}  // namespace vibrel
