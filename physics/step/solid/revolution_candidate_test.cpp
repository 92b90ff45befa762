/*
 * Tests the measures of one swept body: which candidates are usable, the developed length and
 * centroid, and the centre line with its centred section, forward and reversed, plus the bounds on
 * its segment count. Every case is built by `body`, which fixes the start at 0.3 rad, so only the
 * profile, sweep and end flags vary. Each table row is run through the function under test, with
 * its label printed on failure.
 */
#include "physics/step/solid/revolution_candidate.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace vibrel {
namespace {

using std::numbers::pi;
constexpr double kInf = std::numeric_limits<double>::infinity();

// A 2 × 2 mm square centred at r = 50, z = 0, counter-clockwise.
const std::vector<Point2> kNarrowSquare{{49, -1}, {51, -1}, {51, 1}, {49, 1}};

// A start of 0.3 rather than 0 makes the cosine and sine of the start differ from 1 and 0, so the
// arc tests show whether `start` is used.
RevolutionCandidate body(std::vector<Point2> profile, double sweep, bool start_joined = false,
                         bool end_joined = false) {
  return {std::move(profile), 0.3, sweep, start_joined, end_joined};
}

TEST(RevolutionCandidate, Usability) {
  // Length 50 sweep; the widest extent of the square is its diagonal, 2√2.
  const struct {
    std::string what;
    RevolutionCandidate candidate;
    bool usable;
  } cases[] = {
      {"slender: 50 mm against 10 × 2.83", body(kNarrowSquare, 1), true},
      {"stubby: 25 mm", body(kNarrowSquare, 0.5), false},
      {"30 mm against 28.28", body(kNarrowSquare, 0.6), true},
      {"28 mm against 28.28", body(kNarrowSquare, 0.56), false},
      {"a whole ring", body(kNarrowSquare, 2 * pi), false},
      {"within 1e-9 rad of a whole ring", body(kNarrowSquare, 2 * pi - 0.5e-9), false},
      {"1.5e-9 rad short of a whole ring", body(kNarrowSquare, 2 * pi - 1.5e-9), true},
      {"both ends joined", body(kNarrowSquare, 1, true, true), false},
      {"start joined", body(kNarrowSquare, 1, true, false), true},
      {"end joined", body(kNarrowSquare, 1, false, true), true},
      {"clockwise", body({{49, -1}, {49, 1}, {51, 1}, {51, -1}}, 1), false},
      {"a point in the middle of a side", body({{49, -1}, {50, -1}, {51, -1}, {51, 1}, {49, 1}}, 1), false},
      {"not convex", body({{49, -1}, {51, -1}, {50, 0}, {51, 1}, {49, 1}}, 1), false},
      {"two points", body({{49, -1}, {51, 1}}, 1), false},
      {"a sweep that is not a number", body(kNarrowSquare, std::nan("")), false},
  };
  for (const auto& c : cases) EXPECT_EQ(revolution_is_usable(c.candidate), c.usable) << c.what;
  // The square's centroid has r = 50, and a sweep of 1 rad gives 50 × 1 = 50 mm.
  EXPECT_DOUBLE_EQ(revolution_length(body(kNarrowSquare, 1)), 50);
  // For a triangle the centroid is the mean of its vertices: ((51 + 49 + 50) / 3, (1 + 1 + 4) / 3)
  // = (50, 2).
  EXPECT_EQ(profile_centroid(body({{51, 1}, {49, 1}, {50, 4}}, 1)), (Point2{50, 2}));
}

TEST(RevolutionCandidate, CentreLineAlongTheCentroidArc) {
  RevolutionCandidate c{{{49, 1}, {51, 1}, {51, 3}, {49, 3}}, 0.3, pi / 2, false, false};  // centroid (50, 2)
  const double end = 0.3 + pi / 2;
  const auto forward = revolution_centre_line(c, false, 0.5);
  ASSERT_TRUE(forward) << forward.error();
  // 50 π/2 = 78.54 mm in 0.5 mm steps: 158 segments.
  ASSERT_EQ(forward->centre_line.size(), 159u);
  // Going forward, the height keeps the centroid's z = 2 and the angle runs from 0.3 to 0.3 + π/2.
  const Point3 first{50 * std::cos(0.3), 50 * std::sin(0.3), 2}, last{50 * std::cos(end), 50 * std::sin(end), 2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(forward->centre_line.front()[i], first[i], 1e-12);
    EXPECT_NEAR(forward->centre_line.back()[i], last[i], 1e-12);
  }
  // Each profile point minus the centroid (50, 2): (49, 1) becomes (-1, -1), and so on, in the
  // same order.
  EXPECT_EQ(forward->section, (std::vector<Point2>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}));

