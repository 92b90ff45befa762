/*
 * Tests the chart helpers, none of which need a canvas: tick values and their labels, the mapping
 * of points into a plot box, and thinning by chunk extremes. Degenerate axes and non-finite values
 * are covered too.
 */
#include "app/report/report_chart.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vibrel {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Ticks are compared through their labels, so tiny rounding drift in a tick value does not fail an
// exact comparison.
std::vector<std::string> labels(const std::vector<double>& ticks, bool log_axis) {
  std::vector<std::string> out;
  for (double v : ticks) out.push_back(tick_label(v, log_axis));
  return out;
}

TEST(ChartTicks, LinearStepsAreOneTwoOrFiveTimesAPowerOfTen) {
  struct Case {
    double lo, hi;
    std::vector<std::string> want;
  };
  // For −100 to 0, e = 20 and f = 10, and 2 × 10 already reaches e, so the step is 20.
  const Case cases[] = {
      {-120, 0, {"-100", "-50", "0"}},  // e = 24, step 50
      {-1.05, 1.05, {"-1", "-0.5", "0", "0.5", "1"}},  // e = 0.42, step 0.5; the middle tick is exactly 0
      {0, 2.5, {"0", "0.5", "1", "1.5", "2", "2.5"}},  // e = 0.5, step 0.5: the upper bound itself
      {-100, 0, {"-100", "-80", "-60", "-40", "-20", "0"}},
      {-0.0042, 0.0042, {"-0.004", "-0.002", "0", "0.002", "0.004"}},
      {0, 3, {"0", "1", "2", "3"}},  // e = 0.6, step 1
  };
  for (const Case& c : cases) EXPECT_EQ(labels(linear_ticks(c.lo, c.hi), false), c.want) << c.lo << " " << c.hi;
  // This checks the value itself rather than its label: the middle tick must be stored as exact
  // zero.
  EXPECT_EQ(linear_ticks(-1.05, 1.05)[2], 0.0);
}

TEST(ChartTicks, LogarithmicTicksFollowTheOneTwoFiveSeries) {
  // The decades run from 10^1 to 10^5 because ceil(log10 20000) is 5; candidates outside 20 to
  // 20000 are cut.
  EXPECT_EQ(labels(log_ticks(20, 20000), true),
            (std::vector<std::string>{"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"}));
  EXPECT_EQ(labels(log_ticks(1.5, 9), true), (std::vector<std::string>{"2", "5"}));
  EXPECT_EQ(labels(log_ticks(0.02, 0.1), true), (std::vector<std::string>{"0.02", "0.05", "0.1"}));
}

TEST(ChartTicks, DegenerateAxesHaveNoTicks) {
  for (auto [lo, hi] : {std::pair{5.0, 5.0}, {5.0, 1.0}, {0.0, inf}, {nan, 1.0}}) {
    EXPECT_TRUE(linear_ticks(lo, hi).empty()) << lo << " " << hi;
  }
  // A log axis also needs a positive lower bound and two distinct bounds.
  for (auto [lo, hi] : {std::pair{0.0, 100.0}, {-1.0, 100.0}, {440.0, 440.0}}) {
    EXPECT_TRUE(log_ticks(lo, hi).empty()) << lo << " " << hi;
  }
}

TEST(ChartTicks, LabelsShowAsFewDecimalsAsTheValueNeeds) {
  struct Case {
    double v;
    bool log_axis;
    const char* want;
  };
  // A value exactly halfway between two outputs rounds to the even one: 150.5 gives "150" and
  // −2.25 gives "-2.2".
  const Case cases[] = {
      {1000, true, "1k"},   {1500, true, "1.5k"}, {20000, true, "20k"},  {1000, false, "1000"},
      {-120, false, "-120"}, {0, false, "0"},      {5, false, "5"},       {150.5, false, "150"},
      {1.5, false, "1.5"},  {-2.25, false, "-2.2"}, {0.5, false, "0.5"}, {0.25, false, "0.25"},
      {-0.2, false, "-0.2"}, {0.0004, false, "0."}, {0.1234, false, "0.123"},
  };
  for (const Case& c : cases) EXPECT_EQ(tick_label(c.v, c.log_axis), c.want) << c.v;
}

