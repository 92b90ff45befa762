#include "physics/step/solid/meridian_profiles.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "base/angle.hpp"
#include "base/count.hpp"
#include "physics/section/polygon_props.hpp"

namespace vibrel {
namespace {

constexpr double kSameAngle = 1e-9;

bool is_full(const CircleEdge& circle) { return circle.sweep > kWholeRingSweep; }

bool same_point(const Point2& a, const Point2& b) { return std::hypot(a[0] - b[0], a[1] - b[1]) < kSamePointMm; }

// What one assembly may still spend, in circles looked at and points
// compared.
struct StepBudget {
  std::size_t left = kProfileMaxSteps;
  bool spend(std::size_t steps) {
    if (steps > left) return false;
    left -= steps;
    return true;
  }
};

// One meridian edge in one sector.
struct ProfileSegment {
  Point2 p0{};
  Point2 p1{};
  const ProfileFace* face = nullptr;
  std::size_t i0 = 0;  // indices of p0 and p1 among the sector's distinct points
  std::size_t i1 = 0;
};

// A body under construction.
struct ProfilePiece {
  RevolutionCandidate candidate;
  double area = 0.0;
  Point2 centroid{};
  std::size_t first = 0;  // first sector
  std::size_t last = 0;   // last sector; beyond the sector count after a merge across angle 0
};

bool same_section(const ProfilePiece& a, double area, const Point2& centroid) {
  return std::fabs(a.area - area) < 1e-6 && same_point(a.centroid, centroid);
}

// The circles present in each sector and the faces that have one, sector
// after sector: each arc enters the sweep at the first sector it covers and
// leaves after the last, so the work grows with what is present, not with
// the product of sectors and faces. Every arc is placed by the exact test of
// circle_present.
class SectorSweep {
 public:
  SectorSweep(const std::vector<CircleEdge>& circles, const std::vector<ProfileFace>& faces,
              const std::vector<AngularSector>& sectors)
      : faces_of_(circles.size()), hits_(faces.size(), 0), position_(circles.size(), kAbsent) {
    for (std::size_t f = 0; f < faces.size(); ++f) {
      std::vector<std::size_t> mine;
      for (std::size_t c : faces[f].circles) {
        if (c < circles.size()) mine.push_back(c);
      }
      std::sort(mine.begin(), mine.end());
      mine.erase(std::unique(mine.begin(), mine.end()), mine.end());
      for (std::size_t c : mine) faces_of_[c].push_back(f);
    }
    const std::size_t n = sectors.size();
    std::vector<double> mid(n), offset(n);  // offsets from the first mid angle: ascending, in [0, 2π)
    for (std::size_t i = 0; i < n; ++i) {
      mid[i] = (sectors[i].start + sectors[i].end) * 0.5;
      offset[i] = mid[i] - mid[0];
    }
    for (std::size_t c = 0; c < circles.size(); ++c) {
      const CircleEdge& circle = circles[c];
      if (is_full(circle)) {
        add(c);
        continue;
      }
      if (!(circle.sweep > 0.0) || !std::isfinite(circle.start)) continue;  // present nowhere
      // The arc covers the offsets from x over its sweep, taken round the
      // turn: at most two runs of sectors. The windows are widened a little
      // against rounding and then narrowed by the exact test.
      const double x = reduce_angle(circle.start - mid[0]);
      for (double shift : {-kTwoPi, 0.0, kTwoPi}) {
        auto lo = std::lower_bound(offset.begin(), offset.end(), x + shift - 1e-12) - offset.begin();
        auto hi = std::upper_bound(offset.begin(), offset.end(), x + circle.sweep + shift + 1e-12) - offset.begin();
        while (lo < hi && !circle_present(circle, mid[static_cast<std::size_t>(lo)])) ++lo;
        while (hi > lo && !circle_present(circle, mid[static_cast<std::size_t>(hi - 1)])) --hi;
        if (lo == hi) continue;
        events_.push_back({static_cast<std::size_t>(lo), c, true});
        events_.push_back({static_cast<std::size_t>(hi), c, false});
      }
    }
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& a, const Event& b) { return a.sector < b.sector; });
  }