  // Reversed: from the other end, mirrored, the section listed backwards.
  const auto back = revolution_centre_line(c, true, 0.5);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->centre_line.size(), 159u);
  // Reversed, sigma = -1 negates y and z, and the first point is at the far end.
  const Point3 rfirst{50 * std::cos(end), -50 * std::sin(end), -2}, rlast{50 * std::cos(0.3), -50 * std::sin(0.3), -2};
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(back->centre_line.front()[i], rfirst[i], 1e-12);
    EXPECT_NEAR(back->centre_line.back()[i], rlast[i], 1e-12);
  }
  // Mirroring z gives (-1, 1), (1, 1), (1, -1), (-1, -1), and listing that backwards gives back
  // the forward square, because the square is symmetric about its centroid.
  EXPECT_EQ(back->section, (std::vector<Point2>{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}));
  c.profile = {{51, 3}, {49, 1}, {51, 1}};  // centroid (50.333…, 1.666…)
  // The length is about 50.33 × π/2 ≈ 79 mm, and ceil(79 / 1000) = 1 segment.
  const auto one = revolution_centre_line(c, true, 1e3);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->centre_line.size(), 2u);  // a step longer than the arc: its two ends
  // The last point after reversal is the mirrored first profile point (51, 3), whose z becomes -(3
  // - 5/3) = -4/3.
  EXPECT_NEAR(one->section.back()[1], -(3 - 5.0 / 3), 1e-12);
  // No segment: the start point alone, not a point that is not a number.
  const auto start = sample_arc(0, c, false, 50, 2);
  // With n = 0 the guard sets f = 0 instead of 0/0, so theta is the start itself.
  ASSERT_EQ(start.size(), 1u);
  EXPECT_NEAR(start[0][0], 50 * std::cos(0.3), 1e-12);
}

// Sizes that would allocate without bound or turn a value that is not a
// number into a count are refused.
TEST(RevolutionCandidate, CentreLineCountIsBounded) {
  // Each row overflows the segment count: 50 / 1e-5 = 5e6 is above a million; 50 / 0 and an
  // infinite length give a count that is not finite; NaN stays NaN.
  const struct {
    std::string what;
    double sweep;
    double step;
    std::string error;
  } cases[] = {
      {"a tiny step", 1, 1e-5, "ligne moyenne de 50 mm trop longue pour un pas de 1e-05 mm (plus de 1000000 segments)"},
      {"a zero step", 1, 0, "ligne moyenne de 50 mm trop longue pour un pas de 0 mm (plus de 1000000 segments)"},
      {"an infinite sweep", kInf, 0.5, "ligne moyenne de inf mm trop longue pour un pas de 0.5 mm (plus de 1000000 segments)"},
      {"a sweep that is not a number", std::nan(""), 0.5,
       "ligne moyenne de nan mm trop longue pour un pas de 0.5 mm (plus de 1000000 segments)"},
  };
  for (const auto& c : cases) {
    const auto line = revolution_centre_line(body(kNarrowSquare, c.sweep), false, c.step);
    ASSERT_FALSE(line) << c.what;
    EXPECT_EQ(line.error(), c.error) << c.what;
  }
  // Exactly a million segments is allowed.
  EXPECT_EQ(revolution_centre_line(body(kNarrowSquare, 1), false, 50.0 / 1'000'000)->centre_line.size(), 1'000'001u);
}

}  // namespace
}  // namespace vibrel
