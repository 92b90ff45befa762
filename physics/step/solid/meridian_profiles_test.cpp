#include "physics/step/solid/meridian_profiles.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "physics/section/polygon_props.hpp"

namespace vibrel {
namespace {

using std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Circles and faces built by hand, as the import would read them.
struct Solid {
  std::vector<CircleEdge> circles;
  std::vector<ProfileFace> faces;

  std::size_t circle(double r, double z, double start, double sweep) {
    circles.push_back({r, z, start, sweep});
    return circles.size() - 1;
  }
  void linear(std::vector<std::size_t> ends) { faces.push_back({MeridianKind::Linear, {}, 0, 0, 0, std::move(ends)}); }
  // A rectangular section r0..r1, z0..z1 over the angles from `start` over
  // `sweep`: four arcs and the four faces between them, bottom, outer, top,
  // inner.
  void bar(double r0, double r1, double z0, double z1, double start, double sweep) {
    const std::size_t a = circle(r0, z0, start, sweep), b = circle(r1, z0, start, sweep);
    const std::size_t c = circle(r1, z1, start, sweep), d = circle(r0, z1, start, sweep);
    linear({a, b});
    linear({b, c});
    linear({c, d});
    linear({d, a});
  }
  std::vector<RevolutionCandidate> assemble() const {
    auto candidates = assemble_revolution_candidates(circles, faces);
    EXPECT_TRUE(candidates) << candidates.error();
    return candidates ? std::move(*candidates) : std::vector<RevolutionCandidate>{};
  }
};

const std::vector<Point2> kSquare{{48, -2}, {52, -2}, {52, 2}, {48, 2}};

struct Expected {
  std::vector<Point2> profile;  // empty: not checked
  double start;
  double sweep;
  bool start_joined;
  bool end_joined;
};

void expect_candidates(const Solid& solid, const std::vector<Expected>& want, const std::string& what) {
  const auto got = solid.assemble();
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t k = 0; k < want.size(); ++k) {
    if (!want[k].profile.empty()) {
      EXPECT_EQ(got[k].profile, want[k].profile) << what << " body " << k;
    }
    EXPECT_NEAR(got[k].start, want[k].start, 1e-12) << what << " body " << k;
    EXPECT_NEAR(got[k].sweep, want[k].sweep, 1e-12) << what << " body " << k;
    EXPECT_EQ(got[k].start_joined, want[k].start_joined) << what << " body " << k;
    EXPECT_EQ(got[k].end_joined, want[k].end_joined) << what << " body " << k;
  }
}

TEST(MeridianProfiles, BodiesOfRectangularSections) {
  const struct {
    std::string what;
    Solid solid;
    std::vector<Expected> want;
  } cases[] = {
      {"nothing", {}, {}},
      {"a whole ring: one sector, both ends free", [] { Solid s; s.bar(48, 52, -2, 2, 0, 2 * pi); return s; }(),
       {{kSquare, 0, 2 * pi, false, false}}},
      {"a ring cut at 0.5 and 5.5", [] { Solid s; s.bar(48, 52, -2, 2, 0.5, 5.0); return s; }(),
       {{kSquare, 0.5, 5.0, false, false}}},
      {"a cut ring that straddles angle 0", [] { Solid s; s.bar(48, 52, -2, 2, 5.5, 2 * pi - 5.0); return s; }(),
       {{kSquare, 5.5, 2 * pi - 5.0, false, false}}},
      // The heel shares the ring's inner side: two of its circles are corners
      // of the ring's section, so the ring goes on into it.
      {"a ring with a heel on its inner side",
       [] { Solid s; s.bar(48, 52, -2, 2, 0.5, 5.0); s.bar(48, 60, -2, 2, 5.5, 0.5); return s; }(),
       {{kSquare, 0.5, 5.0, false, true}, {{{48, -2}, {60, -2}, {60, 2}, {48, 2}}, 5.5, 0.5, true, false}}},
      // A heel that encloses the section without touching it has no circle
      // within the ring's box.
      {"a ring with a heel around it",
       [] { Solid s; s.bar(48, 52, -2, 2, 0.5, 5.0); s.bar(46, 54, -3, 3, 5.5, 0.5); return s; }(),
       {{kSquare, 0.5, 5.0, false, false}, {{}, 5.5, 0.5, true, false}}},
      // Sectors begin at 0.5: the body lies in the first and the last
      // sectors, and its two pieces become one that starts in the last.
      {"a body split by where the sectors begin",
       [] { Solid s; s.bar(48, 52, -2, 2, 5.5, 2 * pi - 4.5); s.bar(78, 82, -2, 2, 0.5, 1.5); return s; }(),
       {{{{78, -2}, {82, -2}, {82, 2}, {78, 2}}, 0.5, 1.5, false, false}, {kSquare, 5.5, 2 * pi - 4.5, false, false}}},
      // Faces listed so that the loop is walked clockwise.
      {"a clockwise loop",
       [] {
         Solid s;
         const std::size_t a = s.circle(48, -2, 0, 1), b = s.circle(52, -2, 0, 1);
         const std::size_t c = s.circle(52, 2, 0, 1), d = s.circle(48, 2, 0, 1);
         s.linear({a, d});
         s.linear({d, c});
         s.linear({c, b});
         s.linear({b, a});
         return s;
       }(),
       {{{{52, -2}, {52, 2}, {48, 2}, {48, -2}}, 0, 1, false, false}}},
      {"a midpoint on every side",
       [] {
         Solid s;
         std::vector<std::size_t> c;
         for (Point2 p : std::vector<Point2>{{48, -2}, {50, -2}, {52, -2}, {52, 0}, {52, 2}, {50, 2}, {48, 2}, {48, 0}}) {
           c.push_back(s.circle(p[0], p[1], 0, 1));
         }
         for (std::size_t k = 0; k < 8; ++k) s.linear({c[k], c[(k + 1) % 8]});
         return s;
       }(),
       {{kSquare, 0, 1, false, false}}},
      {"a face with three points",
       [] {
         Solid s;
         s.bar(48, 52, -2, 2, 0, 1);
         s.faces[0].circles.push_back(s.circle(50, 0, 0, 1));
         return s;
       }(),
       {}},
      {"a T junction",
       [] {
         Solid s;
         s.bar(48, 52, -2, 2, 0, 1);
         s.linear({0, s.circle(50, 0, 0, 1)});
         return s;
       }(),
       {}},
  };
  for (const auto& c : cases) expect_candidates(c.solid, c.want, c.what);
}

// Many bodies side by side round the axis, each in its own sectors.
TEST(MeridianProfiles, EveryBodyOfAComb) {
  Solid s;
  constexpr int kBodies = 300;
  const double pitch = 2 * pi / kBodies;
  for (int k = 0; k < kBodies; ++k) s.bar(48 + k % 3, 52 + k % 3, -2, 2, -pi + (k + 0.5) * pitch, 0.6 * pitch);
  const auto got = s.assemble();
  ASSERT_EQ(got.size(), static_cast<std::size_t>(kBodies));
  for (int k = 0; k < kBodies; ++k) {
    // Sectors begin at the smallest angle in [0, 2π): the bodies from angle
    // 0 on come first.
    const int body = (k + kBodies / 2) % kBodies;
    EXPECT_NEAR(got[k].start, reduce_angle(-pi + (body + 0.5) * pitch), 1e-9) << k;
    EXPECT_NEAR(got[k].sweep, 0.6 * pitch, 1e-9) << k;
    EXPECT_EQ(got[k].profile.front()[0], 48 + body % 3) << k;
    EXPECT_FALSE(got[k].start_joined || got[k].end_joined) << k;
  }
}

TEST(MeridianProfiles, CutAngles) {
  const struct {
    std::vector<CircleEdge> circles;
    std::vector<double> want;
  } cases[] = {
      {{}, {}},
      {{{50, 0, 0, 2 * pi}}, {}},
      {{{50, 0, 1.0, 1}, {50, 0, 1.0 + 5e-10, 1}, {50, 0, 1.0 + 2e-9, 1}}, {1.0, 1.0 + 2e-9, 2.0, 2.0 + 2e-9}},
      {{{50, 0, 0, 1}, {50, 0, -5e-10, 1}}, {0, 1 - 5e-10}},
      {{{50, 0, kNaN, 1}, {50, 0, 2, kNaN}, {50, 0, -3, 1}}, {2 * pi - 3, 2 * pi - 2}},
  };
  for (const auto& c : cases) {
    const auto got = normalise_angles(c.circles);
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.want[k], 1e-15) << k;
  }
  const auto sectors = angular_sectors({0.5, 5.5});
  ASSERT_EQ(sectors.size(), 2u);
  EXPECT_EQ(sectors[1].end, 0.5 + 2 * pi);
  EXPECT_EQ(angular_sectors({}).front().end, 2 * pi);
}

