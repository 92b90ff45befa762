#include "physics/step/solid/revolution_solid.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "physics/step/solid/test_solid.hpp"
#include "physics/step/step_text_test_support.hpp"

namespace vibrel {
namespace {

using std::numbers::pi;
const std::string kNoSolid = "aucun solide de révolution dans ce fichier";

// What the solid fixtures were built as (a rectangle or a disc swept about
// the z axis), not what this reader made of them.
struct Body {
  double r_lo, r_hi, z_lo, z_hi;  // the profile's box; a disc when `disc`
  double start, sweep;
  bool start_joined, end_joined, usable;
  bool disc = false;
};

void expect_bodies(const std::string& file, const std::vector<Body>& want, double tolerance = 1e-9) {
  const auto got = import_revolution_solid(step_test::fixture(file));
  ASSERT_TRUE(got) << file << ": " << got.error();
  ASSERT_EQ(got->size(), want.size()) << file;
  for (std::size_t k = 0; k < want.size(); ++k) {
    const RevolutionCandidate& c = (*got)[k];
    const Body& w = want[k];
    const std::string what = fmt::format("{} body {}", file, k);
    if (w.disc) {
      ASSERT_EQ(c.profile.size(), 120u) << what;
    } else {
      const std::vector<Point2> corners{{w.r_lo, w.z_lo}, {w.r_hi, w.z_lo}, {w.r_hi, w.z_hi}, {w.r_lo, w.z_hi}};
      ASSERT_EQ(c.profile.size(), 4u) << what;
      // Counter-clockwise from whichever corner the walk began at.
      std::size_t first = 0;
      while (first < 4 && std::hypot(c.profile[0][0] - corners[first][0], c.profile[0][1] - corners[first][1]) > tolerance) ++first;
      ASSERT_LT(first, 4u) << what;
      for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(c.profile[i][0], corners[(first + i) % 4][0], tolerance) << what;
        EXPECT_NEAR(c.profile[i][1], corners[(first + i) % 4][1], tolerance) << what;
      }
    }
    for (const Point2& p : c.profile) {
      EXPECT_TRUE(p[0] > w.r_lo - tolerance && p[0] < w.r_hi + tolerance) << what;
      EXPECT_TRUE(p[1] > w.z_lo - tolerance && p[1] < w.z_hi + tolerance) << what;
    }
    EXPECT_NEAR(c.start, w.start, 1e-9) << what;
    EXPECT_NEAR(c.sweep, w.sweep, 1e-9) << what;
    EXPECT_EQ(c.start_joined, w.start_joined) << what;
    EXPECT_EQ(c.end_joined, w.end_joined) << what;
    EXPECT_EQ(revolution_is_usable(c), w.usable) << what;
    EXPECT_NEAR(profile_centroid(c)[0], (w.r_lo + w.r_hi) / 2, 1e-6) << what;
    EXPECT_NEAR(revolution_length(c), (w.r_lo + w.r_hi) / 2 * w.sweep, 1e-5) << what;
    if (!w.usable) continue;
    // Both sides at the 0.5 mm step: 78.54 mm in 158 segments.
    for (bool reverse : {false, true}) {
      const auto side = revolution_centre_line(c, reverse, 0.5);
      ASSERT_TRUE(side) << what;
      EXPECT_EQ(side->centre_line.size(), 159u) << what;
      EXPECT_EQ(side->section.size(), c.profile.size()) << what;
    }
  }
}

const Body kBar90{48, 52, -2, 2, 0, pi / 2, false, false, true};
const std::vector<Body> kHeel{{48, 52, -2, 2, 0, pi / 2, false, true, true},
                              {48, 60, -2, 6, pi / 2, pi / 18, true, false, false}};
const Body kRound{47, 53, -3, 3, 0, pi / 2, false, false, true, true};

TEST(RevolutionSolid, FilesOfAnIndependentKernel) {
  // Written with every edge's curve wrapped in a SURFACE_CURVE or SEAM_CURVE,
  // and plain.
  expect_bodies("rect_bar90_ap214_mm.step", {kBar90});
  expect_bodies("rect_bar90_nopcurve_ap214_mm.step", {kBar90});
  expect_bodies("rect_stub60_nopcurve_ap214_mm.step", {{45, 55, -2, 2, 0, pi / 3, false, false, false}});
  // A bar fused to a heel block: joined at its end, so its centre line is
  // to begin there.
  expect_bodies("rect_bar_heel_nopcurve_ap214_mm.step", kHeel);
  // A disc of radius 3 swept over 90°: one torus face whose seam is its only
  // parallel.
  expect_bodies("round_bar90_ap214_mm.step", {kRound});
}

// The metre and inch forms are the millimetre files with every length
// divided by 1000 or 25.4 and their unit changed.
TEST(RevolutionSolid, MetreAndInchFilesAgree) {
  for (const char* unit : {"m", "in"}) {
    expect_bodies(fmt::format("rect_bar_heel_nopcurve_ap214_{}.step", unit), kHeel, 1e-6);
    expect_bodies(fmt::format("round_bar90_ap214_{}.step", unit), {kRound}, 1e-6);
  }
}

// The bar read through an inch context numbered before the millimetre
// context that its representation names: read in millimetres, not as a bar
// 25.4 times larger.
TEST(RevolutionSolid, EachSolidInTheUnitOfItsRepresentation) {
  std::string text = step_test::fixture("rect_bar90_nopcurve_ap214_mm.step");
  const std::string mm = "#170 = ( LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.) );";
  const auto at = text.find(mm);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, mm.size(),
               "#170 = ( CONVERSION_BASED_UNIT('INCH',#9001) LENGTH_UNIT() NAMED_UNIT(*) );"
               "#9001 = LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#9002);"
               "#9002 = ( LENGTH_UNIT() NAMED_UNIT(*) SI_UNIT(.MILLI.,.METRE.) );"
               "#9003 = ( GEOMETRIC_REPRESENTATION_CONTEXT(3) GLOBAL_UNIT_ASSIGNED_CONTEXT((#9002,#171)) "
               "REPRESENTATION_CONTEXT('','') );");
  const std::string rep = ",#169);";
  const auto context = text.find(rep);
  ASSERT_NE(context, std::string::npos);
  text.replace(context, rep.size(), ",#9003);");
  const auto got = import_revolution_solid(text);
  ASSERT_TRUE(got) << got.error();
  ASSERT_EQ(got->size(), 1u);
  EXPECT_NEAR(profile_centroid(got->front())[0], 50, 1e-9);
}

