/*
 * Tests the curve functions through Params, as callers build curves: default straight, coil table
 * sizes and lengths against closed forms, spiral length, equal resampling, zero-length steps,
 * validity, degenerate point lists, polyline clamping and the key text. with_form changes only the
 * form, so every case relies on the default dimensions of Params.
 */
#include "physics/curve/curve.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace vibrel {
namespace {

using std::numbers::pi;

Params with_form(Form f) {
  Params p;
  p.form = f;
  return p;
}

double distance(const Point3& a, const Point3& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

TEST(Curve, DefaultStraight) {
  // The default form is a 90 mm straight, so four resampling steps are 0.0225 m apart.
  const Curve c = curve_from_params(Params{});
  EXPECT_EQ(c, (Curve{Curve::Straight{0.09}}));
  const ArcLengthTable t = arc_length_table(c);
  EXPECT_EQ(t.params, (std::vector<double>{0, 1}));
  EXPECT_EQ(t.lengths, (std::vector<double>{0, 0.09}));
  const auto pts = resample_curve(c, 4);
  ASSERT_EQ(pts.size(), 5u);
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_NEAR(pts[k][0], 0.0225 * static_cast<double>(k), 1e-15);
    EXPECT_EQ(pts[k][1], 0);
  }
}

// Lengths against closed forms; table steps by the 4096-per-turn rule.
TEST(Curve, CoilLengthsAndSteps) {
  Params arc30 = with_form(Form::Arc);
  arc30.arc_angle_deg = 30;
  Params huge = with_form(Form::Helix);
  huge.helix_turns = 1e12;
  Params inf = with_form(Form::Spiral);
  inf.spiral_turns = std::numeric_limits<double>::infinity();
  // Steps follow 4096 per turn with the clamps: a 300° arc gives 3413, 30° is raised to 512, two
  // turns give 8192, and huge or infinite sweeps hit kMaxCoilSteps. A NaN length means no closed
  // form is checked here.
  const struct {
    const char* what;
    Params p;
    std::size_t steps;
    double length;
  } cases[] = {
      {"arc", with_form(Form::Arc), 3413, 0.015 * 300 * pi / 180},
      {"arc 30", arc30, 512, 0.015 * pi / 6},
      {"spiral", with_form(Form::Spiral), 8192, std::nan("")},
      {"helix", with_form(Form::Helix), 8192,
       2 * std::sqrt(std::pow(2 * pi * 0.015, 2) + 0.001 * 0.001)},
      {"helix of 1e12 turns", huge, kMaxCoilSteps, std::nan("")},
      {"spiral of infinite turns", inf, kMaxCoilSteps, std::nan("")},
  };
  for (const auto& c : cases) {
    const ArcLengthTable t = arc_length_table(curve_from_params(c.p));
    EXPECT_EQ(t.lengths.size(), c.steps + 1) << c.what;
    // The last table parameter must be the sweep itself, not a rounded multiple of a step.
    EXPECT_EQ(t.params.back(), std::get<Curve::Coil>(curve_from_params(c.p).kind).sweep) << c.what;
    const double len = curve_length(curve_from_params(c.p));
    // Measuring without the table must give the same bits; an infinite sweep can make both NaN,
    // which compares unequal to itself.
    EXPECT_TRUE(len == t.lengths.back() || (std::isnan(len) && std::isnan(t.lengths.back()))) << c.what;
    if (!std::isnan(c.length)) {
      // Arcs and helices have constant speed, so the trapezoid sum matches the closed form up to
      // rounding.
      EXPECT_NEAR(t.lengths.back() / c.length, 1, 1e-13) << c.what;
    }
  }
}

// Archimedean spiral r = r0 + c theta: length by its closed form.
TEST(Curve, SpiralLengthMatchesClosedForm) {
  // The default spiral's values: 12 mm start radius, 1 mm pitch per turn, two turns.
  const double r0 = 0.012, c = 0.001 / (2 * pi), sweep = 4 * pi;
  auto primitive = [&](double th) {
    const double r = r0 + c * th;
    // Antiderivative of √(r² + c²) over θ for r = r0 + c·θ.
    return (r * std::sqrt(r * r + c * c) + c * c * std::asinh(r / c)) / (2 * c);
  };
  const double want = primitive(sweep) - primitive(0);
  // The looser tolerance allows for the trapezoid error on a spiral's varying speed.
  EXPECT_NEAR(curve_length(curve_from_params(with_form(Form::Spiral))) / want, 1, 1e-9);
}

TEST(Curve, ResamplingIsEquallySpaced) {
  Params imported = with_form(Form::Imported);
  // Segment lengths of 10, 0, 20 and 5 mm, with a repeated point that makes a zero-length step.
  imported.imported = {{0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 20, 0}, {10, 20, 5}};
  for (const Params& p : {with_form(Form::Arc), with_form(Form::Helix), imported}) {
    const Curve c = curve_from_params(p);
    const auto pts = resample_curve(c, 7);
    ASSERT_EQ(pts.size(), 8u);
    EXPECT_LT(distance(pts.front(), curve_point(c, 0)), 1e-15);
    // Arc length between neighbours: equal chords on an arc or helix, equal
    // path lengths along a polyline.
    const double total = curve_length(c);
    if (p.form == Form::Imported) {
      EXPECT_LT(distance(pts.back(), {0.01, 0.02, 0.005}), 1e-15);
      // 35 mm in 7 steps of 5 mm: the corners at 10 and 30 mm are nodes.
      EXPECT_LT(distance(pts[2], {0.01, 0, 0}), 1e-15);
      EXPECT_LT(distance(pts[3], {0.01, 0.005, 0}), 1e-15);
      EXPECT_LT(distance(pts[6], {0.01, 0.02, 0}), 1e-15);
    } else {
      // On a curve of constant curvature equal arc steps give equal chords, so chord lengths stand
      // in for arc lengths.
      for (std::size_t k = 1; k < pts.size(); ++k)
        EXPECT_NEAR(distance(pts[k], pts[k - 1]), distance(pts[1], pts[0]), 1e-12);
    }
    EXPECT_GT(total, 0);
  }
}

TEST(Curve, ZeroLengthStepsAreSkipped) {
  Params p = with_form(Form::Imported);
  p.imported = {{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {4, 0, 0}};
  // Lengths 0, 0, 4, 4 mm: target 0 takes the end of the empty first step, 2 mm falls in the
  // middle one, 4 mm at its end.
  const auto pts = resample_curve(curve_from_params(p), 2);
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_DOUBLE_EQ(pts[0][0], 0);
  EXPECT_DOUBLE_EQ(pts[1][0], 0.002);
  EXPECT_DOUBLE_EQ(pts[2][0], 0.004);
}

TEST(Curve, Validity) {
  Params arc_inward = with_form(Form::Spiral);
  // Default start radius 12 mm over two turns.
  arc_inward.spiral_pitch_mm = -7;  // radius 12 - 14 mm at the tip
  Params one_point = with_form(Form::Imported);
  one_point.imported = {{1, 2, 3}};
  Params same_points = with_form(Form::Imported);
  same_points.imported = {{1, 2, 3}, {1, 2, 3}};
  Params zero = Params{};
  zero.length_mm = 0;
  Params nan_len = Params{};
  nan_len.length_mm = std::nan("");
  Params arc0 = with_form(Form::Arc);
  arc0.arc_angle_deg = 0;
  Params endless = with_form(Form::Helix);
  endless.helix_turns = std::numeric_limits<double>::infinity();
  Params far = with_form(Form::Imported);
  // 1e308 mm × 1e10 × 0.001 overflows to infinity, so the length is not finite.
  far.imported = {{0, 0, 0}, {1e308, 0, 0}};
  far.import_scale = 1e10;
  const struct {
    const char* what;
    Params p;
    bool valid;
  } cases[] = {
      {"straight", Params{}, true},
      {"zero length", zero, false},
      {"NaN length", nan_len, false},
      {"arc", with_form(Form::Arc), true},
      {"arc of 0 degrees", arc0, false},
      {"spiral", with_form(Form::Spiral), true},
      {"spiral past its centre", arc_inward, false},
      {"helix", with_form(Form::Helix), true},
      {"imported, empty", with_form(Form::Imported), false},
      {"imported, one point", one_point, false},
      {"imported, zero length", same_points, false},
      {"helix of infinite turns", endless, false},
      {"imported, infinite length", far, false},
  };
  for (const auto& c : cases) EXPECT_EQ(curve_is_valid(curve_from_params(c.p)), c.valid) << c.what;
}

// Measuring and resampling a point list too short to be a curve must not read
// past its end.
TEST(Curve, DegeneratePointListsAreSafe) {
  Params p = with_form(Form::Imported);
  // An empty list measures 0 and resamples to copies of the origin.
  EXPECT_EQ(curve_length(curve_from_params(p)), 0);
  EXPECT_EQ(resample_curve(curve_from_params(p), 3).size(), 4u);
  p.imported = {{1, 2, 3}};
  EXPECT_EQ(curve_length(curve_from_params(p)), 0);
  // Every resampled point of a single-point list sits at that point, in metres.
  EXPECT_DOUBLE_EQ(resample_curve(curve_from_params(p), 2)[2][2], 0.003);
  EXPECT_DOUBLE_EQ(curve_point(curve_from_params(p), -5)[0], 0.001);
}

TEST(Curve, PolylineParameterIsClamped) {
  Params p = with_form(Form::Imported);
  p.imported = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  const Curve c = curve_from_params(p);
  EXPECT_LT(distance(curve_point(c, -3), {0, 0, 0}), 1e-18);
  // Parameter 1.5 lies halfway along the second segment, from (1, 0, 0) to (1, 1, 0) mm.
  EXPECT_LT(distance(curve_point(c, 1.5), {0.001, 0.0005, 0}), 1e-18);
  // Parameter 9 is past the last point, so u is clamped to 1.
  EXPECT_LT(distance(curve_point(c, 9), {0.001, 0.001, 0}), 1e-18);
}

TEST(Curve, KeyText) {
  Params a = with_form(Form::Imported);
  a.imported = {{0, 0, 0}, {1, 2, 3}};
  a.imported_from = "a.step";
  Params b = a;
  b.imported_from = "b.step";
  // The source file name never enters the curve, so the key texts match.
  EXPECT_EQ(debug_curve(curve_from_params(a)), debug_curve(curve_from_params(b)));
  b.import_scale = 2;
  EXPECT_NE(debug_curve(curve_from_params(a)), debug_curve(curve_from_params(b)));
  b = a;
  // A change in the last bit of one coordinate changes the hash.
  b.imported[1][2] = std::nextafter(3.0, 4.0);
  EXPECT_NE(debug_curve(curve_from_params(a)), debug_curve(curve_from_params(b)));

  Params s1, s2;
  // exact() prints enough digits to tell neighbouring doubles apart.
  s2.length_mm = std::nextafter(90.0, 91.0);
  EXPECT_NE(debug_curve(curve_from_params(s1)), debug_curve(curve_from_params(s2)));
  EXPECT_EQ(debug_curve(curve_from_params(s1)), debug_curve(curve_from_params(Params{})));
  Params h1 = with_form(Form::Helix), h2 = h1;
  h2.helix_pitch_mm = 1.5;
  EXPECT_NE(debug_curve(curve_from_params(h1)), debug_curve(curve_from_params(h2)));
}

}  // namespace
}  // namespace vibrel