  // Moves the sweep to sector i; sectors are entered in ascending order.
  void enter(std::size_t i) {
    for (; next_ < events_.size() && events_[next_].sector <= i; ++next_) {
      if (events_[next_].enters) {
        add(events_[next_].circle);
      } else {
        remove(events_[next_].circle);
      }
    }
  }

  // The faces with a circle present, ascending.
  const std::set<std::size_t>& faces() const { return faces_; }
  // The circles present, in no particular order.
  const std::vector<std::size_t>& circles() const { return circles_; }

 private:
  static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
  struct Event {
    std::size_t sector;
    std::size_t circle;
    bool enters;
  };

  void add(std::size_t c) {
    position_[c] = circles_.size();
    circles_.push_back(c);
    for (std::size_t f : faces_of_[c]) {
      if (hits_[f]++ == 0) faces_.insert(f);
    }
  }
  void remove(std::size_t c) {
    const std::size_t at = position_[c];
    circles_[at] = circles_.back();
    position_[circles_[at]] = at;
    circles_.pop_back();
    position_[c] = kAbsent;
    for (std::size_t f : faces_of_[c]) {
      if (--hits_[f] == 0) faces_.erase(f);
    }
  }

  std::vector<std::vector<std::size_t>> faces_of_;  // per circle, the faces it bounds, each once
  std::vector<std::size_t> hits_;                   // per face, its circles present
  std::vector<std::size_t> position_;               // per circle, its place in circles_
  std::vector<Event> events_;
  std::size_t next_ = 0;
  std::set<std::size_t> faces_;
  std::vector<std::size_t> circles_;
};

// Whether every circle of a face lies on one parallel: the closed meridian
// of a round-section torus, bounded by one circle used twice as its seam.
bool on_one_parallel(const ProfileFace& face, const std::vector<CircleEdge>& circles) {
  const CircleEdge* first = nullptr;
  for (std::size_t c : face.circles) {
    if (c >= circles.size()) return false;
    if (!first) {
      first = &circles[c];
    } else if (!same_point({first->radius, first->z}, {circles[c].radius, circles[c].z})) {
      return false;
    }
  }
  return first != nullptr;
}

// The whole meridian circle of a torus face, counter-clockwise, every π/60,
// from the point where its parallel crosses it.
std::vector<Point2> meridian_circle(const ProfileFace& face, const Point2& from) {
  const double big_r = face.major_radius, zc = face.centre_z, rho = face.minor_radius;
  if (!std::isfinite(big_r) || !std::isfinite(zc) || !std::isfinite(rho) || !(rho > 0.0)) return {};
  const double theta0 = std::atan2(from[1] - zc, from[0] - big_r);
  const std::size_t n = static_cast<std::size_t>(std::ceil(kTwoPi / kMeridianStep));
  std::vector<Point2> loop;
  loop.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double a = theta0 + kTwoPi * static_cast<double>(k) / static_cast<double>(n);
    loop.push_back({big_r + rho * std::cos(a), zc + rho * std::sin(a)});
  }
  return loop;
}

// Appends the points of a segment entered at q: its near end, then the
// interior points of its meridian arc towards the far end. The far end is
// appended by the next segment of the loop.
void append_meridian_points(const ProfileSegment& s, const Point2& q, std::vector<Point2>& out) {
  const bool forward = same_point(s.p0, q);
  out.push_back(forward ? s.p0 : s.p1);
  const ProfileFace& f = *s.face;
  if (f.kind == MeridianKind::Linear) return;
  const double big_r = f.major_radius, zc = f.centre_z, rho = f.minor_radius;
  const double theta0 = std::atan2(s.p0[1] - zc, s.p0[0] - big_r);
  double sweep = reduce_angle(std::atan2(s.p1[1] - zc, s.p1[0] - big_r) - theta0);
  if (f.kind == MeridianKind::ArcThroughPoint) {
    const double m = reduce_angle(std::atan2(f.midpoint[1] - zc, f.midpoint[0] - big_r) - theta0);
    if (!(sweep > m)) sweep -= kTwoPi;
  } else if (!(sweep <= std::numbers::pi)) {
    sweep -= kTwoPi;
  }
  // |sweep| is below 2π, so at most 120 steps.
  const std::size_t n = std::max<std::size_t>(1, saturating_count(std::ceil(std::fabs(sweep) / kMeridianStep)));
  const std::size_t before = out.size();
  for (std::size_t k = 1; k < n; ++k) {
    const double a = theta0 + static_cast<double>(k) * sweep / static_cast<double>(n);
    out.push_back({big_r + rho * std::cos(a), zc + rho * std::sin(a)});
  }
  if (!forward) std::reverse(out.begin() + static_cast<std::ptrdiff_t>(before), out.end());
}

