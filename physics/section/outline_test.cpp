/*
 * Checks section_polygon on Params and the outline builders directly. A table sets one field at a
 * time on default Params and expects each shape's point count, or -1 when no section is returned.
 * Further cases check exact vertices, that imported points are returned unscaled, builder geometry
 * against worked numbers, and that every builder is counter-clockwise and strictly convex.
 */
#include "physics/section/outline.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "physics/section/section_polygon.hpp"

namespace vibrel {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;

// The default Params must give these six hexagon vertices to within 5e-7.
TEST(SectionPolygon, DefaultHexagonVertices) {
  const auto out = section_polygon(Params{});
  ASSERT_TRUE(out);
  const double want[6][2] = {{0.5, 0.196299},  {-0.19, 0.594671}, {-0.38, 0.484974},
                             {-0.38, -0.415692}, {-0.08, -0.588897}, {0.5, -0.254034}};
  ASSERT_EQ(out->size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_NEAR((*out)[i][0], want[i][0], 5e-7) << i;
    EXPECT_NEAR((*out)[i][1], want[i][1], 5e-7) << i;
  }
}

// Point count of each shape's outline, or absent (-1).
TEST(SectionPolygon, PresenceAndPointCounts) {
  const double nan = std::nan("");
  struct Case {
    const char* what;
    // set is a captureless lambda stored as a function pointer. It receives value, so each row
    // states its input twice: once in the call and once in the table.
    void (*set)(Params&, double);
    double value;
    int points;
  };
  // -1 means section_polygon returns nothing. The hexagon rows change only the face fields,
  // leaving the default shape in place.
  const Case cases[] = {
      {"rectangle", [](Params& p, double) { p.shape = Shape::Rectangle; }, 0, 4},
      // Sizes of no area, of the wrong sign or too large for 64-bit floats,
      // and a polygon of fewer than three sides, are no section.
      {"rectangle [0, 5]", [](Params& p, double v) { p.shape = Shape::Rectangle; p.rect = {v, 5}; }, 0, -1},
      {"rectangle [-3, -5]", [](Params& p, double v) { p.shape = Shape::Rectangle; p.rect = {v, -5}; }, -3, -1},
      {"rectangle [1e200, 1]", [](Params& p, double v) { p.shape = Shape::Rectangle; p.rect = {v, 1}; }, 1e200, -1},
      {"rectangle [1e80, 1]", [](Params& p, double v) { p.shape = Shape::Rectangle; p.rect = {v, 1}; }, 1e80, -1},
      {"rectangle [1, 1e-200]", [](Params& p, double v) { p.shape = Shape::Rectangle; p.rect = {1, v}; }, 1e-200, -1},
      {"rectangle [1, 1e-9]", [](Params& p, double v) { p.shape = Shape::Rectangle; p.rect = {1, v}; }, 1e-9, -1},
      {"rectangle [1, 1e-3]", [](Params& p, double v) { p.shape = Shape::Rectangle; p.rect = {1, v}; }, 1e-3, 4},
      {"round", [](Params& p, double) { p.shape = Shape::Round; }, 0, 64},
      {"round 0", [](Params& p, double v) { p.shape = Shape::Round; p.round_d = v; }, 0, -1},
      {"round -0.6", [](Params& p, double v) { p.shape = Shape::Round; p.round_d = v; }, -0.6, -1},
      {"round NaN", [](Params& p, double v) { p.shape = Shape::Round; p.round_d = v; }, nan, -1},
      {"ellipse", [](Params& p, double) { p.shape = Shape::Ellipse; }, 0, 64},
      {"ellipse [0.35, 0]", [](Params& p, double v) { p.shape = Shape::Ellipse; p.ellipse = {0.35, v}; }, 0, -1},
      {"ellipse [-0.35, -0.3]", [](Params& p, double v) { p.shape = Shape::Ellipse; p.ellipse = {v, -0.3}; }, -0.35, -1},
      {"flat 0.05", [](Params& p, double) { p.shape = Shape::RoundFlat; }, 0, 65},
      {"flat depth 0", [](Params& p, double v) { p.shape = Shape::RoundFlat; p.flat_depth = v; }, 0, -1},
      {"flat depth = d", [](Params& p, double v) { p.shape = Shape::RoundFlat; p.flat_depth = v; }, 0.6, -1},
      {"flat depth NaN", [](Params& p, double v) { p.shape = Shape::RoundFlat; p.flat_depth = v; }, nan, -1},
      {"stadium 1 x 0.6", [](Params& p, double) { p.shape = Shape::Stadium; }, 0, 66},
      {"stadium 1 x 1", [](Params& p, double v) { p.shape = Shape::Stadium; p.stadium = {1, v}; }, 1, 66},
      {"stadium 1 x 1.01", [](Params& p, double v) { p.shape = Shape::Stadium; p.stadium = {1, v}; }, 1.01, -1},
      {"stadium 1 x 0", [](Params& p, double v) { p.shape = Shape::Stadium; p.stadium = {1, v}; }, 0, -1},
      {"regular 8", [](Params& p, double) { p.shape = Shape::Regular; }, 0, 8},
      {"regular 0", [](Params& p, double) { p.shape = Shape::Regular; p.regular_n = 0; }, 0, -1},
      {"regular 1", [](Params& p, double) { p.shape = Shape::Regular; p.regular_n = 1; }, 0, -1},
      {"regular 2", [](Params& p, double) { p.shape = Shape::Regular; p.regular_n = 2; }, 0, -1},
      {"regular 3", [](Params& p, double) { p.shape = Shape::Regular; p.regular_n = 3; }, 0, 3},
      {"regular af 0", [](Params& p, double v) { p.shape = Shape::Regular; p.regular_af = v; }, 0, -1},
      {"regular af -0.6", [](Params& p, double v) { p.shape = Shape::Regular; p.regular_af = v; }, -0.6, -1},
      {"regular huge", [](Params& p, double) { p.shape = Shape::Regular; p.regular_n = ~0ull; }, 0,
       static_cast<int>(kMaxRegularSides)},
      {"trapezoid", [](Params& p, double) { p.shape = Shape::Trapezoid; }, 0, 4},
      {"trapezoid top 0", [](Params& p, double v) { p.shape = Shape::Trapezoid; p.trapezoid[1] = v; }, 0, -1},
      {"triangle", [](Params& p, double) { p.shape = Shape::Triangle; }, 0, 3},
      {"triangle 1 1 2", [](Params& p, double v) { p.shape = Shape::Triangle; p.tri = {1, 1, v}; }, 2, -1},
      {"triangle NaN", [](Params& p, double v) { p.shape = Shape::Triangle; p.tri = {1, 1, v}; }, nan, -1},
      {"hexagon 0 0 120", [](Params& p, double v) { p.hex_angles_deg = {0, v, 120}; }, 0, -1},
      {"hexagon NaN", [](Params& p, double v) { p.hex_d_plus[0] = v; }, nan, -1},
      {"hexagon 1e300", [](Params& p, double v) { p.hex_d_plus = {v, v, v}; p.hex_d_minus = {v, v, v}; }, 1e300, -1},
      {"imported empty", [](Params& p, double) { p.shape = Shape::Imported; }, 0, -1},
      {"imported collinear",
       [](Params& p, double) { p.shape = Shape::Imported; p.section_pts = {{0, 0}, {1, 0}, {2, 0}}; }, 0, -1},
      {"imported clockwise square",
       [](Params& p, double) {
         p.shape = Shape::Imported;
         // This square runs clockwise (up the y axis first) and must give no section rather than
         // be reversed.
         p.section_pts = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
       },
       0, -1},
      {"imported square of 1e-100",
       [](Params& p, double v) {
         p.shape = Shape::Imported;
         // Sides of 1e-100 give an area of 1e-200 mm², which must count as no section.
         p.section_pts = {{0, 0}, {v, 0}, {v, v}, {0, v}};
       },
       1e-100, -1},
      {"imported repeated point",
       [](Params& p, double) {
         p.shape = Shape::Imported;
         // (1, 0) appears twice in a row and must be rejected.
         p.section_pts = {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}};
       },
       0, -1},
  };
  for (const Case& c : cases) {
    // A fresh Params per case, so each row changes only what its set function writes.
    Params p;
    c.set(p, c.value);
    const auto out = section_polygon(p);
    // -1 for absence lets one comparison cover both presence and count.
    EXPECT_EQ(out ? static_cast<int>(out->size()) : -1, c.points) << c.what;
  }
}

