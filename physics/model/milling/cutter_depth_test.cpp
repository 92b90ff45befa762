#include "physics/model/milling/cutter_depth.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace vibrel
