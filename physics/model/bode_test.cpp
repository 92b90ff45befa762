#include "physics/model/bode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vibrel {
namespace {

constexpr double kPi = std::numbers::pi;

// One mode at 100 Hz with loss factor 0.01, unit strike amplitude.
const ModalTerm kOneMode{100, 1 / ((2 * kPi * 100) * (2 * kPi * 100)), 0.01, 0};

// Closed form of a single hysteretic mode relative to its resonance peak A/g:
// level -10 log10((d^2 + g^2) / g^2), phase -atan2(g, d).
TEST(ModalResponse, SingleModeAgainstItsClosedForm) {
  const struct {
    double f, level_db, phase_deg;
  } table[] = {
      {99.5, -2.9994, -45.072}, {100, 0, -90},           {100.5, -3.0212, -135.072},
      {101, -7.0244, -153.549}, {50, -37.5020, -0.764}, {120, -32.8713, -178.698},
  };
  std::vector<double> grid;
  for (const auto& row : table) grid.push_back(row.f);
  const auto points = modal_response(grid, std::vector{kOneMode});
  const double peak = kOneMode.amplitude / kOneMode.loss;
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i].x, table[i].f);
    EXPECT_NEAR(20 * std::log10(points[i].level / peak), table[i].level_db, 5e-5) << table[i].f;
    EXPECT_NEAR(points[i].phase, table[i].phase_deg, 5e-4) << table[i].f;
  }
}

TEST(BodeGrid, SingleModeSpansHalfToOnePointTwoTimesIt) {
  const auto grid = bode_grid(std::vector{kOneMode});
  EXPECT_EQ(grid.size(), 2082u);
  EXPECT_TRUE(std::is_sorted(grid.begin(), grid.end()));
  EXPECT_NEAR(grid.front(), 50, 1e-9);
  EXPECT_NEAR(grid.back(), 120, 1e-9);
  // The refinement: 95 .. 105 Hz in steps of 0.125 Hz, 100 Hz itself included.
  for (int j = -40; j <= 40; ++j) {
    const double f = (j * 0.01 * 0.125 + 1) * 100;
    EXPECT_TRUE(std::binary_search(grid.begin(), grid.end(), f)) << f;
  }
}

TEST(BodeGrid, RangeAndRefinementClipping) {
  const ModalTerm low{10, 1, 0.01, 0}, high{1000, 1, 0.01, 1}, top{18000, 1, 0.05, 2};
  const auto two = bode_grid(std::vector{low, high});
  EXPECT_NEAR(two.front(), 5, 1e-9);
  EXPECT_NEAR(two.back(), 1200, 1e-9);
  EXPECT_EQ(two.size(), 2001u + 2 * 81);
  // 18000 Hz with g = 0.05 is refined from 13500 Hz to 22500 Hz in steps of
  // 112.5 Hz, but the range stops at 20000 Hz: 58 of its 81 points remain.
  const auto clipped = bode_grid(std::vector{low, top});
  EXPECT_NEAR(clipped.back(), 20000, 1e-8);
  EXPECT_EQ(clipped.size(), 2001u + 81 + 58);
  EXPECT_TRUE(bode_grid({}).empty());
}

TEST(FrfDbPhase, OneTermRelativeToAGivenPeak) {
  const std::vector<double> grid{50, 100, 120};
  const double peak = kOneMode.amplitude / kOneMode.loss;
  const auto lp = frf_db_phase(grid, kOneMode, peak);
  const auto sum = modal_response(grid, std::vector{kOneMode});
  ASSERT_EQ(lp.level_db.size(), 3u);
  for (std::size_t i = 0; i < grid.size(); ++i) {
    EXPECT_DOUBLE_EQ(lp.level_db[i], 20 * std::log10(sum[i].level / peak));
    EXPECT_DOUBLE_EQ(lp.phase_deg[i], sum[i].phase);
  }
  EXPECT_NEAR(frf_db_phase(grid, kOneMode, peak / 2).level_db[1], 20 * std::log10(2.0), 1e-12);
}

}  // namespace
}  // namespace vibrel
