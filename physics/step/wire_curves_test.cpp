#include "physics/step/wire_curves.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <string>

#include "physics/step/curve_joining.hpp"
#include "physics/step/parse_step.hpp"
#include "physics/step/polyline.hpp"
#include "physics/step/step_text_test_support.hpp"

namespace vibrel {
namespace {

using step_test::cat;
using step_test::file_with;

// Millimetres and degrees: #90 is the context every case below may name.
const std::string kDegreeUnits =
    "#91=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));"
    "#92=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));"
    "#93=(CONVERSION_BASED_UNIT('DEGREE',#94)NAMED_UNIT(*)PLANE_ANGLE_UNIT());"
    "#94=PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925199433),#92);"
    "#90=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#91,#93))REPRESENTATION_CONTEXT('',''));";

// Points, directions, a placement and unit lines along x and y.
const std::string kLinesAndCircle =
    "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=DIRECTION('',(0.,0.,1.));#3=DIRECTION('',(1.,0.,0.));"
    "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);#5=VECTOR('',#3,10.);#6=DIRECTION('',(0.,1.,0.));#7=VECTOR('',#6,10.);"
    "#8=CARTESIAN_POINT('',(10.,0.,0.));#9=CARTESIAN_POINT('',(10.05,0.,0.));"
    "#11=LINE('',#1,#5);#12=LINE('',#8,#7);#13=LINE('',#9,#7);#14=CIRCLE('',#4,5.);";

Result<std::vector<ImportedCurve>> import_body(const std::string& body) {
  return import_wire_curves(file_with(kDegreeUnits + kLinesAndCircle + body));
}

std::vector<std::uint64_t> ids_of(const std::vector<ImportedCurve>& curves) {
  std::vector<std::uint64_t> ids;
  for (const auto& c : curves) ids.push_back(c.id);
  return ids;
}

TEST(WireCurves, MembersInSetOrderOnce) {
  const struct {
    std::string body;
    std::vector<std::uint64_t> ids;
  } cases[] = {
      {"#20=GEOMETRIC_CURVE_SET('',(#11,#12));#30=GEOMETRIC_SET('',(#12,#14));", {11, 12, 14}},
      {"#20=GEOMETRIC_CURVE_SET('',(#11,#12));#10=GEOMETRIC_SET('',(#12,#14));", {12, 14, 11}},
      {"#20=GEOMETRIC_CURVE_SET('',(#1,#11,'x'));", {11}},  // a point is not a curve; another member is
  };
  for (const auto& c : cases) {
    const auto curves = import_body(c.body);
    ASSERT_TRUE(curves) << curves.error();
    EXPECT_EQ(ids_of(*curves), c.ids) << c.body;
  }
}

TEST(WireCurves, Shapes) {
  const struct {
    std::string body;
    std::vector<Point3> want;  // all points, or first and last when `count` is set
    std::size_t count = 0;
  } cases[] = {
      // Two segments meeting at a point keep one point there.
      {"#40=COMPOSITE_CURVE('',(#41,#42),.F.);#41=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#11);"
       "#42=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#12);",
       {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}},
      {"#40=COMPOSITE_CURVE('',(#41,#42),.F.);#41=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.F.,#12);"
       "#42=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#11);",
       {{10, 10, 0}, {10, 0, 0}, {0, 0, 0}, {10, 0, 0}}},
      // A gap of 0.05 mm stays as a step.
      {"#40=COMPOSITE_CURVE('',(#41,#42),.F.);#41=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#11);"
       "#42=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#13);",
       {{0, 0, 0}, {10, 0, 0}, {10.05, 0, 0}, {10.05, 10, 0}}},
      // A composite in a reversed segment joins its own segments before it is turned round: of
      // two points 0.01 mm apart, the one that came first stays, at each level.
      {"#15=CARTESIAN_POINT('',(10.01,0.,0.));#16=LINE('',#15,#7);#17=CARTESIAN_POINT('',(0.01,0.,0.));"
       "#18=LINE('',#17,#7);#50=COMPOSITE_CURVE('',(#51,#52),.F.);#51=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#11);"
       "#52=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#16);#40=COMPOSITE_CURVE('',(#41,#42),.F.);"
       "#41=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.F.,#50);#42=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#18);",
       {{10.01, 10, 0}, {10, 0, 0}, {0, 0, 0}, {0.01, 10, 0}}},
      {"#40=TRIMMED_CURVE('',#11,(PARAMETER_VALUE(2.)),(PARAMETER_VALUE(0.5)),.T.,.PARAMETER.);",
       {{20, 0, 0}, {5, 0, 0}}},
      // A parameter wins over a point wherever it stands.
      {"#40=TRIMMED_CURVE('',#11,(#8,PARAMETER_VALUE(0.2)),(PARAMETER_VALUE(0.5),#1),.T.,.PARAMETER.);",
       {{2, 0, 0}, {5, 0, 0}}},
      {"#40=TRIMMED_CURVE('',#11,(#8),(#1),.T.,.CARTESIAN.);", {{10, 0, 0}, {0, 0, 0}}},
      // Circle trims in degrees: across 0 forward, or the long way back (340 degrees at
      // the file's degree, 0.0174532925199433 rad, are a hair over 680 half-degrees).
      {"#40=TRIMMED_CURVE('',#14,(PARAMETER_VALUE(350.)),(PARAMETER_VALUE(10.)),.T.,.PARAMETER.);",
       {{5 * std::cos(-std::numbers::pi / 18), 5 * std::sin(-std::numbers::pi / 18), 0}, {5 * std::cos(std::numbers::pi / 18), 5 * std::sin(std::numbers::pi / 18), 0}},
       41},
      {"#40=TRIMMED_CURVE('',#14,(PARAMETER_VALUE(350.)),(PARAMETER_VALUE(10.)),.F.,.PARAMETER.);",
       {{5 * std::cos(-std::numbers::pi / 18), 5 * std::sin(-std::numbers::pi / 18), 0}, {5 * std::cos(std::numbers::pi / 18), 5 * std::sin(std::numbers::pi / 18), 0}},
       682},
      {"#40=TRIMMED_CURVE('',#14,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(0.)),.T.,.PARAMETER.);",
       {{5, 0, 0}, {5, 0, 0}}, 721},
  };
  for (const auto& c : cases) {
    const auto curves = import_body(c.body + "#20=GEOMETRIC_CURVE_SET('',(#40));");
    ASSERT_TRUE(curves) << c.body << ": " << curves.error();
    ASSERT_EQ(curves->size(), 1u);
    const auto& points = curves->front().points;
    if (c.count) {
      ASSERT_EQ(points.size(), c.count) << c.body;
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(points.front()[i], c.want.front()[i], 1e-9) << c.body;
        EXPECT_NEAR(points.back()[i], c.want.back()[i], 1e-9) << c.body;
      }
      if (c.count == 682) {
        EXPECT_NEAR(points[340][0], -5.0, 1e-4);  // the long way passes 180°
      }
      continue;
    }
    ASSERT_EQ(points.size(), c.want.size()) << c.body;
    for (std::size_t k = 0; k < points.size(); ++k) {
      for (int i = 0; i < 3; ++i) EXPECT_NEAR(points[k][i], c.want[k][i], 1e-9) << c.body << " point " << k;
    }
  }
}

TEST(WireCurves, ErrorsOfTheFirstFailingMember) {
  const std::string bad_spline =
      "#45=B_SPLINE_CURVE_WITH_KNOTS('',3,(#1,#8,#9),.U.,.F.,.F.,(4,4),(0.,1.),.U.);";
  const struct {
    std::string body;
    std::string error;
  } cases[] = {
      {"", "aucune courbe filaire dans ce fichier"},
      {"#20=GEOMETRIC_CURVE_SET('',());", "aucune courbe filaire dans ce fichier"},
      {"#40=LINE('',#1,#41);#41=VECTOR('',#3,0.);#20=GEOMETRIC_CURVE_SET('',(#40));",
       "aucune courbe filaire dans ce fichier"},
      {"#20=GEOMETRIC_CURVE_SET('',(#1));", "#1 : courbe CARTESIAN_POINT non prise en charge"},
      {"#20=GEOMETRIC_CURVE_SET('',(#77,#1));", "#77 : instance absente"},
      {bad_spline + "#20=GEOMETRIC_CURVE_SET('',(#45));", "#45 : B-spline incohérente (degré 3, 3 points, 8 nœuds)"},
      {"#40=COMPOSITE_CURVE('',(#40),.F.);#20=GEOMETRIC_CURVE_SET('',(#41));"
       "#41=COMPOSITE_CURVE('',(#42),.F.);#42=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#41);",
       "#41 : courbes imbriquées trop profondément"},
      {"#41=COMPOSITE_CURVE('',(#11),.F.);#20=GEOMETRIC_CURVE_SET('',(#41));", "#11 : segment attendu"},
      {"#41=COMPOSITE_CURVE('',(#42),.F.);#42=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.);"
       "#20=GEOMETRIC_CURVE_SET('',(#41));",
       "#42 : courbe absente"},
      {"#40=TRIMMED_CURVE('',$,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);"
       "#20=GEOMETRIC_CURVE_SET('',(#40));",
       "#40 : courbe de base absente"},
      {"#41=COMPOSITE_CURVE('',(),.F.);#40=TRIMMED_CURVE('',#41,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,"
       ".PARAMETER.);#20=GEOMETRIC_CURVE_SET('',(#40));",
       "#41 : courbe COMPOSITE_CURVE non prise en charge"},
      {"#40=TRIMMED_CURVE('',#11,(PARAMETER_VALUE(0.)));#20=GEOMETRIC_CURVE_SET('',(#40));",
       "limite de courbe illisible"},
      {"#40=TRIMMED_CURVE('',#11,('a'),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);#20=GEOMETRIC_CURVE_SET('',(#40));",
       "limite de courbe illisible"},
      {"#40=TRIMMED_CURVE('',#11,(#3),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);#20=GEOMETRIC_CURVE_SET('',(#40));",
       "#3 : CARTESIAN_POINT attendu"},
      // Hostile trims: infinite, or a circle turned a thousand times.
      {"#40=TRIMMED_CURVE('',#11,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1E400)),.T.,.PARAMETER.);"
       "#20=GEOMETRIC_CURVE_SET('',(#40));",
       "limite de courbe illisible"},
      {"#40=TRIMMED_CURVE('',#14,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(360000.)),.T.,.PARAMETER.);"
       "#20=GEOMETRIC_CURVE_SET('',(#40));",
       "#40 : arc de cercle de plus d'un tour"},
      {"#40=TRIMMED_CURVE('',#14,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1E300)),.F.,.PARAMETER.);"
       "#20=GEOMETRIC_CURVE_SET('',(#40));",
       "#40 : arc de cercle de plus d'un tour"},
      {"#40=CIRCLE('',#4,-5.);#20=GEOMETRIC_CURVE_SET('',(#40));", "#40 : rayon invalide"},
      // Instances that name themselves where another instance is due.
      {"#40=LINE('',#40,#40);#20=GEOMETRIC_CURVE_SET('',(#40));", "#40 : CARTESIAN_POINT attendu"},
      {"#40=CIRCLE('',#41,1.);#41=AXIS2_PLACEMENT_3D('',#41,$,$);#20=GEOMETRIC_CURVE_SET('',(#40));",
       "#41 : CARTESIAN_POINT attendu"},
      {"#40=TRIMMED_CURVE('',#40,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(1.)),.T.,.PARAMETER.);"
       "#20=GEOMETRIC_CURVE_SET('',(#40));",
       "#40 : courbe TRIMMED_CURVE non prise en charge"},
  };
  for (const auto& c : cases) {
    const auto curves = import_body(c.body);
    ASSERT_FALSE(curves) << c.body;
    EXPECT_EQ(curves.error(), c.error) << c.body;
  }
  // A good curve beside a failing one is imported alone.
  const auto curves = import_body(bad_spline + "#20=GEOMETRIC_CURVE_SET('',(#45,#11));");
  ASSERT_TRUE(curves) << curves.error();
  EXPECT_EQ(ids_of(*curves), (std::vector<std::uint64_t>{11}));
}

// Composites that each hold the next three times, down to `bottom`:
// 3^16 resolutions unless bounded.
std::string composite_graph(const std::string& bottom) {
  std::string graph;
  for (int level = 0; level < 16; ++level) {
    const std::string c = std::to_string(100 + 2 * level), s = std::to_string(101 + 2 * level);
    const std::string next = level == 15 ? bottom : std::to_string(102 + 2 * level);
    graph += cat({"#", c, "=COMPOSITE_CURVE('',(#", s, ",#", s, ",#", s, "),.F.);#", s,
                  "=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#", next, ");"});
  }
  return graph;
}

TEST(WireCurves, HostileFilesEndWithATextOrABoundedResult) {
  // Running out ends the whole import, even after a good member.
  const auto dag = import_body(composite_graph("11") + "#20=GEOMETRIC_CURVE_SET('',(#11,#100));");
  ASSERT_FALSE(dag);
  EXPECT_EQ(dag.error(), "trop de courbes à lire dans ce fichier (plus de 200000)");

  auto data = parse_step(file_with(kDegreeUnits + kLinesAndCircle + composite_graph("14")));
  ASSERT_TRUE(data);
  const StepContext context{std::move(*data), 1.0, 1.0};
  ImportBudget budget;
  budget.points = 5000;
  const auto three_circles = resolve_curve(context, 130, 0, budget);
  ASSERT_TRUE(three_circles) << three_circles.error();
  EXPECT_EQ(three_circles->size(), 721u + 720u + 720u);
  const auto nine_circles = resolve_curve(context, 128, 0, budget);
  ASSERT_FALSE(nine_circles);
  EXPECT_EQ(nine_circles.error(), "trop de points à échantillonner dans ce fichier (plus de 10000000)");
  EXPECT_TRUE(budget.exhausted);

  // A big B-spline under those composites is read once, and its knot of
  // high multiplicity is stepped over at each sampling, not walked.
  std::string spline_points, refs;
  for (int i = 0; i < 5000; ++i) {
    spline_points += cat({"#", std::to_string(1000 + i), "=CARTESIAN_POINT('',(", std::to_string(i), ".,0.,0.));"});
    refs += cat({i ? ",#" : "#", std::to_string(1000 + i)});
  }
  const auto big = import_body(cat({spline_points, "#50=B_SPLINE_CURVE_WITH_KNOTS('',1,(", refs,
                                    "),.U.,.F.,.F.,(2,5000),(0.,1.),.U.);", composite_graph("50"),
                                    "#20=GEOMETRIC_CURVE_SET('',(#100));"}));
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error(), "trop de courbes à lire dans ce fichier (plus de 200000)");