TEST(RevolutionSolid, FilesWithoutASolidOfRevolution) {
  // The wire-curve files: circles but no surface of revolution.
  for (const char* file : {"arc_ap214_mm.step", "helix_bspline_ap214_m.step", "line_ap214_mm.step",
                           "mixed_edges_ap214_mm.step", "polyline_ap214_mm.step", "rational_arc_ap214_mm.step",
                           "tangent_wire_ap214_m.step"}) {
    const auto got = import_revolution_solid(step_test::fixture(file));
    ASSERT_FALSE(got) << file;
    EXPECT_EQ(got.error(), kNoSolid) << file;
  }
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"not a STEP file", "ce n'est pas un fichier STEP (ISO 10303-21)"},
      // A cylinder but no circle edge about it.
      {step_test::file_with("#1=CYLINDRICAL_SURFACE('',#2,5.);#2=AXIS2_PLACEMENT_3D('',#3,$,$);"
                            "#3=CARTESIAN_POINT('',(0.,0.,0.));"),
       kNoSolid},
  };
  for (const auto& c : cases) {
    const auto got = import_revolution_solid(c.text);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), c.error);
  }
}

// A file can name any number of circle edges and faces; beyond what any
// solid of revolution holds the import refuses it.
TEST(RevolutionSolid, SizesAreBounded) {
  const std::string head =
      "#1=CYLINDRICAL_SURFACE('',#2,50.);#2=AXIS2_PLACEMENT_3D('',#3,$,$);#3=CARTESIAN_POINT('',(0.,0.,0.));"
      "#4=VERTEX_POINT('',#5);#5=CARTESIAN_POINT('',(50.,0.,0.));#6=VERTEX_POINT('',#7);"
      "#7=CARTESIAN_POINT('',(0.,50.,0.));#8=CIRCLE('',#2,50.);#9=PLANE('',#2);"
      "#10=FACE_OUTER_BOUND('',#11,.T.);#11=EDGE_LOOP('',(#12,#13));#12=ORIENTED_EDGE('',*,*,#100,.T.);"
      "#13=ORIENTED_EDGE('',*,*,#101,.T.);";
  auto repeated = [](std::size_t count, std::string_view entity, std::size_t first) {
    std::string text;
    for (std::size_t k = 0; k < count; ++k) text += fmt::format("#{}={};", first + k, entity);
    return text;
  };
  std::string many_edges;
  for (int k = 0; k < 100'000; ++k) many_edges += "#12,";
  const struct {
    std::string what;
    std::string body;
    std::string error;
  } cases[] = {
      {"surfaces", repeated(kRevolutionMaxSurfaces, "CYLINDRICAL_SURFACE('',#2,50.)", 100),
       "trop de surfaces de révolution dans ce fichier (plus de 10000)"},
      {"circle edges", repeated(kRevolutionMaxCircles + 1, "EDGE_CURVE('',#4,#6,#8,.T.)", 100),
       "trop d'arêtes circulaires dans ce fichier (plus de 10000)"},
      // Every face bounded by one loop of a hundred thousand edges.
      {"edges of faces",
       "#100=EDGE_CURVE('',#4,#6,#8,.T.);#101=EDGE_CURVE('',#6,#4,#8,.T.);#14=FACE_OUTER_BOUND('',#15,.T.);"
       "#15=EDGE_LOOP('',(" + many_edges + "#12));" +
           repeated(11, "ADVANCED_FACE('',(#14),#9,.T.)", 200),
       "trop d'arêtes de faces de révolution dans ce fichier (plus de 1000000)"},
      {"faces",
       "#100=EDGE_CURVE('',#4,#6,#8,.T.);#101=EDGE_CURVE('',#6,#4,#8,.T.);" +
           repeated(kRevolutionMaxFaces + 1, "ADVANCED_FACE('',(#10),#9,.T.)", 200),
       "trop de faces de révolution dans ce fichier (plus de 10000)"},
  };
  for (const auto& c : cases) {
    const auto got = import_revolution_solid(step_test::file_with(head + c.body));
    ASSERT_FALSE(got) << c.what;
    EXPECT_EQ(got.error(), c.error) << c.what;
  }
}

// A large solid: hundreds of bodies and thousands of faces, every one found.
TEST(RevolutionSolid, ALargeComb) {
  constexpr std::size_t kBars = 400;
  const std::string text = step_test::comb_solid(kBars);
  const auto got = import_revolution_solid(text);
  ASSERT_TRUE(got) << got.error();
  ASSERT_EQ(got->size(), kBars);
  for (const RevolutionCandidate& c : *got) {
    EXPECT_NEAR(c.sweep, 0.6 * 2 * pi / kBars, 1e-9);
    EXPECT_EQ(c.profile.size(), 4u);
    EXPECT_FALSE(c.start_joined || c.end_joined);
  }
  // Longest first: the bars of the largest radius, then the smaller ones.
  EXPECT_NEAR(profile_centroid(got->front())[0], 52, 1e-9);
  EXPECT_NEAR(profile_centroid(got->back())[0], 50, 1e-9);
}

}  // namespace
}  // namespace vibrel
