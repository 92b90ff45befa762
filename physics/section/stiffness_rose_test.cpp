#include "physics/section/stiffness_rose.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vibrel {
namespace {


// A w × h rectangle centred on the origin, turned by phi.
Outline turned_rectangle(double w, double h, double phi) {
  Outline o;
  for (Point2 v : {Point2{-w / 2, -h / 2}, Point2{w / 2, -h / 2}, Point2{w / 2, h / 2}, Point2{-w / 2, h / 2}}) {
    o.push_back({v[0] * std::cos(phi) - v[1] * std::sin(phi), v[0] * std::sin(phi) + v[1] * std::cos(phi)});
  }
  return o;
}

TEST(SecondMomentAlong, TurnsWithTheSection) {
  // A displacement along the rectangle's own width w is resisted by h w³ / 12,
  // along its height by w h³ / 12, whichever way the section is turned.
  const double w = 0.6, h = 1.0;
  for (double phi : {0.0, 0.3, std::numbers::pi / 4, 2.0, -1.1}) {
    const SectionProps s = polygon_props(turned_rectangle(w, h, phi));
    EXPECT_NEAR(second_moment_along(s, phi), h * w * w * w / 12, 1e-12) << phi;
    EXPECT_NEAR(second_moment_along(s, phi + std::numbers::pi / 2), w * h * h * h / 12, 1e-12) << phi;
    EXPECT_NEAR(second_moment_along(s, phi + std::numbers::pi), h * w * w * w / 12, 1e-12) << phi;
  }
}

TEST(StiffnessRose, RectangleByHand) {
  // 0.6 × 1.0 mm: 0.018 mm^4 along x, 0.05 along y; at 30° 0.018 · 3/4 +
  // 0.05 · 1/4 = 0.026, at 60° and 120° 0.018 · 1/4 + 0.05 · 3/4 = 0.042.
  const SectionProps s = polygon_props(turned_rectangle(0.6, 1.0, 0));
  const auto rose = stiffness_rose(s);
  const struct {
    std::size_t k;  // at 2k degrees
    double ratio;
  } cases[] = {{0, std::sqrt(0.36)},  {15, std::sqrt(0.52)}, {30, std::sqrt(0.84)}, {45, 1},
               {60, std::sqrt(0.84)}, {90, std::sqrt(0.36)}, {135, 1},            {180, std::sqrt(0.36)}};
  for (const auto& c : cases) EXPECT_NEAR(rose[c.k], c.ratio, 1e-12) << c.k;
}

TEST(StiffnessRose, AxisRatioOfARectangleIsItsAspect) {
  // sqrt((w h³ / 12) / (h w³ / 12)): the longer side over the shorter.
  const struct {
    double w, h, ratio;
  } cases[] = {{0.6, 1.0, 1.0 / 0.6}, {2, 1, 2}, {1, 1, 1}};
  for (const auto& c : cases) {
    EXPECT_NEAR(axis_frequency_ratio(polygon_props(turned_rectangle(c.w, c.h, 0.4))), c.ratio, 1e-12) << c.w;
  }
}

TEST(StiffnessRose, RegularPolygonIsTheSameEveryWay) {
  // Every section with more than two axes of symmetry bends alike in every
  // direction.
  Outline hexagon;
  for (int k = 0; k < 6; ++k) hexagon.push_back({std::cos(k * std::numbers::pi / 3), std::sin(k * std::numbers::pi / 3)});
  for (double r : stiffness_rose(polygon_props(hexagon))) EXPECT_NEAR(r, 1, 1e-12);
}

}  // namespace
}  // namespace vibrel