// A quarter of a torus's meridian circle, R = 50, ρ = 3, from (53, 0) to
// (50, 3), closed by two straight faces through (50, 0).
Solid quarter_disc(MeridianKind kind, Point2 midpoint) {
  Solid s;
  const std::size_t a = s.circle(53, 0, 0, 1), b = s.circle(50, 3, 0, 1), c = s.circle(50, 0, 0, 1);
  s.faces.push_back({kind, midpoint, 50, 0, 3, {a, b}});
  s.linear({b, c});
  s.linear({c, a});
  return s;
}

TEST(MeridianProfiles, TorusMeridians) {
  const double r45 = 50 + 3 * std::cos(pi / 4), z45 = 3 * std::sin(pi / 4);
  const struct {
    std::string what;
    Solid solid;
    std::size_t points;  // of the one profile; 0 for no body
  } cases[] = {
      // A quarter turn is 30 steps of 3°: 29 points inside the arc.
      {"shorter arc", quarter_disc(MeridianKind::ShorterArc, {}), 3 + 29},
      {"through a point on the short side", quarter_disc(MeridianKind::ArcThroughPoint, {r45, z45}), 3 + 29},
      // Three quarters of a turn: 90 steps.
      {"through a point on the long side", quarter_disc(MeridianKind::ArcThroughPoint, {47, 0}), 3 + 89},
      // The Part's literal reading turns a NaN midpoint into the long way round.
      {"through a point that is not a number", quarter_disc(MeridianKind::ArcThroughPoint, {kNaN, 0}), 0},
      {"an arc of 1°",
       [] {
         Solid s;
         const double t = pi / 180;
         const std::size_t a = s.circle(53, 0, 0, 1), b = s.circle(50 + 3 * std::cos(t), 3 * std::sin(t), 0, 1);
         const std::size_t c = s.circle(50, 0, 0, 1);
         s.faces.push_back({MeridianKind::ShorterArc, {}, 50, 0, 3, {a, b}});
         s.linear({b, c});
         s.linear({c, a});
         return s;
       }(),
       3},
  };
  for (const auto& c : cases) {
    const auto got = c.solid.assemble();
    ASSERT_EQ(got.size(), c.points ? 1u : 0u) << c.what;
    if (got.empty()) continue;
    EXPECT_EQ(got[0].profile.size(), c.points) << c.what;
    for (const Point2& p : got[0].profile) {
      const double d = std::hypot(p[0] - 50, p[1]);
      // Every point lies on the meridian circle or is the corner (50, 0).
      EXPECT_TRUE(std::fabs(d - 3) < 1e-9 || d < 1e-12) << c.what;
    }
    EXPECT_GT(polygon_props(got[0].profile).area, 0) << c.what;
  }
}