// A face can draw its meridian only with numbers to draw it from; a midpoint
// that is not a number would turn the arc the long way round.
bool meridian_readable(const ProfileFace& face) {
  if (face.kind == MeridianKind::Linear) return true;
  const bool torus = std::isfinite(face.major_radius) && std::isfinite(face.centre_z) &&
                     std::isfinite(face.minor_radius);
  if (face.kind == MeridianKind::ShorterArc) return torus;
  return torus && std::isfinite(face.midpoint[0]) && std::isfinite(face.midpoint[1]);
}

// The closed loops that the segments of one sector chain into, in the order
// of their first segments.
std::optional<std::vector<std::vector<Point2>>> walk_loops(std::vector<ProfileSegment>& segments,
                                                          StepBudget& budget) {
  // dedup_profile_points: each end takes the index of the first listed point
  // within 1e-6 mm.
  std::vector<Point2> points;
  auto index_of = [&points](const Point2& p) {
    for (std::size_t k = 0; k < points.size(); ++k) {
      if (same_point(points[k], p)) return k;
    }
    points.push_back(p);
    return points.size() - 1;
  };
  for (ProfileSegment& s : segments) {
    if (!budget.spend(2 * points.size() + 2)) return std::nullopt;
    s.i0 = index_of(s.p0);
    s.i1 = index_of(s.p1);
  }
  std::vector<std::vector<std::size_t>> ending(points.size());
  for (std::size_t m = 0; m < segments.size(); ++m) {
    ending[segments[m].i0].push_back(m);
    ending[segments[m].i1].push_back(m);
  }

  std::vector<std::vector<Point2>> loops;
  std::vector<bool> visited(segments.size(), false);
  for (std::size_t m = 0; m < segments.size(); ++m) {
    if (visited[m]) continue;
    std::size_t at = segments[m].i0, current = m;
    std::vector<Point2> loop;
    for (;;) {
      visited[current] = true;
      const ProfileSegment& s = segments[current];
      const std::size_t far = s.i0 != at ? s.i0 : s.i1;
      append_meridian_points(s, points[at], loop);
      if (ending[far].size() != 2) break;
      const std::size_t next = ending[far][0] != current ? ending[far][0] : ending[far][1];
      if (next == m) {
        if (far == segments[m].i0 && loop.size() >= 3) loops.push_back(std::move(loop));
        break;
      }
      if (visited[next]) break;
      at = far;
      current = next;
    }
  }
  return loops;
}

// A loop made counter-clockwise and freed of collinear points, or empty
// when fewer than three corners remain.
std::vector<Point2> profile_of(std::vector<Point2> loop) {
  if (polygon_moments(loop).area < 0.0) std::reverse(loop.begin(), loop.end());
  std::vector<Point2> profile = drop_collinear_points(loop);
  if (profile.size() < 3) profile.clear();
  return profile;
}

// The box of a profile, widened by 1e-6 mm, strictly contains a circle.
struct ProfileBox {
  double r_lo = std::numeric_limits<double>::infinity(), r_hi = -std::numeric_limits<double>::infinity();
  double z_lo = std::numeric_limits<double>::infinity(), z_hi = -std::numeric_limits<double>::infinity();
  bool contains(const CircleEdge& c) const { return r_lo < c.radius && c.radius < r_hi && z_lo < c.z && c.z < z_hi; }
};

ProfileBox box_of(const std::vector<Point2>& profile) {
  ProfileBox box;
  for (const Point2& p : profile) {
    box.r_lo = std::min(box.r_lo, p[0]);
    box.r_hi = std::max(box.r_hi, p[0]);
    box.z_lo = std::min(box.z_lo, p[1]);
    box.z_hi = std::max(box.z_hi, p[1]);
  }
  box.r_lo -= kSamePointMm;
  box.r_hi += kSamePointMm;
  box.z_lo -= kSamePointMm;
  box.z_hi += kSamePointMm;
  return box;
}

