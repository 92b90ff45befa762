#include "physics/step/centre_line_proposals.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

#include "physics/step/curve_joining.hpp"
#include "physics/step/polyline.hpp"

namespace vibrel {
namespace {

// Curve ends by grid cell. Cells are twice the join tolerance wide, so two
// ends within the tolerance lie in the same or neighbouring cells whatever
// the rounding; the search then costs the curves nearby, not all of them.
class EndGrid {
 public:
  void add(const Point3& p, std::size_t curve) {
    if (finite(p)) cells_[cell_of(p)].push_back(curve);
  }

  // The curves with an end in the 27 cells around p, in ascending order, once each.
  std::vector<std::size_t> near(const Point3& p) const {
    std::vector<std::size_t> found;
    if (!finite(p)) return found;
    const Cell c = cell_of(p);
    for (double dx : {-1.0, 0.0, 1.0}) {
      for (double dy : {-1.0, 0.0, 1.0}) {
        for (double dz : {-1.0, 0.0, 1.0}) {
          const auto it = cells_.find({c[0] + dx, c[1] + dy, c[2] + dz});
          if (it != cells_.end()) found.insert(found.end(), it->second.begin(), it->second.end());
        }
      }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
  }

 private:
  using Cell = std::array<double, 3>;
  struct CellHash {
    std::size_t operator()(const Cell& c) const noexcept {
      std::size_t h = 0;
      for (double x : c) {
        std::uint64_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        h = (h ^ InstanceNumberHash{}(bits)) * 0x100000001b3ULL;
      }
      return h;
    }
  };
  static bool finite(const Point3& p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
  }
  static Cell cell_of(const Point3& p) {
    const double size = 2.0 * kJoinToleranceMm;
    return {std::floor(p[0] / size), std::floor(p[1] / size), std::floor(p[2] / size)};
  }
  std::unordered_map<Cell, std::vector<std::size_t>, CellHash> cells_;
};

// A chain as the curves it joins, each with its orientation and the
// junction point it gives up; its ends and length follow from these without
// copying points.
class Chain {
 public:
  Chain(const std::vector<const ImportedCurve*>& curves, std::size_t seed)
      : curves_(curves), pieces_{{seed, false, false, false}}, length_(polyline_length(curves[seed]->points)) {}

  // The chain's first or last point with its inward tangent, as polyline_ends
  // gives it for the joined points.
  PolylineEnd end(bool at_end) const {
    PolylineEnd e;
    bool have_point = false;
    const auto visit = [&](const Piece& piece) {
      const std::vector<Point3>& pts = curves_[piece.curve]->points;
      const std::size_t n = pts.size();
      for (std::size_t k = 0; k < n; ++k) {
        // Walk the piece from the chain's end inwards, in chain orientation.
        const std::size_t along = at_end ? n - 1 - k : k;
        if ((along == 0 && piece.drop_first) || (along == n - 1 && piece.drop_last)) continue;
        const Point3& p = pts[piece.reversed ? n - 1 - along : along];
        if (!have_point) {
          e.point = p;
          have_point = true;
          continue;
        }
        const double d = vec3::distance(e.point, p);
        if (d > 1e-9) {
          e.tangent = vec3::scale(vec3::sub(p, e.point), 1.0 / d);
          return true;
        }
      }
      return false;
    };
    if (at_end) {
      for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it) {
        if (visit(*it)) break;
      }
    } else {
      for (const Piece& piece : pieces_) {
        if (visit(piece)) break;
      }
    }
    return e;
  }

  // Adds a curve as join_curves places it: the chain keeps its own point at
  // the junction.
  void add(std::size_t curve, bool at_end, bool reversed) {
    const std::vector<Point3>& pts = curves_[curve]->points;
    const Point3& junction = end(at_end).point;
    // The curve's point at the junction and its neighbour, in chain orientation.
    const bool junction_is_front = at_end;
    const std::size_t n = pts.size();
    const auto oriented = [&](std::size_t k) -> const Point3& { return pts[reversed ? n - 1 - k : k]; };
    const Point3& dropped = junction_is_front ? oriented(0) : oriented(n - 1);
    const Point3& neighbour = junction_is_front ? oriented(1) : oriented(n - 2);
    length_ += polyline_length(pts) - vec3::distance(dropped, neighbour) + vec3::distance(junction, neighbour);
    if (at_end) {
      pieces_.push_back({curve, reversed, true, false});
    } else {
      pieces_.push_front({curve, reversed, false, true});
    }
  }

  double length() const { return length_; }