  // Spans that each turn back on themselves take the most segments, and
  // 3000 of them more points than an import may sample: refused before a
  // point is written.
  std::string back_and_forth, back_refs, multiplicities = "3";
  for (int i = 0; i < 3000; ++i) {
    back_and_forth +=
        cat({"#", std::to_string(1000 + i), "=CARTESIAN_POINT('',(", std::to_string(i / 2 + 2 * (i % 2)), ".,0.,0.));"});
    back_refs += cat({i ? ",#" : "#", std::to_string(1000 + i)});
  }
  std::string knot_values = "0.";
  for (int k = 1; k <= 2998; ++k) {
    multiplicities += k < 2998 ? ",1" : ",3";
    knot_values += cat({",", std::to_string(k), "."});
  }
  const auto cusps = import_body(cat({back_and_forth, "#50=B_SPLINE_CURVE_WITH_KNOTS('',2,(", back_refs, "),.U.,.F.,.F.,(",
                                      multiplicities, "),(", knot_values, "),.U.);#20=GEOMETRIC_CURVE_SET('',(#50));"}));
  ASSERT_FALSE(cusps);
  EXPECT_EQ(cusps.error(), "trop de points à échantillonner dans ce fichier (plus de 10000000)");

  // A line of 10^300 mm imports, but cannot be resampled.
  const auto huge = import_body("#40=LINE('',#1,#41);#41=VECTOR('',#3,1E300);#20=GEOMETRIC_CURVE_SET('',(#40));");
  ASSERT_TRUE(huge) << huge.error();
  EXPECT_EQ(huge->front().points.back()[0], 1e300);
  EXPECT_FALSE(resample_polyline(huge->front().points, 0.5));

