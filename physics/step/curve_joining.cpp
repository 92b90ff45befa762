/*
 * Joins the chosen wire curves end to end and resamples the joined line at equal arc length.
 * join_curves checks every chosen id, then grows a point chain from the first curve. Each pass
 * asks end_fit how a pending curve meets either end of the chain, and splices in the first one
 * that fits. The chain's own junction point is kept. resample_polyline walks the result's
 * cumulative arc length once.
 */
#include "physics/step/curve_joining.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <numbers>
#include <string>
#include <unordered_map>

#include "base/count.hpp"

namespace vibrel {
namespace {

// A float with a fixed number of decimals, independent of the locale.
std::string fixed(double x, int decimals) {
  char buffer[64];
  // With 1 decimal, a turn of 3 prints as "3.0" and 2.5 as "2.5", as in the refusal messages.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
  return std::string(buffer, result.ptr);
}

// The shortest text that reads back to the same double, with no trailing zeros: 0.02 gives "0.02"
// and 500000.5 gives "500000.5".
std::string shortest(double x) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, result.ptr);
}

std::string id_text(std::uint64_t id) { return std::string("#").append(std::to_string(id)); }

}  // namespace

double largest_turn_deg(const ImportedCurve& curve) { return largest_turn_deg(curve.points, curve.tangents); }

// Inclusive, so a turn of exactly kSmoothTurnDeg still counts as smooth.
bool curve_is_smooth(const ImportedCurve& curve) { return largest_turn_deg(curve) <= kSmoothTurnDeg; }

// The candidate's start is tried first, so a candidate with both ends within the tolerance of the
// junction always joins by its start.
std::optional<EndFit> end_fit(const PolylineEnds& chain, bool at_end, const PolylineEnds& candidate) {
  const PolylineEnd& junction = at_end ? chain.last : chain.first;
  const PolylineEnd* joining = nullptr;
  bool by_start = false;
  if (vec3::distance(junction.point, candidate.first.point) <= kJoinToleranceMm) {
    joining = &candidate.first;
    by_start = true;
  } else if (vec3::distance(junction.point, candidate.last.point) <= kJoinToleranceMm) {
    joining = &candidate.last;
  } else {
    return std::nullopt;
  }
  // Inward tangents that point exactly away from each other meet at 0 degrees.
  const double cosine = std::clamp(-vec3::dot(junction.tangent, joining->tangent), -1.0, 1.0);
  // The candidate is reversed when it joins the chain's end by its own end, or the chain's start
  // by its own start. Example: if the chain ends at (10,0,0) and the candidate runs from (20,0,0)
  // to (10,0,0), then at_end is true, by_start is false, and reverse is true.
  return EndFit{at_end != by_start, std::acos(cosine) * 180.0 / std::numbers::pi};
}

std::optional<EndFit> end_fit(const std::vector<Point3>& chain, bool at_end, const std::vector<Point3>& candidate) {
  return end_fit(polyline_ends(chain), at_end, polyline_ends(candidate));
}

