#include "physics/section/polygon_props.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "physics/section/cut_polygon.hpp"
#include "physics/section/section_polygon.hpp"

namespace vibrel {
namespace {

using std::numbers::pi;

TEST(PolygonProps, RectangleClosedForms) {
  const SectionProps s = polygon_props(rectangle_outline(3, 5));
  EXPECT_DOUBLE_EQ(s.centroid[0], 1.5);
  EXPECT_DOUBLE_EQ(s.centroid[1], 2.5);
  EXPECT_DOUBLE_EQ(s.area, 15);
  EXPECT_DOUBLE_EQ(s.sxx, 5 * 27 / 12.0);   // h b^3 / 12
  EXPECT_DOUBLE_EQ(s.syy, 3 * 125 / 12.0);  // b h^3 / 12
  EXPECT_NEAR(s.sxy, 0, 1e-12);
  EXPECT_DOUBLE_EQ(s.i1, 11.25);
  EXPECT_DOUBLE_EQ(s.i2, 31.25);
  EXPECT_NEAR(s.theta1, 0, 1e-15);
  EXPECT_DOUBLE_EQ(s.ip, 42.5);
  EXPECT_NEAR(s.j, std::pow(15, 4) / 1700, 1e-10);
  EXPECT_DOUBLE_EQ(s.extent_min, 3);
  // Widest at 59 degrees, just under the diagonal sqrt(34).
  EXPECT_NEAR(s.extent_max, 3 * std::cos(59 * pi / 180) + 5 * std::sin(59 * pi / 180), 1e-12);
  EXPECT_LT(s.extent_max, std::sqrt(34));
}

// A regular n-gon of circumradius R has I = n R^4 sin(2pi/n) (2 + cos(2pi/n)) / 24
// about every centroidal axis; for n -> infinity this is the circle's pi R^4 / 4.
double regular_polygon_i(double n, double r) {
  return n * std::pow(r, 4) * std::sin(2 * pi / n) * (2 + std::cos(2 * pi / n)) / 24;
}

TEST(PolygonProps, CurvedShapesMatchClosedForms) {
  const double d = 0.6;
  const SectionProps round = polygon_props(round_outline(d));
  EXPECT_NEAR(round.i1, regular_polygon_i(64, d / 2), 1e-15);
  EXPECT_NEAR(round.i1 / (pi * std::pow(d, 4) / 64), 1, 4e-3);
  EXPECT_NEAR(round.i2 / round.i1, 1, 1e-12);

  // The 64-point ellipse is the 64-gon stretched by a along x and b along y.
  const double a = 0.35, b = 0.3;
  const SectionProps ell = polygon_props(ellipse_outline(a, b));
  const double unit = regular_polygon_i(64, 1);
  EXPECT_NEAR(ell.i1, a * b * b * b * unit, 1e-15);  // bending across y
  EXPECT_NEAR(ell.i2, a * a * a * b * unit, 1e-15);
  EXPECT_NEAR(ell.i1 / (pi * a * b * b * b / 4), 1, 4e-3);
  EXPECT_NEAR(std::abs(ell.theta1), pi / 2, 1e-12);  // the thin direction, y, is axis 1
}

TEST(PolygonProps, RegularPolygons) {
  for (std::uint64_t n : {3u, 5u, 6u, 8u, 17u}) {
    const double af = 0.6;
    const double r = af / 2 / std::cos(pi / n);
    const SectionProps s = polygon_props(regular_outline(n, af));
    const double nd = static_cast<double>(n);
    EXPECT_NEAR(s.area, nd * r * r * std::sin(2 * pi / nd) / 2, 1e-14) << n;
    EXPECT_NEAR(s.i1, regular_polygon_i(nd, r), 1e-15) << n;
    EXPECT_NEAR(s.i2, s.i1, 1e-15) << n;
    if (n % 2 == 0) {
      EXPECT_NEAR(s.extent_min, af, 1e-12) << n;
    }
  }
  // Regular hexagon of side s: I = 5 sqrt(3) s^4 / 16.
  const double side = 0.6 / std::sqrt(3.0);
  EXPECT_NEAR(polygon_props(regular_outline(6, 0.6)).i1, 5 * std::sqrt(3.0) * std::pow(side, 4) / 16,
              1e-15);
}

TEST(PolygonProps, StraightSidedShapesMatchClosedForms) {
  // Isosceles trapezoid: centroid height h (b1 + 2 b2) / (3 (b1 + b2)), second
  // moment about the horizontal centroidal axis h^3 (b1^2 + 4 b1 b2 + b2^2) / (36 (b1 + b2)).
  const double b1 = 1, b2 = 0.6, h = 0.8;
  const SectionProps t = polygon_props(*trapezoid_outline(b1, b2, h));
  EXPECT_NEAR(t.area, (b1 + b2) / 2 * h, 1e-15);
  EXPECT_NEAR(t.centroid[1], h * (b1 + 2 * b2) / (3 * (b1 + b2)), 1e-15);
  EXPECT_NEAR(t.centroid[0], b1 / 2, 1e-15);
  EXPECT_NEAR(t.syy, h * h * h * (b1 * b1 + 4 * b1 * b2 + b2 * b2) / (36 * (b1 + b2)), 1e-15);
  EXPECT_NEAR(t.sxy, 0, 1e-15);

  // Triangle: Heron's area; second moment about the base-parallel centroidal
  // axis a y^3 / 36 with y the height over side a.
  const double a = 1, b = 1.3, c = 1.7, sp = (a + b + c) / 2;
  const SectionProps tri = polygon_props(*triangle_outline(a, b, c));
  const double area = std::sqrt(sp * (sp - a) * (sp - b) * (sp - c));
  EXPECT_NEAR(tri.area, area, 1e-14);
  const double height = 2 * area / a;
  EXPECT_NEAR(tri.syy, a * height * height * height / 36, 1e-14);

  // Stadium of two 32-segment half circles: a rectangle plus a 64-gon.
  const double len = 1, w = 0.6, r = w / 2;
  const SectionProps st = polygon_props(*stadium_outline(len, w));
  EXPECT_NEAR(st.area, (len - w) * w + 32 * r * r * std::sin(pi / 32), 1e-14);
  EXPECT_NEAR(st.centroid[0], 0, 1e-15);
  EXPECT_NEAR(std::abs(st.theta1), pi / 2, 1e-12);  // thin along y: axis 1 is y
  EXPECT_NEAR(st.extent_min, w, 1e-12);
  EXPECT_NEAR(st.extent_max, len, 1e-12);
}

TEST(PolygonProps, DefaultHexagon) {
  const SectionProps s = polygon_props(*section_polygon(Params{}));
  EXPECT_NEAR(s.area, 0.770589, 5e-7);
  EXPECT_NEAR(s.i1, 0.0419751, 5e-8);
  EXPECT_NEAR(s.i2, 0.0587650, 5e-8);
  EXPECT_NEAR(s.theta1, 0.259343, 5e-7);
  // Axis 1 minimises the integral of (p.u)^2: check against the moments.
  const double c = std::cos(s.theta1), sn = std::sin(s.theta1);
  EXPECT_NEAR(s.sxx * c * c + 2 * s.sxy * c * sn + s.syy * sn * sn, s.i1, 1e-12);
}

TEST(PolygonProps, ResultsSurviveScaleAndShift) {
  Outline base = *section_polygon(Params{});
  const SectionProps ref = polygon_props(base);
  for (double k : {1e-4, 1e4}) {
    Outline scaled = base;
    for (Point2& p : scaled) p = {(p[0] + 7) * k, (p[1] - 3) * k};
    const SectionProps s = polygon_props(scaled);
    EXPECT_NEAR(s.area / (ref.area * k * k), 1, 1e-9);
    EXPECT_NEAR(s.i1 / (ref.i1 * std::pow(k, 4)), 1, 1e-6);
    EXPECT_NEAR(s.theta1, ref.theta1, 1e-6);
  }
}

TEST(PolygonProps, EmptyOutline) {
  const SectionProps s = polygon_props({});
  EXPECT_EQ(s.area, 0);
  EXPECT_TRUE(std::isnan(s.centroid[0]));
  EXPECT_EQ(s.sxx, 0);
  EXPECT_EQ(s.i2, 0);
  EXPECT_TRUE(std::isnan(s.j));
  EXPECT_EQ(s.extent_max, 0);
  EXPECT_EQ(s.extent_min, -std::numeric_limits<double>::infinity());
}

TEST(CutPolygon, RectangleCuts) {
  const Outline rect = rectangle_outline(3, 5);
  const auto cut1 = cut_polygon(rect, {1, 0}, 1);
  ASSERT_TRUE(cut1);
  ASSERT_EQ(cut1->size(), 4u);
  const SectionProps s = polygon_props(*cut1);
  EXPECT_DOUBLE_EQ(s.area, 10);
  EXPECT_DOUBLE_EQ(s.centroid[0], 2);
  EXPECT_FALSE(cut_polygon(rect, {1, 0}, 3));
  EXPECT_FALSE(cut_polygon(rect, {1, 0}, std::nan("")));
  EXPECT_EQ(cut_polygon(rect, {1, 0}, 0), rect);
  EXPECT_FALSE(cut_polygon({}, {1, 0}, 1));
}

TEST(CutPolygon, MilledSectionFollowsTheCutAndSectionAngles) {
  const Outline rect = rectangle_outline(3, 5);
  Params p;
  EXPECT_EQ(milled_section(p, rect, 0), rect);
  EXPECT_EQ(milled_section(p, rect, -1), rect);
  // Angles 0: the layer comes off the -x side.
  EXPECT_DOUBLE_EQ(polygon_props(*milled_section(p, rect, 1)).centroid[0], 2);
  // 30 + 60 degrees: off the +y side.
  p.cut_angle_deg = 30;
  p.section_angle_deg = 60;
  const SectionProps top = polygon_props(*milled_section(p, rect, 1));
  EXPECT_NEAR(top.area, 12, 1e-12);
  EXPECT_NEAR(top.centroid[1], 2, 1e-12);
}

}  // namespace
}  // namespace vibrel