  // A negative unit is refused rather than mirroring the geometry.
  const auto negative = import_wire_curves(file_with(
      "#91=(LENGTH_UNIT()NAMED_UNIT(*)CONVERSION_BASED_UNIT('X',#95));#95=LENGTH_MEASURE_WITH_UNIT(-1.,#96);"
      "#96=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));"
      "#90=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#91))REPRESENTATION_CONTEXT('',''));" +
      kLinesAndCircle + "#20=GEOMETRIC_CURVE_SET('',(#11));"));
  ASSERT_FALSE(negative);
  EXPECT_EQ(negative.error(), "#91 : unité de longueur illisible");
}

// One edge of READINGS.txt: the reading of an independent CAD kernel.
struct Reading {
  double exact_length;
  Point3 from, to;
  std::size_t points;  // sampled with 64 segments a B-spline span
  double length;
};

std::vector<Reading> readings_of(const std::string& file) {
  std::istringstream in(step_test::fixture("READINGS.txt"));
  std::vector<Reading> readings;
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind(file + ":", 0) == 0) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (line.rfind("  edge", 0) != 0) break;
    Reading r{};
    const auto len = line.find(" len ");
    if (len == std::string::npos) break;
    std::sscanf(line.c_str() + len, " len %lf mm  from (%lf, %lf, %lf) to (%lf, %lf, %lf)  sampled %zu pts len %lf",
                &r.exact_length, &r.from[0], &r.from[1], &r.from[2], &r.to[0], &r.to[1], &r.to[2], &r.points,
                &r.length);
    readings.push_back(r);
  }
  return readings;
}

