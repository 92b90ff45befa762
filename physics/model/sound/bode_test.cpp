/*
 * Checks the Bode helpers against a single hysteretic mode at 100 Hz with loss factor 0.01, whose
 * closed-form level and phase are tabulated once and matched both through `modal_response` and
 * through `bode_points` of a one-row `Model`. Grid tests count 2001 logarithmic points plus 81
 * refinement points per mode and trace the clipping at 20000 Hz. Further tests check which rows
 * take part or are marked, that per-mode curves share the summed grid, and which row fields change
 * `mode_list_key`.
 */
#include "physics/model/sound/bode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vibrel {
namespace {

using std::numbers::pi;

// One mode at 100 Hz with loss factor 0.01, unit strike amplitude.
const ModalTerm kOneMode{100, 1 / ((2 * pi * 100) * (2 * pi * 100)), 0.01, 0};

// Closed form of a single hysteretic mode relative to its resonance peak A/g:
// level -10 log10((d^2 + g^2) / g^2), phase -atan2(g, d).
TEST(ModalResponse, SingleModeAgainstItsClosedForm) {
  // Worked at 99.5 Hz: d = 1 - 0.995^2 = 0.009975 and g = 0.01, so (d^2 + g^2) / g^2 = 1.995, the
  // level is -2.9994 dB and the phase is -atan2(0.01, 0.009975) = -45.07 degrees.
  const struct {
    double f, level_db, phase_deg;
  } table[] = {
      {99.5, -2.9994, -45.072}, {100, 0, -90},           {100.5, -3.0212, -135.072},
      {101, -7.0244, -153.549}, {50, -37.5020, -0.764}, {120, -32.8713, -178.698},
  };
  std::vector<double> grid;
  for (const auto& row : table) grid.push_back(row.f);
  const auto points = modal_response(grid, std::vector{kOneMode});
  // At f = freq, d = 0, so |H| = A g / g^2 = A / g: this is the resonance peak the table is
  // relative to.
  const double peak = kOneMode.amplitude / kOneMode.loss;
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i].x, table[i].f);
    // `modal_response` gives the linear |H|, so the test converts it to dB here, while
    // `bode_points` gives dB directly.
    EXPECT_NEAR(20 * std::log10(points[i].level / peak), table[i].level_db, 5e-5) << table[i].f;
    EXPECT_NEAR(points[i].phase, table[i].phase_deg, 5e-4) << table[i].f;
  }
}

TEST(BodeGrid, SingleModeSpansHalfToOnePointTwoTimesIt) {
  const auto grid = bode_grid(std::vector{kOneMode});
  // The 2001 logarithmic points plus the 81 near the mode; equal frequencies are kept, so 100 Hz
  // can be present twice.
  EXPECT_EQ(grid.size(), 2082u);
  EXPECT_TRUE(std::is_sorted(grid.begin(), grid.end()));
  // The ends are half of 100 Hz and 1.2 times 100 Hz.
  EXPECT_NEAR(grid.front(), 50, 1e-9);
  EXPECT_NEAR(grid.back(), 120, 1e-9);
  // The refinement: 95 .. 105 Hz in steps of 0.125 Hz, 100 Hz itself included.
  for (int j = -40; j <= 40; ++j) {
    // With g = 0.01 the step is 100 * 0.01 / 8 = 0.125 Hz; binary_search finds only an exactly
    // equal double, so f is formed in the same way.
    const double f = (j * 0.01 * 0.125 + 1) * 100;
    EXPECT_TRUE(std::binary_search(grid.begin(), grid.end(), f)) << f;
  }
}