// joins_across_zero: a body that straddles the angle where the sectors begin
// ends in the last sector and goes on in the first; its two pieces become
// one, starting in the last sectors.
void join_across_zero(std::vector<ProfilePiece>& pieces, std::size_t sector_count) {
  for (;;) {
    bool merged = false;
    for (std::size_t a = 0; a < pieces.size() && !merged; ++a) {
      if (pieces[a].last + 1 != sector_count) continue;
      for (std::size_t b = 0; b < pieces.size(); ++b) {
        if (a == b || pieces[b].first != 0 || !same_section(pieces[a], pieces[b].area, pieces[b].centroid)) continue;
        pieces[a].candidate.sweep += pieces[b].candidate.sweep;
        pieces[a].last = pieces[b].last + sector_count;
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(b));
        merged = true;
        break;
      }
    }
    if (!merged) return;
  }
}

// piece_to_candidate: an end is joined when a circle present in the sector
// beyond it lies within the profile's box, so that material goes on there.
// A whole ring has no ends.
void set_end_flags(std::vector<ProfilePiece>& pieces, const std::vector<CircleEdge>& circles,
                   const std::vector<ProfileFace>& faces, const std::vector<AngularSector>& sectors) {
  const std::size_t n = sectors.size();
  struct Query {
    std::size_t sector;
    ProfileBox box;
    bool* flag;
  };
  std::vector<Query> queries;
  for (ProfilePiece& piece : pieces) {
    RevolutionCandidate& c = piece.candidate;
    if (c.sweep > kWholeRingSweep) continue;
    const ProfileBox box = box_of(c.profile);
    queries.push_back({(n + piece.first - 1) % n, box, &c.start_joined});
    queries.push_back({(piece.last + 1) % n, box, &c.end_joined});
  }
  std::stable_sort(queries.begin(), queries.end(), [](const Query& a, const Query& b) { return a.sector < b.sector; });
  SectorSweep sweep(circles, faces, sectors);
  for (const Query& q : queries) {
    sweep.enter(q.sector);
    const auto& present = sweep.circles();
    *q.flag = std::any_of(present.begin(), present.end(), [&](std::size_t c) { return q.box.contains(circles[c]); });
  }
}

}  // namespace

double reduce_angle(double a) {
  const double r = std::fmod(a, kTwoPi);
  return r < 0.0 ? r + kTwoPi : r;
}

bool circle_present(const CircleEdge& circle, double phi) {
  return is_full(circle) || circle.sweep > reduce_angle(phi - circle.start);
}

std::vector<double> normalise_angles(const std::vector<CircleEdge>& circles) {
  std::vector<double> taken;
  for (const CircleEdge& c : circles) {
    if (!(c.sweep < kWholeRingSweep)) continue;
    // An angle that is not a number cannot be ordered among the others.
    for (double a : {reduce_angle(c.start), reduce_angle(c.start + c.sweep)}) {
      if (std::isfinite(a)) taken.push_back(a);
    }
  }
  std::sort(taken.begin(), taken.end());
  std::vector<double> kept;
  for (double a : taken) {
    if (kept.empty() || !(a - kept.back() < kSameAngle)) kept.push_back(a);
  }
  if (kept.size() >= 2 && kept.front() + kTwoPi - kept.back() < kSameAngle) kept.pop_back();
  return kept;
}

std::vector<AngularSector> angular_sectors(const std::vector<double>& cut_angles) {
  if (cut_angles.empty()) return {{0.0, kTwoPi}};
  std::vector<AngularSector> sectors;
  sectors.reserve(cut_angles.size());
  for (std::size_t i = 0; i + 1 < cut_angles.size(); ++i) sectors.push_back({cut_angles[i], cut_angles[i + 1]});
  sectors.push_back({cut_angles.back(), cut_angles.front() + kTwoPi});
  return sectors;
}