 private:
  struct Piece {
    std::size_t curve;
    bool reversed;
    bool drop_first;  // in chain orientation
    bool drop_last;
  };
  const std::vector<const ImportedCurve*>& curves_;
  std::deque<Piece> pieces_;
  double length_;
};

// Whether point p lies within the join tolerance of an end of another member.
bool touches_other(const std::vector<const ImportedCurve*>& members, const ImportedCurve* self, const Point3& p) {
  for (const ImportedCurve* other : members) {
    if (other == self) continue;
    if (vec3::distance(p, other->points.front()) <= kJoinToleranceMm ||
        vec3::distance(p, other->points.back()) <= kJoinToleranceMm) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<const ImportedCurve*> smooth_curves(const std::vector<ImportedCurve>& curves) {
  std::vector<const ImportedCurve*> smooth;
  for (const ImportedCurve& c : curves) {
    if (c.points.size() >= 2 && curve_is_smooth(c)) smooth.push_back(&c);
  }
  return smooth;
}

Result<std::vector<std::uint64_t>> longest_chain(const std::vector<ImportedCurve>& curves) {
  const std::vector<const ImportedCurve*> smooth = smooth_curves(curves);
  if (smooth.size() > kProposalMaxSmoothCurves) {
    return Failure{std::string("trop de courbes lisses pour proposer une ligne moyenne (")
                       .append(std::to_string(smooth.size()))
                       .append(", au plus ")
                       .append(std::to_string(kProposalMaxSmoothCurves))
                       .append(")")};
  }
  std::vector<PolylineEnds> ends;
  EndGrid grid;
  for (std::size_t i = 0; i < smooth.size(); ++i) {
    ends.push_back(polyline_ends(smooth[i]->points));
    grid.add(ends[i].first.point, i);
    grid.add(ends[i].last.point, i);
  }

  std::vector<std::uint64_t> best;
  double best_length = 0.0;
  std::vector<std::size_t> in_chain_of(smooth.size(), SIZE_MAX);  // the seed whose chain holds the curve
  for (std::size_t seed = 0; seed < smooth.size(); ++seed) {
    std::vector<std::uint64_t> ids{smooth[seed]->id};
    in_chain_of[seed] = seed;
    Chain chain(smooth, seed);
    while (true) {
      const PolylineEnds chain_ends{chain.end(false), chain.end(true)};
      // The tangent fit with the smallest angle; on a tie the curve earlier
      // in the list, and for one curve the chain's end before its start.
      std::vector<std::size_t> nearby = grid.near(chain_ends.last.point);
      const std::vector<std::size_t> near_start = grid.near(chain_ends.first.point);
      nearby.insert(nearby.end(), near_start.begin(), near_start.end());
      std::sort(nearby.begin(), nearby.end());
      nearby.erase(std::unique(nearby.begin(), nearby.end()), nearby.end());
      std::size_t taken = smooth.size();
      double taken_angle = 0.0;
      for (std::size_t i : nearby) {
        if (in_chain_of[i] == seed) continue;
        for (bool at_end : {true, false}) {
          const auto fit = end_fit(chain_ends, at_end, ends[i]);
          if (fit && fit->angle_deg <= kSmoothTurnDeg && (taken == smooth.size() || fit->angle_deg < taken_angle)) {
            taken = i;
            taken_angle = fit->angle_deg;
          }
        }
      }
      if (taken == smooth.size()) break;
      // Place it as join_curves would place it on the chain's ids: the
      // chain's end is tried before its start, and a steep junction found
      // first ends the growth. Joining the ids anew gives this same chain,
      // since every earlier curve is met, in order, where it was placed.
      std::optional<EndFit> fit = end_fit(chain_ends, true, ends[taken]);
      const bool at_end = fit.has_value();
      if (!fit) fit = end_fit(chain_ends, false, ends[taken]);
      if (fit->angle_deg > kSmoothTurnDeg) break;
      chain.add(taken, at_end, fit->reverse);
      ids.push_back(smooth[taken]->id);
      in_chain_of[taken] = seed;
    }
    if (chain.length() > best_length + 1e-9) {
      best = std::move(ids);
      best_length = chain.length();
    }
  }
  return best;
}

Result<std::vector<CentreLineProposal>> propose_centre_lines(const std::vector<ImportedCurve>& curves) {
  auto chain = longest_chain(curves);
  if (!chain) return chain.take_error();
  std::vector<CentreLineProposal> proposals;
  if (chain->empty()) return proposals;
  if (chain->size() == 1) {
    proposals.push_back({*chain, false});
    return proposals;
  }
  std::unordered_map<std::uint64_t, const ImportedCurve*, InstanceNumberHash> by_id;
  for (const ImportedCurve& c : curves) by_id.emplace(c.id, &c);
  std::vector<const ImportedCurve*> members;
  for (std::uint64_t id : *chain) members.push_back(by_id.at(id));
  std::vector<std::pair<double, const ImportedCurve*>> by_length;
  for (const ImportedCurve* m : members) by_length.emplace_back(polyline_length(m->points), m);
  std::stable_sort(by_length.begin(), by_length.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  // A member that touches the rest at its last point only is proposed to
  // start at that junction.
  for (const auto& [length, m] : by_length) {
    const bool reverse =
        !touches_other(members, m, m->points.front()) && touches_other(members, m, m->points.back());
    proposals.push_back({{m->id}, reverse});
  }
  proposals.push_back({*chain, false});
  return proposals;
}

}  // namespace vibrel