TEST(BodeGrid, RangeAndRefinementClipping) {
  const ModalTerm low{10, 1, 0.01, 0}, high{1000, 1, 0.01, 1}, top{18000, 1, 0.05, 2};
  const auto two = bode_grid(std::vector{low, high});
  EXPECT_NEAR(two.front(), 5, 1e-9);
  EXPECT_NEAR(two.back(), 1200, 1e-9);
  // Both refinements, 9.5 .. 10.5 Hz and 950 .. 1050 Hz, lie inside 5 .. 1200 Hz, so none of their
  // points is dropped.
  EXPECT_EQ(two.size(), 2001u + 2 * 81);
  // 18000 Hz with g = 0.05 is refined from 13500 Hz to 22500 Hz in steps of
  // 112.5 Hz, but the range stops at 20000 Hz: 58 of its 81 points remain.
  const auto clipped = bode_grid(std::vector{low, top});
  // 1.2 * 18000 = 21600 Hz exceeds the 20000 Hz ceiling, so the grid ends there.
  EXPECT_NEAR(clipped.back(), 20000, 1e-8);
  // The top mode keeps only 18000 + 112.5 j <= 20000, that is j = -40 .. 17, which is 58 points;
  // the low mode keeps all 81.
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
  // Halving the reference peak lifts every level by 20 log10 2, about 6.02 dB, so the 0 dB
  // resonance reads 6.02.
  EXPECT_NEAR(frf_db_phase(grid, kOneMode, peak / 2).level_db[1], 20 * std::log10(2.0), 1e-12);
}

// Only label, frequency, amplitude and decay time are set; every other field keeps FeModeInfo's
// default.
FeModeInfo row(double freq, double amp, double tau, std::string label = "EL1 · plan xy") {
  FeModeInfo r;
  r.label = std::move(label);
  r.freq = freq;
  r.amp = amp;
  r.tau = tau;
  return r;
}

// The single mode of the closed-form table: f 100 Hz, amp 1, g = 0.01.
Model one_mode_model() {
  Model m;
  // tau = 1 / (pi f g) with g = 0.01 gives about 0.318 s, and amp 1 gives A = 1 / (2 pi 100)^2,
  // the same term as kOneMode.
  m.fe_rows = {row(100, 1, 1 / (pi * 100 * 0.01))};
  return m;
}

TEST(BodePoints, SingleModeTable) {
  const auto points = bode_points(one_mode_model());
  ASSERT_EQ(points.size(), 2082u);
  const struct {
    double f, level_db, phase_deg;
  } table[] = {
      {99.5, -2.9994, -45.072}, {100, 0, -90},           {100.5, -3.0212, -135.072},
      {101, -7.0244, -153.549}, {50, -37.5020, -0.764}, {120, -32.8713, -178.698},
  };
  for (const auto& r : table) {
    // Each table frequency is itself a grid point: 99.5, 100.5 and 101 Hz are refinement steps j =
    // -4, 4 and 8, and 50 and 120 Hz are the ends.
    const auto at = std::min_element(points.begin(), points.end(), [&](const auto& a, const auto& b) {
      return std::abs(a.x - std::log10(r.f)) < std::abs(b.x - std::log10(r.f));
    });
    EXPECT_NEAR(at->x, std::log10(r.f), 1e-12) << r.f;
    EXPECT_NEAR(at->level, r.level_db, 5e-5) << r.f;
    EXPECT_NEAR(at->phase, r.phase_deg, 5e-4) << r.f;
  }
  EXPECT_TRUE(std::is_sorted(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.x < b.x; }));
}

TEST(BodePoints, OnlyCountingAudibleRowsTakePart) {
  Model m = one_mode_model();
  // Exactly 1 Hz fails the strict test of being above 1 Hz.
  m.fe_rows.push_back(row(1, 1, 1));      // not above 1 Hz
  // An amplitude of exactly 1e-9 fails the strict |amp| > 1e-9 test.
  m.fe_rows.push_back(row(300, 1e-9, 1));  // |amp| not above 1e-9
  m.fe_rows.push_back(row(400, 1, 1));
  m.fe_rows.back().active = false;
  EXPECT_EQ(bode_points(m), bode_points(one_mode_model()));
  ASSERT_EQ(bode_modal_terms(m.fe_rows).size(), 1u);
  // With its only counting row switched off, the model has no terms, so both results are empty.
  m.fe_rows[0].active = false;
  EXPECT_TRUE(bode_points(m).empty());
  EXPECT_TRUE(bode_mode_curves(m).empty());
  EXPECT_TRUE(bode_points(Model{}).empty());
}