TEST(WireCurves, FixturesAgreeWithAnIndependentReader) {
  for (const char* name : {"line_ap214", "arc_ap214", "helix_bspline_ap214", "polyline_ap214", "tangent_wire_ap214",
                           "mixed_edges_ap214", "rational_arc_ap214"}) {
    for (const char* unit : {"_mm", "_m"}) {
      const std::string file = cat({name, unit, ".step"});
      const std::string text = step_test::fixture(file);
      if (text.empty()) continue;  // not every file exists in metres
      const std::vector<Reading> readings = readings_of(file);
      ASSERT_FALSE(readings.empty()) << file;
      const auto curves = import_wire_curves(text);
      ASSERT_TRUE(curves) << file << ": " << curves.error();
      ASSERT_EQ(curves->size(), readings.size()) << file;
      for (std::size_t e = 0; e < readings.size(); ++e) {
        const auto& points = (*curves)[e].points;
        const Reading& r = readings[e];
        for (int i = 0; i < 3; ++i) {
          EXPECT_NEAR(points.front()[i], r.from[i], 1e-6) << file << " edge " << e + 1;
          EXPECT_NEAR(points.back()[i], r.to[i], 1e-6) << file << " edge " << e + 1;
        }
        const double length = polyline_length(points);
        if (points.size() == r.points) {
          // The readings carry six decimals: the length agrees to their last digit.
          EXPECT_NEAR(length, r.length, 5e-7) << file << " edge " << e + 1;
        } else {
          // A span whose 64 chords turn too much is sampled more densely:
          // closer to the true length, which no inscribed polygon exceeds.
          EXPECT_GT(points.size(), r.points) << file << " edge " << e + 1;
          EXPECT_LT(std::fabs(length - r.exact_length), std::fabs(r.length - r.exact_length)) << file;
          EXPECT_LE(length, r.exact_length + 5e-7) << file << " edge " << e + 1;
        }
      }
    }
  }
}