TEST(SectionPolygon, ImportedSectionIsKeptAsStoredWithoutScale) {
  Params p;
  p.shape = Shape::Imported;
  // A scale of 3 is set, and the equality below checks that it is not applied.
  p.import_scale = 3;
  p.section_pts = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_EQ(section_polygon(p), p.section_pts);
}

TEST(Outline, BuilderGeometry) {
  // d = 0.6 and depth 0.05 give r = 0.3 with the flat at x = 0.25, ends mirrored in y, and every
  // point on the circle.
  const auto flat = round_flat_outline(0.6, 0.05);
  ASSERT_TRUE(flat);
  EXPECT_NEAR(flat->front()[0], 0.25, 1e-12);
  EXPECT_GT(flat->front()[1], 0);
  EXPECT_NEAR(flat->back()[0], 0.25, 1e-12);
  EXPECT_NEAR(flat->back()[1], -flat->front()[1], 1e-12);
  for (const Point2& q : *flat) EXPECT_NEAR(std::hypot(q[0], q[1]), 0.3, 1e-12);

  // Apex (1.1, ≈1.296148), whose distance from (1, 0) must equal b = 1.3.
  const auto tri = triangle_outline(1, 1.3, 1.7);
  ASSERT_TRUE(tri);
  EXPECT_NEAR((*tri)[2][0], 1.1, 1e-12);
  EXPECT_NEAR((*tri)[2][1], 1.296148, 5e-7);
  EXPECT_NEAR(std::hypot((*tri)[2][0] - 1, (*tri)[2][1]), 1.3, 1e-12);

  const Outline round = round_outline(2);
  // Exact comparison: cos 0 and sin 0 give exactly (1, 0).
  EXPECT_THAT(round.front(), ElementsAre(1.0, 0.0));

  // Every side of a regular polygon lies af/2 from the centre; one side is
  // perpendicular to +x for odd and even n alike.
  for (std::uint64_t n : {3u, 5u, 8u}) {
    const Outline reg = regular_outline(n, 0.6);
    for (std::size_t i = 0; i < n; ++i) {
      const Point2 a = reg[i], b = reg[(i + 1) % n];
      // Distance from the origin to the line through a and b is |a × b| / |b - a|.
      const double dist = std::abs(a[0] * b[1] - b[0] * a[1]) / std::hypot(b[0] - a[0], b[1] - a[1]);
      EXPECT_NEAR(dist, 0.3, 1e-12) << n;
    }
    // Both the last and the first vertex sit at x = af/2, so the closing side is vertical.
    EXPECT_NEAR(reg[n - 1][0], 0.3, 1e-12) << n;
    EXPECT_NEAR(reg[0][0], 0.3, 1e-12) << n;
  }
}

TEST(Outline, EveryBuilderIsCounterClockwiseAndConvex) {
  // The builders that never fail are wrapped into the optionals implicitly.
  const std::optional<Outline> outlines[] = {
      rectangle_outline(3, 5),       round_outline(0.6),          round_flat_outline(0.6, 0.05),
      ellipse_outline(0.35, 0.3),    stadium_outline(1, 0.6),     regular_outline(7, 0.6),
      trapezoid_outline(1, 0.6, 0.8), triangle_outline(1, 1.3, 1.7)};
  for (const auto& o : outlines) {
    // ASSERT stops at the first absent outline, before it is dereferenced.
    ASSERT_TRUE(o);
    EXPECT_TRUE(is_strictly_convex(*o)) << o->size();
  }
}

}  // namespace
}  // namespace vibrel
