/*
 * Checks the solid-entity readers and the axis search on small STEP fragments written by helpers.
 * placement and surface write numbered placements and surfaces, and circle_edge writes an
 * EDGE_CURVE on a circle together with a set of wrappers around it. Each fragment is parsed
 * through context_of, whose optional second argument is the length factor, and the results are
 * compared with millimetre values worked out by hand. The cases fix tolerances, orientation rules
 * and unit scaling, as well as the inputs that must give nothing.
 */
#include "physics/step/solid/solid_entities.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "physics/step/parse_step.hpp"
#include "physics/step/step_text_test_support.hpp"

namespace vibrel {
namespace {

using std::numbers::pi;

using step_test::context_of;

// A placement #n at point p with axis a; its reference direction is chosen
// across the axis. Uses #n to #n + 3.
std::string placement(int n, Point3 p, Point3 a) {
  // The reference direction must not be parallel to the axis, so it is z unless the axis is within
  // |a_z| ≥ 0.9 of z, and then x.
  const Point3 ref = std::fabs(a[2]) < 0.9 ? Point3{0, 0, 1} : Point3{1, 0, 0};
  return fmt::format(
      "#{0}=AXIS2_PLACEMENT_3D('',#{1},#{2},#{3});#{1}=CARTESIAN_POINT('',({4},{5},{6}));"
      "#{2}=DIRECTION('',({7},{8},{9}));#{3}=DIRECTION('',({10},{11},{12}));",
      n, n + 1, n + 2, n + 3, p[0], p[1], p[2], a[0], a[1], a[2], ref[0], ref[1], ref[2]);
}

// A surface #n of the given type and trailing parameters (none for a
// plane) on a placement #n + 1 (uses #n to #n + 4).
std::string surface(int n, const char* type, Point3 p, Point3 a, std::string_view rest = "5.") {
  // The comma before `rest` is written only when rest is not empty, so a plane passed "" gets no
  // trailing parameters.
  return fmt::format("#{}={}('',#{}{}{});", n, type, n + 1, rest.empty() ? "" : ",", rest) + placement(n + 1, p, a);
}

void expect_near(const Point3& got, const Point3& want, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << what << " [" << i << "]";
}

const char* kCyl = "CYLINDRICAL_SURFACE";
const char* kCone = "CONICAL_SURFACE";
const char* kTorus = "TOROIDAL_SURFACE";

// The expectations show that a tie of lone cylinders goes to the lowest-numbered one, while two
// cylinders beat two cones numbered before them.
TEST(SolidEntities, AxisOfTheMostSurfaces) {
  // Axes are one within 0.5e-6 mm but not 2e-6 mm, and within 4e-5 rad but not 5e-5 rad.
  const double a5 = 5e-5, a4 = 4e-5;
  const struct {
    std::string what;
    std::string body;
    Point3 origin;
    Point3 z;
  } cases[] = {
      // A lone cylinder at x = 10 comes first; the other two win when they
      // share an axis.
      {"axes 0.5e-6 mm apart are one",
       surface(10, kCyl, {10, 0, 0}, {0, 0, 1}) + surface(20, kCyl, {0, 0, 0}, {0, 0, 1}) +
           surface(30, kCyl, {0.5e-6, 0, 3}, {0, 0, 1}),
       {0, 0, 0}, {0, 0, 1}},
      {"axes 2e-6 mm apart are two",
       surface(10, kCyl, {10, 0, 0}, {0, 0, 1}) + surface(20, kCyl, {0, 0, 0}, {0, 0, 1}) +
           surface(30, kCyl, {2e-6, 0, 3}, {0, 0, 1}),
       {10, 0, 0}, {0, 0, 1}},
      {"axes 4e-5 rad apart are one",
       surface(10, kCyl, {10, 0, 0}, {0, 0, 1}) + surface(20, kCyl, {0, 0, 0}, {0, 0, 1}) +
           surface(30, kCyl, {0, 0, 0}, {std::sin(a4), 0, std::cos(a4)}),
       {0, 0, 0}, {0, 0, 1}},
      {"axes 5e-5 rad apart are two",
       surface(10, kCyl, {10, 0, 0}, {0, 0, 1}) + surface(20, kCyl, {0, 0, 0}, {0, 0, 1}) +
           surface(30, kCyl, {0, 0, 0}, {std::sin(a5), 0, std::cos(a5)}),
       {10, 0, 0}, {0, 0, 1}},
      {"three tori against two cylinders",
       surface(10, kCyl, {10, 0, 0}, {0, 0, 1}) + surface(20, kCyl, {10, 0, 5}, {0, 0, 1}) +
           surface(30, kTorus, {0, 0, 1}, {0, 0, 1}, "50.,3.") + surface(40, kTorus, {0, 0, 2}, {0, 0, 1}, "50.,3.") +
           surface(50, kTorus, {0, 0, 3}, {0, 0, 1}, "50.,3."),
       {0, 0, 0}, {0, 0, 1}},
      {"two cylinders against two cones numbered first",
       surface(10, kCone, {0, 0, 0}, {0, 0, 1}, "5.,0.1") + surface(20, kCone, {0, 0, 1}, {0, 0, 1}, "5.,0.1") +
           surface(30, kCyl, {7, 0, 0}, {0, 0, 1}) + surface(40, kCyl, {7, 0, 5}, {0, 0, 1}),
       {7, 0, 0}, {0, 0, 1}},
      // The direction points the positive way of its largest component;
      // of equal ones the later decides.
      {"down the z axis", surface(10, kCyl, {5, 5, 7}, {0, 0, -1}), {5, 5, 0}, {0, 0, 1}},
      {"equal x and y", surface(10, kCyl, {0, 0, 0}, {-std::sqrt(0.5), std::sqrt(0.5), 0}), {0, 0, 0},
       {-std::sqrt(0.5), std::sqrt(0.5), 0}},
      {"x largest and negative", surface(10, kCyl, {0, 0, 0}, {-0.8, 0.6, 0}), {0, 0, 0}, {0.8, -0.6, 0}},
      {"an axis away from the origin", surface(10, kCyl, {3, 4, 9}, {1, 0, 0}), {0, 4, 9}, {1, 0, 0}},
  };
  for (const auto& c : cases) {
    StepContext ctx = context_of(c.body);
    const auto frame = find_revolution_axes(ctx, LengthScopes{});
    ASSERT_TRUE(frame) << c.what;
    // Each expected origin is the point of the axis nearest the file's origin, for example (5,5,0)
    // for a z axis through (5,5,7).
    expect_near(frame->origin, c.origin, c.what);
    expect_near(frame->z, c.z, c.what);
    // The frame must be right-handed and orthonormal: z × x = y, and x is perpendicular to z.
    expect_near(vec3::cross(frame->z, frame->x), frame->y, c.what);
    EXPECT_NEAR(vec3::dot(frame->x, frame->z), 0, 1e-15) << c.what;
  }

  StepContext along_z = context_of(surface(10, kCyl, {5, 5, 7}, {0, 0, 1}));
  const auto z = find_revolution_axes(along_z, LengthScopes{});
  expect_near(z->x, {1, 0, 0}, "x of a z axis");
  expect_near(z->y, {0, 1, 0}, "y of a z axis");
  StepContext along_x = context_of(surface(10, kCyl, {0, 0, 0}, {1, 0, 0}));
  const auto x = find_revolution_axes(along_x, LengthScopes{});
  expect_near(x->x, {0, 1, 0}, "x of an x axis");
  expect_near(x->y, {0, 0, 1}, "y of an x axis");

  // No axis is found for a plane alone, a cylinder whose placement axis is the zero vector, or a
  // cylinder with no placement.
  for (const std::string& body : {
           std::string("#1=PLANE('',#2);") + placement(2, {0, 0, 0}, {0, 0, 1}),  // a box has none
           std::string("#1=CYLINDRICAL_SURFACE('',#2,5.);#2=AXIS2_PLACEMENT_3D('',#3,#4,$);"
                       "#3=CARTESIAN_POINT('',(0.,0.,0.));#4=DIRECTION('',(0.,0.,0.));"),
           std::string("#1=CYLINDRICAL_SURFACE('',$,5.);"),
       }) {
    StepContext ctx = context_of(body);
    EXPECT_FALSE(find_revolution_axes(ctx, LengthScopes{})) << body;
  }
}

// The cases below expect this default frame to be the z axis through the origin.
const AxisFrame kZ{};

// An edge #1 on a circle #10 about `axis` through the origin, radius 50,
// from vertex #2 to vertex #3, its geometry written as `geometry` (#10 bare
// or a wrapper).
std::string circle_edge(Point3 from, Point3 to, const char* sense, Point3 axis = {0, 0, 1},
                        const char* geometry = "#10", double radius = 50) {
  // Entities #20 to #22 wrap #10 in each of the three wrapper types, #23 wraps #20 for two levels,
  // and #24 has $ for its curve. The `geometry` argument picks which of these the edge uses.
  return fmt::format(
             "#1=EDGE_CURVE('',#2,#3,{},{});#2=VERTEX_POINT('',#4);#3=VERTEX_POINT('',#5);"
             "#4=CARTESIAN_POINT('',({},{},{}));#5=CARTESIAN_POINT('',({},{},{}));#10=CIRCLE('',#11,{});",
             geometry, sense, from[0], from[1], from[2], to[0], to[1], to[2], radius) +
         placement(11, {0, 0, 0}, axis) +
         "#20=SURFACE_CURVE('',#10,(#30),.PCURVE_S1.);#21=SEAM_CURVE('',#10,(#30),.PCURVE_S1.);"
         "#22=INTERSECTION_CURVE('',#10,(#30),.PCURVE_S1.);#23=SURFACE_CURVE('',#20,(),.PCURVE_S1.);"
         "#24=SURFACE_CURVE('',$,(),.PCURVE_S1.);";
}

TEST(SolidEntities, CircleEdgesRunCounterClockwise) {
  // Vertices (0,50,0) to (50,0,0) give start 0 and sweep π/2 with .F. or on a −z circle, but start
  // π/2 and sweep 3π/2 with .T.
  const struct {
    std::string what;
    std::string body;
    double start;
    double sweep;
  } cases[] = {
      {"forward", circle_edge({50, 0, 0}, {0, 50, 0}, ".T."), 0, pi / 2},
      {"backward, vertices exchanged", circle_edge({0, 50, 0}, {50, 0, 0}, ".F."), 0, pi / 2},
      {"a circle turned against the axis, vertices exchanged", circle_edge({0, 50, 0}, {50, 0, 0}, ".T.", {0, 0, -1}),
       0, pi / 2},
      {"the long way", circle_edge({0, 50, 0}, {50, 0, 0}, ".T."), pi / 2, 3 * pi / 2},
      {"across the negative x axis", circle_edge({0, 50, 0}, {0, -50, 0}, ".T."), pi / 2, pi},
      {"closed at one point", circle_edge({50, 0, 0}, {50, 0, 1e-7}, ".T."), 0, 2 * pi},
      {"wrapped in a SURFACE_CURVE", circle_edge({50, 0, 0}, {0, 50, 0}, ".T.", {0, 0, 1}, "#20"), 0, pi / 2},
      {"wrapped in a SEAM_CURVE", circle_edge({50, 0, 0}, {0, 50, 0}, ".T.", {0, 0, 1}, "#21"), 0, pi / 2},
      {"wrapped in an INTERSECTION_CURVE", circle_edge({50, 0, 0}, {0, 50, 0}, ".T.", {0, 0, 1}, "#22"), 0, pi / 2},
      {"wrapped twice", circle_edge({50, 0, 0}, {0, 50, 0}, ".T.", {0, 0, 1}, "#23"), 0, pi / 2},
  };
  for (const auto& c : cases) {
    const StepContext ctx = context_of(c.body);
    const auto edge = coaxial_circle_edge(ctx, 1, kZ);
    ASSERT_TRUE(edge) << c.what;
    EXPECT_NEAR(edge->radius, 50, 1e-12) << c.what;
    EXPECT_NEAR(edge->start, c.start, 1e-12) << c.what;
    EXPECT_NEAR(edge->sweep, c.sweep, 1e-12) << c.what;
  }
  // One vertex for both ends: a whole circle.
  const StepContext closed = context_of(
      "#1=EDGE_CURVE('',#2,#2,#10,.T.);#2=VERTEX_POINT('',#4);#4=CARTESIAN_POINT('',(0.,2.,3.));"
      "#10=CIRCLE('',#11,2.);" + placement(11, {0, 0, 3}, {0, 0, 1}));
  const auto whole = coaxial_circle_edge(closed, 1, kZ);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->sweep, 2 * pi);
  EXPECT_EQ(whole->z, 3);
  // In inches a radius of 1 is 25.4 mm.
  const StepContext inches = context_of(circle_edge({1, 0, 0}, {0, 1, 0}, ".T.", {0, 0, 1}, "#10", 1), 25.4);
  EXPECT_NEAR(coaxial_circle_edge(inches, 1, kZ)->radius, 25.4, 1e-12);