TEST(WireCurves, MillimetreAndMetreFilesAgree) {
  for (const char* name : {"line_ap214", "arc_ap214", "helix_bspline_ap214", "polyline_ap214", "tangent_wire_ap214"}) {
    const auto mm = import_wire_curves(step_test::fixture(cat({name, "_mm.step"})));
    const auto m = import_wire_curves(step_test::fixture(cat({name, "_m.step"})));
    ASSERT_TRUE(mm && m) << name;
    ASSERT_EQ(mm->size(), m->size()) << name;
    for (std::size_t e = 0; e < mm->size(); ++e) {
      const auto& a = (*mm)[e].points;
      const auto& b = (*m)[e].points;
      ASSERT_EQ(a.size(), b.size()) << name;
      const double la = polyline_length(a), lb = polyline_length(b);
      EXPECT_NEAR(la, lb, 1e-9 * la) << name;
      for (std::size_t k = 0; k < a.size(); ++k) {
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[k][i], b[k][i], 1e-9) << name << " point " << k;
      }
    }
  }
}

// An inch context numbered before the millimetre one: each set is read in the
// unit of the context that its representation names, and only a set that no
// representation holds falls back on the file's first unit.
TEST(WireCurves, EachSetInTheUnitOfItsRepresentation) {
  const std::string units =
      "#81=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));#82=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));"
      "#83=(CONVERSION_BASED_UNIT('INCH',#84)LENGTH_UNIT()NAMED_UNIT(*));"
      "#84=LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#81);"
      "#70=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#83,#82))REPRESENTATION_CONTEXT('',''));"
      "#80=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#81,#82))REPRESENTATION_CONTEXT('',''));"
      "#1=CARTESIAN_POINT('',(0.,0.,0.));#3=DIRECTION('',(1.,0.,0.));#5=VECTOR('',#3,40.);#6=VECTOR('',#3,1.);"
      "#11=LINE('',#1,#5);#12=LINE('',#1,#6);#20=GEOMETRIC_CURVE_SET('',(#11));#22=GEOMETRIC_CURVE_SET('',(#12));";
  const struct {
    std::string body;
    std::vector<double> lengths;  // mm, in member order
  } cases[] = {
      {"#21=GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION('',(#20),#80);", {40, 25.4}},
      {"#21=GEOMETRICALLY_BOUNDED_WIREFRAME_SHAPE_REPRESENTATION('',(#20),#80);"
       "#23=SHAPE_REPRESENTATION('',(#22),#70);",
       {40, 25.4}},
      {"#21=SHAPE_REPRESENTATION('',(#20,#22),#80);", {40, 1}},
      // A representation in the file's own unit changes nothing.
      {"#21=SHAPE_REPRESENTATION('',(#20,#22),#70);", {1016, 25.4}},
      // A context without a length unit gives no unit of its own.
      {"#21=SHAPE_REPRESENTATION('',(#20),#85);#85=(GEOMETRIC_REPRESENTATION_CONTEXT(3)"
       "GLOBAL_UNIT_ASSIGNED_CONTEXT((#82))REPRESENTATION_CONTEXT('',''));",
       {1016, 25.4}},
  };
  for (const auto& c : cases) {
    const auto curves = import_wire_curves(file_with(units + c.body));
    ASSERT_TRUE(curves) << c.body << ": " << curves.error();
    ASSERT_EQ(curves->size(), c.lengths.size()) << c.body;
    for (std::size_t k = 0; k < c.lengths.size(); ++k) {
      EXPECT_NEAR(polyline_length((*curves)[k].points), c.lengths[k], 1e-9) << c.body << " curve " << k;
    }
  }
}

}  // namespace
}  // namespace vibrel