std::vector<Point2> drop_collinear_points(const std::vector<Point2>& loop) {
  const std::size_t n = loop.size();
  std::vector<Point2> kept;
  for (std::size_t k = 0; k < n; ++k) {
    const Point2& q = loop[(k + n - 1) % n];
    const Point2& p = loop[k];
    const Point2& s = loop[(k + 1) % n];
    if (std::fabs(cross({p[0] - q[0], p[1] - q[1]}, {s[0] - p[0], s[1] - p[1]})) > 1e-9) kept.push_back(p);
  }
  return kept;
}

Result<std::vector<RevolutionCandidate>> assemble_revolution_candidates(const std::vector<CircleEdge>& circles,
                                                                        const std::vector<ProfileFace>& faces) {
  const Failure too_complex{
      fmt::format("solide de révolution trop complexe (plus de {} étapes d'assemblage)", kProfileMaxSteps)};
  StepBudget budget;
  const std::vector<AngularSector> sectors = angular_sectors(normalise_angles(circles));
  const std::size_t n = sectors.size();
  SectorSweep sweep(circles, faces, sectors);
  std::vector<bool> one_parallel(faces.size());
  for (std::size_t f = 0; f < faces.size(); ++f) {
    one_parallel[f] = faces[f].kind != MeridianKind::Linear && on_one_parallel(faces[f], circles);
  }

  std::vector<ProfilePiece> pieces;
  std::vector<std::size_t> open_pieces;  // pieces that reached the previous sector, ascending
  for (std::size_t i = 0; i < n; ++i) {
    const AngularSector& sector = sectors[i];
    const double phi = (sector.start + sector.end) * 0.5;
    std::vector<ProfileSegment> segments;
    std::vector<std::vector<Point2>> rings;  // closed meridians of round-section tori
    sweep.enter(i);
    for (std::size_t f : sweep.faces()) {
      const ProfileFace& face = faces[f];
      std::vector<Point2> found;
      for (std::size_t c : face.circles) {
        if (!budget.spend(1)) return too_complex;
        if (c >= circles.size() || !circle_present(circles[c], phi)) continue;
        const Point2 p{circles[c].radius, circles[c].z};
        if (std::none_of(found.begin(), found.end(), [&p](const Point2& q) { return same_point(p, q); })) {
          found.push_back(p);
        }
        if (found.size() > 2) break;  // no segment, whatever follows
      }
      if (found.size() == 2 && meridian_readable(face)) {
        segments.push_back({found[0], found[1], &face});
      } else if (found.size() == 1 && one_parallel[f]) {
        if (auto ring = meridian_circle(face, found[0]); !ring.empty()) rings.push_back(std::move(ring));
      }
    }
    auto walked = walk_loops(segments, budget);
    if (!walked) return too_complex;
    std::vector<std::vector<Point2>> loops = std::move(*walked);
    for (auto& ring : rings) loops.push_back(std::move(ring));

    std::vector<std::size_t> reached;
    for (auto& loop : loops) {
      std::vector<Point2> profile = profile_of(std::move(loop));
      if (profile.empty()) continue;
      const SectionProps props = polygon_moments(profile);
      if (!budget.spend(open_pieces.size() + profile.size())) return too_complex;
      const auto extended = std::find_if(open_pieces.begin(), open_pieces.end(), [&](std::size_t p) {
        return pieces[p].last + 1 == i && same_section(pieces[p], props.area, props.centroid);
      });
      if (extended != open_pieces.end()) {
        pieces[*extended].candidate.sweep += sector.end - sector.start;
        pieces[*extended].last = i;
        reached.push_back(*extended);
      } else {
        reached.push_back(pieces.size());
        pieces.push_back({{std::move(profile), sector.start, sector.end - sector.start, false, false},
                          props.area,
                          props.centroid,
                          i,
                          i});
      }
    }
    std::sort(reached.begin(), reached.end());
    open_pieces = std::move(reached);
  }
  join_across_zero(pieces, n);

  set_end_flags(pieces, circles, faces, sectors);
  std::vector<RevolutionCandidate> candidates;
  candidates.reserve(pieces.size());
  for (ProfilePiece& piece : pieces) candidates.push_back(std::move(piece.candidate));
  return candidates;
}

}  // namespace vibrel