// A round bar: one torus face whose only parallel is its seam, used twice.
// Its section is the whole meridian circle, a polygon of 120 sides whose
// area is 60 ρ² sin(3°) and whose centroid is the torus's centre circle.
TEST(MeridianProfiles, RoundSectionTorus) {
  const struct {
    std::string what;
    std::vector<CircleEdge> parallels;
    double sweep;
  } cases[] = {
      {"a quarter bar", {{53, 0, 0, pi / 2}}, pi / 2},
      {"a whole ring", {{53, 0, 0, 2 * pi}}, 2 * pi},
      {"a seam split in two edges", {{53, 0, 0, pi / 4}, {53, 0, pi / 4, pi / 4}}, pi / 2},
  };
  for (const auto& c : cases) {
    Solid s;
    s.circles = c.parallels;
    std::vector<std::size_t> seam;
    for (std::size_t k = 0; k < c.parallels.size(); ++k) seam.insert(seam.end(), {k, k});
    s.faces.push_back({MeridianKind::ShorterArc, {}, 50, 0, 3, seam});
    const auto got = s.assemble();
    ASSERT_EQ(got.size(), 1u) << c.what;
    EXPECT_NEAR(got[0].sweep, c.sweep, 1e-12) << c.what;
    ASSERT_EQ(got[0].profile.size(), 120u) << c.what;
    EXPECT_EQ(got[0].profile.front(), (Point2{53, 0})) << c.what;
    const SectionProps props = polygon_props(got[0].profile);
    EXPECT_NEAR(props.area, 60 * 9 * std::sin(pi / 60), 1e-9) << c.what;
    EXPECT_NEAR(props.centroid[0], 50, 1e-9) << c.what;
    EXPECT_NEAR(props.centroid[1], 0, 1e-9) << c.what;
  }
  // A straight face between one circle and itself is nothing.
  Solid s;
  s.circle(53, 0, 0, 1);
  s.linear({0, 0});
  EXPECT_TRUE(s.assemble().empty());
}

// Faces that meet every one of ten thousand sectors through thousands of
// circles at one point: more work than any solid needs, refused.
TEST(MeridianProfiles, AssemblyWorkIsBounded) {
  Solid s;
  constexpr std::size_t kArcs = 5000;
  for (std::size_t k = 0; k < kArcs; ++k) s.circle(10, 0, -pi + 2 * pi * k / kArcs, pi / kArcs);
  std::vector<std::size_t> same_point;
  for (std::size_t k = 0; k < kArcs; ++k) same_point.push_back(s.circle(50, 0, 0, 2 * pi));
  s.linear(same_point);
  s.linear(same_point);
  const auto got = assemble_revolution_candidates(s.circles, s.faces);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error(), "solide de révolution trop complexe (plus de 10000000 étapes d'assemblage)");
}

}  // namespace
}  // namespace vibrel