TEST(BodeMarks, EveryExcitedRowCountingOrNot) {
  // [freq, amp, active, marked]
  const struct {
    double freq, amp;
    bool active, marked;
  } cases[] = {{0.5, 1, true, false},   {1, 1, true, false},      {1.001, 1, true, true},
               {300, 1e-9, true, false}, {310, -2e-9, true, true}, {400, 1, false, true},
               {NAN, 1, true, false},   {500, NAN, true, false},  {20000, -0.3, true, true}};
  std::vector<FeModeInfo> rows;
  std::vector<double> want;
  for (const auto& c : cases) {
    rows.push_back(row(c.freq, c.amp, 1));
    rows.back().active = c.active;
    if (c.marked) want.push_back(c.freq);
  }
  EXPECT_EQ(bode_marks(rows), want);
  EXPECT_TRUE(bode_marks({}).empty());
}

TEST(BodeModeCurves, OnTheSameGridRelativeToTheSummedPeak) {
  // Alone, a mode's curve is the summed response.
  const Model one = one_mode_model();
  const auto points = bode_points(one);
  const auto curves = bode_mode_curves(one);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_EQ(curves[0].label, "EL1 · plan xy");
  EXPECT_EQ(curves[0].freq, 100);
  ASSERT_EQ(curves[0].level.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(curves[0].level[i], points[i].level, 1e-9);
    EXPECT_NEAR(curves[0].phase[i], points[i].phase, 1e-9);
  }
  // Two modes 3 % apart: each curve peaks at its own frequency, a little
  // below the summed peak, which the other mode raises.
  Model two;
  // Row c at 0.5 Hz is excluded, leaving two curves; amp -1 gives the same A as +1 because A uses
  // amp squared.
  two.fe_rows = {row(100, 1, 0.3, "a"), row(103, -1, 0.3, "b"), row(0.5, 1, 1, "c")};
  const auto sum = bode_points(two);
  const auto pair = bode_mode_curves(two);
  ASSERT_EQ(pair.size(), 2u);
  EXPECT_EQ(pair[1].label, "b");
  for (const BodeMode& c : pair) {
    ASSERT_EQ(c.level.size(), sum.size());
    const auto top = std::max_element(c.level.begin(), c.level.end()) - c.level.begin();
    // The refinement puts each mode's own frequency on the grid (j = 0), so each curve peaks
    // exactly there.
    EXPECT_NEAR(sum[static_cast<std::size_t>(top)].x, std::log10(c.freq), 1e-12);
    // Each single mode stays below the summed peak but within 1.5 dB of it.
    EXPECT_LT(c.level[static_cast<std::size_t>(top)], 0);
    EXPECT_GT(c.level[static_cast<std::size_t>(top)], -1.5);
  }
}

TEST(ModeListKey, FollowsFrequencyAmplitudeDecayAndActive) {
  Model m;
  m.fe_rows = {row(440, 1, 0.5), row(880, -0.25, 1e-5)};
  const std::string key = mode_list_key(m);
  EXPECT_EQ(key, "[(440.0, 1.0, 0.5, true), (880.0, -0.25, 1e-05, true)]");
  const auto changed = [&](auto edit) {
    Model c = m;
    edit(c.fe_rows[1]);
    return mode_list_key(c) != key;
  };
  EXPECT_TRUE(changed([](FeModeInfo& r) { r.active = false; }));
  // The smallest possible step in frequency changes the key, so 880 Hz is written with enough
  // digits to tell it from its neighbouring double.
  EXPECT_TRUE(changed([](FeModeInfo& r) { r.freq = std::nextafter(880.0, 1e9); }));
  EXPECT_TRUE(changed([](FeModeInfo& r) { r.amp = 0.25; }));
  EXPECT_TRUE(changed([](FeModeInfo& r) { r.tau = 2e-5; }));
  EXPECT_FALSE(changed([](FeModeInfo& r) { r.label = "autre"; }));
  // Rank, family, fraction and direction do not enter the key, just as the label does not.
  EXPECT_FALSE(changed([](FeModeInfo& r) { r.rank = 7, r.family = Family::OutOfPlane, r.fraction = 0.1, r.dir = {1, 1}; }));
  EXPECT_EQ(mode_list_key(Model{}), "[]");
}

}  // namespace
}  // namespace vibrel