TEST(ChartPoints, KeepsPointsWithinTheAxisAndClampsY) {
  const PlotBox box{32, 192, 100, 140};
  const ChartAxis axis{0, 10, false};
  const std::vector<Point2> mapped =
      chart_points({{-0.1, 0}, {0, 0}, {5, 2}, {10, 0.5}, {10.0001, 0}, {nan, 0}, {7.5, -3}}, axis, -1, 1, box);
  const std::vector<Point2> want = {{32, 120}, {112, 140}, {192, 130}, {152, 100}};
  ASSERT_EQ(mapped.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(mapped[i][0], want[i][0], 1e-9);
    EXPECT_NEAR(mapped[i][1], want[i][1], 1e-9);
  }
}

TEST(ChartPoints, MapsALogarithmicAxisByDecades) {
  const PlotBox box{32, 192, 0, 10};
  const std::vector<Point2> mapped = chart_points({{20, 0}, {200, 0}, {2000, 0}}, {20, 2000, true}, 0, 1, box);
  ASSERT_EQ(mapped.size(), 3u);
  EXPECT_NEAR(mapped[0][0], 32, 1e-9);
  // 200 is one decade of two above 20, so it lands in the middle, at 112.
  EXPECT_NEAR(mapped[1][0], 112, 1e-9);
  EXPECT_NEAR(mapped[2][0], 192, 1e-9);
}

TEST(ChartPoints, AnAxisWithEqualBoundsPutsItsPointsOnTheLeftEdge) {
  // 440 lies within the bounds 440 to 440, so the point is kept, and both empty ranges give
  // fraction 0: the lower-left corner.
  const std::vector<Point2> mapped = chart_points({{440, 5}}, {440, 440, true}, 0, 0, {32, 192, 10, 20});
  ASSERT_EQ(mapped.size(), 1u);
  EXPECT_EQ(mapped[0], (Point2{32, 10}));
}

std::vector<Point2> ramp(std::size_t n) {
  std::vector<Point2> points;
  for (std::size_t i = 0; i < n; ++i) points.push_back({static_cast<double>(i), std::sin(0.1 * i)});
  return points;
}

TEST(Decimate, KeepsOnePointPerChunkOfCeilNOverMax) {
  struct Case {
    std::size_t n, max, want;
  };
  // 10000 points over a maximum of 4000 give chunks of 3 and 3334 points; an empty input is
  // returned as is.
  const Case cases[] = {{4001, 1500, 1334}, {10000, 4000, 3334}, {4000, 4000, 4000}, {3, 1, 1}, {0, 5, 0}};
  for (const Case& c : cases) EXPECT_EQ(decimate_by_extreme(ramp(c.n), c.max, true).size(), c.want) << c.n;
  // The last of the 1334 chunks of three holds the points 3999 and 4000.
  std::vector<Point2> points(4001, Point2{0, 0});
  points[3999][1] = 1;
  EXPECT_EQ(decimate_by_extreme(points, 1500, true).back(), (Point2{0, 1}));
}

TEST(Decimate, KeepsTheExtremeOfEachChunkAndTheLastOfEqualOnes) {
  const std::vector<Point2> points = {{0, 1}, {1, 3}, {2, 3}, {3, -1}, {4, -1}, {5, 0}};
  // The chunks hold three points each. For the largest, the first chunk holds two 3s and keeps the
  // later one, x 2. For the smallest, the second chunk's two −1s keep x 4.
  EXPECT_EQ(decimate_by_extreme(points, 2, true), (std::vector<Point2>{{2, 3}, {5, 0}}));
  EXPECT_EQ(decimate_by_extreme(points, 2, false), (std::vector<Point2>{{0, 1}, {4, -1}}));
  EXPECT_EQ(decimate_by_extreme(points, 6, true), points);
}

TEST(Decimate, OrdersYTotallyWithNaNBeyondInfinity) {
  const double neg_nan = -nan;
  // The chunks hold two points each. +NaN ranks above inf, −inf above −NaN, and +0 above −0, so
  // the smallest picks inf, −NaN and −0.
  const std::vector<Point2> points = {{0, inf}, {1, nan}, {2, -inf}, {3, neg_nan}, {4, 0.0}, {5, -0.0}};
  const std::vector<Point2> largest = decimate_by_extreme(points, 3, true);
  EXPECT_TRUE(std::isnan(largest[0][1]));
  EXPECT_EQ(largest[1][0], 2);
  EXPECT_EQ(largest[2][0], 4);  // +0 above −0
  const std::vector<Point2> smallest = decimate_by_extreme(points, 3, false);
  EXPECT_EQ(smallest[0][0], 0);
  EXPECT_EQ(smallest[1][0], 3);
  EXPECT_EQ(smallest[2][0], 5);
}

}  // namespace
}  // namespace vibrel