Result<std::vector<Point3>> join_curves(const std::vector<ImportedCurve>& curves,
                                        const std::vector<std::uint64_t>& ids) {
  // If ids repeat in `curves`, emplace keeps the first curve listed.
  std::unordered_map<std::uint64_t, const ImportedCurve*, InstanceNumberHash> by_id;
  for (const ImportedCurve& c : curves) by_id.emplace(c.id, &c);
  struct Pending {
    const ImportedCurve* curve;
    PolylineEnds ends;
  };
  std::vector<Pending> pending;
  // Ids are checked in their given order, and the first missing or sharp one is reported before
  // any joining. A repeated id becomes a second pending copy.
  for (std::uint64_t id : ids) {
    const auto found = by_id.find(id);
    if (found == by_id.end()) return Failure{std::string("courbe ").append(id_text(id)).append(" absente du fichier")};
    const double turn = largest_turn_deg(*found->second);
    if (turn > kSmoothTurnDeg) {
      return Failure{std::string("la courbe ")
                         .append(id_text(id))
                         .append(" a un angle vif de ")
                         .append(fixed(turn, 1))
                         .append("° : elle ne peut pas être une ligne moyenne")};
    }
    // Ends are computed once per curve and reused on every pass.
    pending.push_back({found->second, polyline_ends(found->second->points)});
  }
  // This is reached only after the loop, so an empty id list gets this refusal.
  if (pending.empty()) return Failure{"aucune courbe choisie"};

  // A deque, because curves are put in front of the chain as well as after it.
  std::deque<Point3> chain(pending.front().curve->points.begin(), pending.front().curve->points.end());
  pending.erase(pending.begin());
  while (!pending.empty()) {
    const PolylineEnds chain_ends = polyline_ends(chain);
    std::optional<EndFit> fit;
    bool at_end = true;
    auto taken = pending.begin();
    // The first pending curve in list order that meets either end is taken, trying the end before
    // the start. Its angle alone then decides, and later candidates are not tried on that pass.
    for (; taken != pending.end(); ++taken) {
      fit = end_fit(chain_ends, true, taken->ends);
      at_end = fit.has_value();
      if (!fit) fit = end_fit(chain_ends, false, taken->ends);
      if (fit) break;
    }
    // No remaining curve meets either end, so every remaining id is named, in order.
    if (!fit) {
      std::string list;
      for (const Pending& p : pending) list.append(list.empty() ? "" : ", ").append(id_text(p.curve->id));
      return Failure{list.append(" ne se raccorde pas aux autres courbes choisies (écart de plus de ")
                           .append(shortest(kJoinToleranceMm))
                           .append(" mm)")};
    }
    // The refusal names the curve being added, not the chain.
    if (fit->angle_deg > kSmoothTurnDeg) {
      return Failure{std::string("angle de ")
                         .append(fixed(fit->angle_deg, 1))
                         .append("° entre ")
                         .append(id_text(taken->curve->id))
                         .append(" et les courbes voisines : le raccord doit être tangent")};
    }
    // This is a copy, so reversing it leaves the input curve unchanged.
    std::vector<Point3> points = taken->curve->points;
    if (fit->reverse) std::reverse(points.begin(), points.end());
    // The chain keeps its own point at the junction.
    if (at_end) {
      // The candidate's junction point is dropped. With the chain ending at (10,0,0) and a
      // candidate from (10,0.02,0) to (20,0.02,0), only (20,0.02,0) is appended.
      chain.insert(chain.end(), points.begin() + 1, points.end());
    } else {
      chain.insert(chain.begin(), points.begin(), points.end() - 1);
    }
    pending.erase(taken);
  }
  return std::vector<Point3>(chain.begin(), chain.end());
}

Result<std::vector<Point3>> resample_polyline(const std::vector<Point3>& points, double step_mm) {
  // This return comes before the step check, so fewer than two points come back even with a zero
  // step.
  if (points.size() < 2) return points;
  const double length = polyline_length(points);
  const double segments = std::ceil(length / step_mm);
  // The negated comparisons also refuse NaN: a NaN step fails step > 0, and NaN or infinite
  // segments fail <=. For example, 500000.5 / 0.5 gives 1000001 segments, which is refused.
  if (!(step_mm > 0.0) || !(segments <= static_cast<double>(kResampleMaxSegments))) {
    return Failure{std::string("ligne moyenne de ")
                       .append(shortest(length))
                       .append(" mm trop longue pour un pas de ")
                       .append(shortest(step_mm))
                       .append(" mm (plus de ")
                       .append(std::to_string(kResampleMaxSegments))
                       .append(" segments)")};
  }
  // A zero-length line gives 0 segments. With n forced to 1, it comes back as two copies of its
  // first point.
  const std::size_t n = std::max<std::size_t>(1, saturating_count(segments, kResampleMaxSegments));
  const std::size_t m = points.size() - 1;
  // cumulative[k] is the arc length from the first point to point k.
  std::vector<double> cumulative(points.size(), 0.0);
  for (std::size_t k = 1; k < points.size(); ++k) {
    cumulative[k] = cumulative[k - 1] + vec3::distance(points[k - 1], points[k]);
  }
  std::vector<Point3> resampled;
  resampled.reserve(n + 1);
  std::size_t j = 0;
  for (std::size_t i = 0; i <= n; ++i) {
    const double s = static_cast<double>(i) * length / static_cast<double>(n);
    while (j + 1 < m && s > cumulative[j + 1]) ++j;
    const double span = cumulative[j + 1] - cumulative[j];
    // A repeated point gives a zero span, which takes t = 0 rather than dividing by zero. The
    // clamp keeps t within the segment.
    const double t = span > 0.0 ? std::clamp((s - cumulative[j]) / span, 0.0, 1.0) : 0.0;
    resampled.push_back(vec3::add(vec3::scale(points[j], 1.0 - t), vec3::scale(points[j + 1], t)));
  }
  return resampled;
}

}  // namespace vibrel