  // Each of these must give nothing: a start vertex on the axis, a circle about y, a wrapper with
  // no curve, and geometry #4, a point.
  for (const auto& [what, body] : std::vector<std::pair<std::string, std::string>>{
           {"a start vertex on the axis", circle_edge({0, 0, 0}, {0, 50, 0}, ".T.")},
           {"a circle about another axis", circle_edge({50, 0, 0}, {0, 50, 0}, ".T.", {0, 1, 0})},
           {"a wrapper without its curve", circle_edge({50, 0, 0}, {0, 50, 0}, ".T.", {0, 0, 1}, "#24")},
           {"a line", circle_edge({50, 0, 0}, {0, 50, 0}, ".T.", {0, 0, 1}, "#4")},
       }) {
    EXPECT_FALSE(coaxial_circle_edge(context_of(body), 1, kZ)) << what;
  }
  // A start vertex whose coordinates overflow in millimetres.
  std::string huge = circle_edge({50, 0, 0}, {0, 50, 0}, ".T.");
  const std::string start = "#4=CARTESIAN_POINT('',(50,0,0));";
  huge.replace(huge.find(start), start.size(), "#4=CARTESIAN_POINT('',(1E308,0.,0.));");
  // Scaled by 25.4, 1E308 exceeds the double range, so r is not finite and the edge is refused.
  EXPECT_FALSE(coaxial_circle_edge(context_of(huge, 25.4), 1, kZ));
}

TEST(SolidEntities, FaceSurfaceKinds) {
  const double tilt = 1e-4;
  const struct {
    std::string what;
    std::string body;
    int kind;  // index in SurfaceKind
  } cases[] = {
      {"a plane across the axis, far away", surface(1, "PLANE", {300, 40, 9}, {0, 0, -1}, ""), 1},
      {"a plane tilted by 1e-4 rad", surface(1, "PLANE", {0, 0, 0}, {std::sin(tilt), 0, std::cos(tilt)}, ""), 0},
      {"a cylinder about the axis", surface(1, kCyl, {0, 0, 4}, {0, 0, -1}), 1},
      {"a cylinder beside the axis", surface(1, kCyl, {1, 0, 0}, {0, 0, 1}), 0},
      {"a cone about the axis", surface(1, kCone, {0, 0, 0}, {0, 0, 1}, "5.,0.2"), 1},
      {"a torus without its major radius", surface(1, kTorus, {0, 0, 0}, {0, 0, 1}, "$,2."), 0},
      {"a sphere", surface(1, "SPHERICAL_SURFACE", {0, 0, 0}, {0, 0, 1}), 0},
      {"a torus about the axis", surface(1, kTorus, {0, 0, 2}, {0, 0, 1}, "50.,3."), 2},
  };
  // Kind 0 is unrelated, 1 coaxial and 2 a torus. With length factor 2, the torus written as 50
  // and 3 at z = 2 reads as 100 mm, 6 mm and a centre height of 4 mm.
  for (const auto& c : cases) {
    const StepContext ctx = context_of(c.body, 2);
    const SurfaceKind kind = face_surface_kind(ctx, 1, kZ);
    EXPECT_EQ(static_cast<int>(kind.index()), c.kind) << c.what;
    if (const auto* torus = std::get_if<TorusSurface>(&kind)) {
      EXPECT_EQ(torus->major_radius, 100);
      EXPECT_EQ(torus->centre_z, 4);
      EXPECT_EQ(torus->minor_radius, 6);
    }
  }
}

// A torus face's meridian edge: a circle of radius 3 about (50, 0, 0) in the
// plane y = 0, from (53, 0, 0) to (50, 0, 3).
TEST(SolidEntities, MiddleOfAMeridianEdge) {
  // 3·√0.5 ≈ 2.121 is the offset at 45° on a radius of 3.
  const double c45 = 3 * std::sqrt(0.5);
  const struct {
    std::string what;
    std::string sense;
    std::string geometry;
    double minor_radius;
    bool found;
    Point2 middle;
  } cases[] = {
      {"forward", ".T.", "#10", 3, true, {50 + c45, c45}},
      {"backward: the other three quarters", ".F.", "#10", 3, true, {50 - c45, -c45}},
      {"wrapped", ".T.", "#20", 3, true, {50 + c45, c45}},
      {"another minor radius", ".T.", "#10", 3.1, false, {}},
  };
  for (const auto& c : cases) {
    const std::string body =
        fmt::format("#1=EDGE_CURVE('',#2,#3,{},{});", c.geometry, c.sense) +
        "#2=VERTEX_POINT('',#4);#3=VERTEX_POINT('',#5);#4=CARTESIAN_POINT('',(53.,0.,0.));"
        "#5=CARTESIAN_POINT('',(50.,0.,3.));#10=CIRCLE('',#11,3.);#20=SURFACE_CURVE('',#10,(),.PCURVE_S1.);"
        "#11=AXIS2_PLACEMENT_3D('',#12,#13,#14);#12=CARTESIAN_POINT('',(50.,0.,0.));#13=DIRECTION('',(0.,-1.,0.));"
        "#14=DIRECTION('',(1.,0.,0.));";
    // The placement axis (0,−1,0) with reference x puts parameter 0 at (53,0,0) and π/2 at
    // (50,0,3). A ρ of 3.1 misses the 3 mm radius by more than the tolerance.
    const auto mid = meridian_arc_midpoint(context_of(body), 1, c.minor_radius, kZ);
    ASSERT_EQ(mid.has_value(), c.found) << c.what;
    if (!mid) continue;
    EXPECT_NEAR((*mid)[0], c.middle[0], 1e-12) << c.what;
    EXPECT_NEAR((*mid)[1], c.middle[1], 1e-12) << c.what;
  }
}

TEST(SolidEntities, EdgesOfAFace) {
  const StepContext ctx = context_of(
      "#1=ADVANCED_FACE('',(#2,#3,#9,5.),#50,.T.);#2=FACE_OUTER_BOUND('',#4,.T.);#3=FACE_BOUND('',#5,.F.);"
      "#4=EDGE_LOOP('',(#6,#7,#6));#5=EDGE_LOOP('',(#8,#40));#6=ORIENTED_EDGE('',*,*,#30,.T.);"
      "#7=ORIENTED_EDGE('',*,*,#31,.F.);#8=ORIENTED_EDGE('',*,*,$,.F.);#9=FACE_BOUND('',$,.T.);");
  // The 5. is not a reference, #9 has no loop, #8 has no edge and #40 does not exist, so only #6,
  // #7 and #6 give edges, with the repeat kept.
  EXPECT_EQ(face_bound_edges(ctx, *find_part(ctx.data, 1, "ADVANCED_FACE")),
            (std::vector<std::uint64_t>{30, 31, 30}));
}

}  // namespace
}  // namespace vibrel
