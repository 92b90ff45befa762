#include "physics/step/solid/revolution_candidate.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "base/count.hpp"
#include "physics/section/polygon_props.hpp"

namespace vibrel {
namespace {

// Every vertex, taken cyclically, turns left by more than 1e-9 mm²: strictly
// convex and counter-clockwise, no three consecutive points in line.
bool strictly_convex(const std::vector<Point2>& profile) {
  const std::size_t n = profile.size();
  for (std::size_t k = 0; k < n; ++k) {
    const Point2& q = profile[(k + n - 1) % n];
    const Point2& p = profile[k];
    const Point2& s = profile[(k + 1) % n];
    if (!(cross({p[0] - q[0], p[1] - q[1]}, {s[0] - p[0], s[1] - p[1]}) > 1e-9)) return false;
  }
  return true;
}

}  // namespace

Point2 profile_centroid(const RevolutionCandidate& candidate) { return polygon_moments(candidate.profile).centroid; }

double revolution_length(const RevolutionCandidate& candidate) {
  return profile_centroid(candidate)[0] * candidate.sweep;
}

bool revolution_is_usable(const RevolutionCandidate& candidate) {
  if (candidate.sweep > kWholeRingSweep) return false;
  if (candidate.start_joined && candidate.end_joined) return false;
  if (candidate.profile.size() < 3 || !strictly_convex(candidate.profile)) return false;
  const SectionProps props = polygon_props(candidate.profile);
  // A comparison with NaN fails, so a degenerate section is not slender.
  return props.centroid[0] * candidate.sweep >= 10.0 * props.extent_max;
}

std::vector<Point3> sample_arc(std::size_t n, const RevolutionCandidate& candidate, bool reverse, double cx,
                               double cz) {
  const double sigma = reverse ? -1.0 : 1.0;
  std::vector<Point3> points;
  points.reserve(n + 1);
  for (std::size_t i = 0; i <= n; ++i) {
    const double f = n == 0 ? 0.0 : static_cast<double>(i) / static_cast<double>(n);  // n = 0: the start alone
    const double theta = candidate.start + (reverse ? 1.0 - f : f) * candidate.sweep;
    points.push_back({cx * std::cos(theta), sigma * cx * std::sin(theta), sigma * cz});
  }
  return points;
}

Result<RevolutionCentreLine> revolution_centre_line(const RevolutionCandidate& candidate, bool reverse,
                                                    double step_mm) {
  const auto [cx, cz] = profile_centroid(candidate);
  const double length = cx * candidate.sweep;
  // A count that is not finite, or a huge one, would allocate without bound.
  const double segments = std::ceil(length / step_mm);
  if (!std::isfinite(segments) || segments > static_cast<double>(kRevolutionMaxSegments)) {
    return Failure{fmt::format("ligne moyenne de {} mm trop longue pour un pas de {} mm (plus de {} segments)",
                               length, step_mm, kRevolutionMaxSegments)};
  }
  const std::size_t n = std::max<std::size_t>(1, saturating_count(segments, kRevolutionMaxSegments));
  RevolutionCentreLine line{sample_arc(n, candidate, reverse, cx, cz), {}};
  const double sigma = reverse ? -1.0 : 1.0;
  line.section.reserve(candidate.profile.size());
  for (const Point2& p : candidate.profile) line.section.push_back({p[0] - cx, sigma * (p[1] - cz)});
  // Mirroring turns the outline clockwise; listing it backwards turns it back.
  if (reverse) std::reverse(line.section.begin(), line.section.end());
  return line;
}

}  // namespace vibrel
