#include "physics/model/milling/gap_search.hpp"

#include <algorithm>
#include <compare>
#include <cstddef>
#include <vector>

namespace vibrel {

namespace {

constexpr std::size_t kCoarseSteps = 8;
constexpr std::size_t kGoldenRounds = 16;

// Index of the smallest gap, the first of equal ones, in IEEE total order (a
// NaN with its sign bit clear sorts above every number).
std::size_t smallest_gap(const std::vector<GapSample>& samples) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (std::strong_order(samples[i].gap_hz, samples[best].gap_hz) < 0) best = i;
  }
  return best;
}

}  // namespace

Result<GapSample> search_gap(double x_max, double gap_at_zero_hz, const GapAt& gap_at) {
  std::vector<GapSample> samples{{0, gap_at_zero_hz}};
  samples.reserve(kCoarseSteps + 1);
  for (std::size_t i = 1; i <= kCoarseSteps; ++i) {
    const double x = static_cast<double>(i) * x_max * 0.125;
    Result<double> g = gap_at(x);
    if (!g) return Result<GapSample>::failure(g.error());
    samples.push_back({x, *g});
    if (*g < kUnisonGapHz) return samples.back();
  }

  const std::size_t v = smallest_gap(samples);
  double lo = samples[v == 0 ? 0 : v - 1].x;
  double hi = samples[std::min(v + 1, kCoarseSteps)].x;
  GapSample best = samples[v];
  // Both interior points are evaluated afresh each round: 0.382 and 0.618 are
  // not exactly the golden ratio, so the previous round's points never recur.
  for (std::size_t round = 0; round < kGoldenRounds; ++round) {
    const double a = lo + 0.382 * (hi - lo);
    Result<double> ga = gap_at(a);
    if (!ga) return Result<GapSample>::failure(ga.error());
    const double b = lo + 0.618 * (hi - lo);
    Result<double> gb = gap_at(b);
    if (!gb) return Result<GapSample>::failure(gb.error());
    if (*ga < best.gap_hz) best = {a, *ga};
    if (*gb < best.gap_hz) best = {b, *gb};
    if (best.gap_hz < kUnisonGapHz) break;
    if (*ga < *gb) {
      hi = b;
    } else {
      lo = a;
    }
  }
  return best;
}

}  // namespace vibrel
