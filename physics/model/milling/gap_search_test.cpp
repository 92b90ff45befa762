#include "physics/model/milling/gap_search.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vibrel {
namespace {

// A gap that falls linearly to a floor at x_star and rises beyond it, with
// every evaluation recorded.
struct VGap {
  VGap(double x, double floor, double rise) : x_star(x), floor_hz(floor), slope(rise) {}
  double x_star, floor_hz, slope;
  std::vector<double> asked;
  Result<double> operator()(double x) {
    asked.push_back(x);
    return floor_hz + slope * std::abs(x - x_star);
  }
};

TEST(SearchGap, StopsAtTheFirstCoarseStepInUnison) {
  // 0.3 lies between the steps 2/8 and 3/8; the gap 0.025 at 0.25 is unison.
  VGap v(0.3, 0.0, 0.5);
  Result<GapSample> r = search_gap(1.0, *v(0), [&](double x) { return v(x); });
  ASSERT_TRUE(r);
  EXPECT_EQ(r->x, 0.25);
  EXPECT_EQ(v.asked, (std::vector<double>{0, 0.125, 0.25}));
}

TEST(SearchGap, RefinesAroundTheBestCoarseSample) {
  // Cases: floor inside the range, at its far end, and a gap that only grows
  // (the refinement then stays between 0 and the first eighth).
  const struct {
    double x_star, floor_hz, slope, want_x, tol;
  } cases[] = {
      {0.3001, 1.0, 100, 0.3001, 2e-4},
      {0.99, 1.0, 100, 0.99, 2e-4},
      {-1.0, 1.0, 100, 0.0, 2e-3},
  };
  for (const auto& c : cases) {
    VGap v(c.x_star, c.floor_hz, c.slope);
    const double g0 = v(0).value();
    v.asked.clear();
    Result<GapSample> r = search_gap(1.0, g0, [&](double x) { return v(x); });
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->x, c.want_x, c.tol) << c.x_star;
    EXPECT_NEAR(r->gap_hz, c.floor_hz + c.slope * std::abs(r->x - c.x_star), 1e-12);
    // Eight coarse steps and sixteen rounds of two evaluations.
    EXPECT_EQ(v.asked.size(), 8u + 32u) << c.x_star;
    for (double x : v.asked) EXPECT_TRUE(x >= 0 && x <= 1) << x;
  }
}

TEST(SearchGap, GoldenRoundsStopOnUnison) {
  VGap v(0.3001, 0.0, 100);
  Result<GapSample> r = search_gap(1.0, *v(0), [&](double x) { return v(x); });
  ASSERT_TRUE(r);
  EXPECT_LT(r->gap_hz, kUnisonGapHz);
  EXPECT_LT(v.asked.size(), 1u + 8u + 32u);
  EXPECT_EQ(v.asked.size() % 2, 1u);  // the start, eight steps, whole rounds
}

TEST(SearchGap, TheFirstFailedEvaluationEndsTheSearch) {
  int calls = 0;
  Result<GapSample> r = search_gap(1.0, 5.0, [&](double x) -> Result<double> {
    ++calls;
    if (x > 0.3) return Result<double>::failure("mode absent");
    return 5.0 - x;
  });
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "mode absent");
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace vibrel
