/*
 * Turns the model's parameters into a wire's centre line in metres, checks that it is usable, and
 * measures, evaluates, resamples and prints it. Each function dispatches on the curve's variant,
 * through std::visit with Overload or through get_if. walk_coil is the one integrator of coil arc
 * length. arc_length_table stores its steps, and curve_length keeps only the last one, so the two
 * agree bit for bit. resample_curve picks equal arc-length targets from the table and maps each
 * back through curve_point. Nothing is shared between calls.
 */
#include "physics/curve/curve.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

#include "base/angle.hpp"
#include "base/count.hpp"

namespace vibrel {

namespace {

// Merges several lambdas into one overloaded callable for std::visit; aggregate deduction infers
// F... from the lambdas passed in braces.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};

// Shortest text that reads back to the same 64-bit value.
std::string exact(double v) {
  char buf[32];
  // With no format argument to_chars writes the shortest round-trip form; 32 bytes exceeds the
  // longest such form of a double, so the text ends at res.ptr.
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return {buf, res.ptr};
}

// Feeds every coordinate's bit pattern, not its value, so 0.0 and -0.0 hash differently; bytes are
// taken by shifting rather than from memory, so the result does not depend on the machine's byte
// order.
std::uint64_t fnv1a(const std::vector<Point3>& pts) {
  // The standard 64-bit FNV-1a start value; the multiplier below is its prime.
  std::uint64_t h = 14695981039346656037ull;
  for (const Point3& p : pts) {
    for (double v : p) {
      std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
      for (int b = 0; b < 8; ++b) {  // least significant byte first
        h ^= bits & 0xff;
        h *= 1099511628211ull;
        bits >>= 8;
      }
    }
  }
  return h;
}

std::size_t coil_steps(double sweep) {
  // 4096 steps per turn, truncated, then held in [512, kMaxCoilSteps]: a 300° arc gives 3413.3 →
  // 3413, a 30° arc 341.3 → 512, two turns 8192.
  return std::clamp(saturating_count(sweep / kTwoPi * 4096), std::size_t{512}, kMaxCoilSteps);
}

// Calls visit(theta, length) at every step of the coil's arc-length table, the
// first at (0, 0): the trapezoid rule on the speed |dr/dtheta|.
template <class Visit>
void walk_coil(const Curve::Coil& k, Visit visit) {
  // Per-radian growth of radius and height. With r = r0 + cr·θ the speed is √(r² + cr² + ca²), so
  // only r changes along the coil and the rest is the constant extra.
  const double cr = k.radial_pitch / kTwoPi, ca = k.axial_pitch / kTwoPi;
  const double extra = cr * cr + ca * ca;
  auto speed = [&](double th) {
    const double r = th * cr + k.r0;
    return std::sqrt(r * r + extra);
  };
  const std::size_t n = coil_steps(k.sweep);
  double prev_th = 0, prev_g = speed(0), len = 0;
  visit(0.0, 0.0);
  for (std::size_t i = 1; i <= n; ++i) {
    // The last parameter is the sweep itself, not a rounded i * sweep / n.
    const double th = i == n ? k.sweep : static_cast<double>(i) * k.sweep / static_cast<double>(n);
    const double g = speed(th);
    // Trapezoid step; the speed is constant for an arc or helix (cr = 0), so there the sum is
    // exact up to rounding and only spirals carry a discretisation error.
    len += (th - prev_th) * (prev_g + g) * 0.5;
    visit(th, len);
    prev_th = th;
    prev_g = g;
  }
}

}  // namespace

// Millimetres become metres (× 0.001), degrees and turns become radians. An arc is a coil with
// both pitches zero, a spiral has only a radial pitch and a helix only an axial one.
Curve curve_from_params(const Params& p) {
  switch (p.form) {
    case Form::Straight: return {Curve::Straight{p.length_mm * 0.001}};
    case Form::Arc:
      return {Curve::Coil{p.arc_radius_mm * 0.001, 0, 0, p.arc_angle_deg * kRadPerDeg}};
    case Form::Spiral:
      return {Curve::Coil{p.spiral_r0_mm * 0.001, p.spiral_pitch_mm * 0.001, 0,
                          p.spiral_turns * kTwoPi}};
    case Form::Helix:
      return {Curve::Coil{p.helix_radius_mm * 0.001, 0, p.helix_pitch_mm * 0.001,
                          p.helix_turns * kTwoPi}};
    case Form::Imported: {
      // Imported coordinates are multiplied by import_scale and converted from millimetres in one
      // factor.
      const double s = p.import_scale * 0.001;
      Curve::Points pts;
      pts.points.reserve(p.imported.size());
      for (const Point3& q : p.imported) pts.points.push_back({q[0] * s, q[1] * s, q[2] * s});
      return {std::move(pts)};
    }
  }
  // Reached only for a Form value outside the listed ones; a zero-length straight then fails
  // curve_is_valid.
  return {Curve::Straight{0}};
}

bool curve_is_valid(const Curve& c) { return curve_is_valid(c, curve_length(c)); }

bool curve_is_valid(const Curve& c, double length) {
  // A length that is not finite (an infinite sweep or size) makes no curve
  // either: nothing could be meshed along it.
  const bool shape_ok = std::visit(
      Overload{
          [](const Curve::Straight& s) { return s.length > 0; },
          [](const Curve::Coil& k) {
            // The radius at the tip must stay positive: r0 = 12 mm with a pitch of -7 mm over two
            // turns ends at 12 - 14 = -2 mm and is rejected.
            return k.r0 > 0 && k.sweep > 0 && k.r0 + k.radial_pitch * k.sweep / kTwoPi > 0;
          },
          [](const Curve::Points& p) { return p.points.size() >= 2; },
      },
      c.kind);
  // A NaN length fails both tests; an infinite one passes > 0 but not isfinite. Two coincident
  // points give length 0 and fail here, not in the shape check.
  return shape_ok && length > 0 && std::isfinite(length);
}

ArcLengthTable arc_length_table(const Curve& c) {
  ArcLengthTable t;
  std::visit(
      Overload{
          [&](const Curve::Straight& s) {
            // A straight's parameter runs over [0, 1], so its two table entries are the ends.
            t.params = {0, 1};
            t.lengths = {0, s.length};
          },
          [&](const Curve::Coil& k) {
            const std::size_t n = coil_steps(k.sweep);
            // walk_coil visits n + 1 times, the first at (0, 0).
            t.params.reserve(n + 1);
            t.lengths.reserve(n + 1);
            walk_coil(k, [&](double th, double len) {
              t.params.push_back(th);
              t.lengths.push_back(len);
            });
          },
          [&](const Curve::Points& p) {
            // An empty list gives empty vectors and one point gives the single entry (0, 0); both
            // fail later checks for a second entry.
            const std::size_t m = p.points.size();
            t.params.resize(m);
            t.lengths.resize(m);
            for (std::size_t i = 0; i < m; ++i) {
              t.params[i] = static_cast<double>(i);
              if (i == 0) {
                t.lengths[i] = 0;
                continue;
              }
              const Point3& a = p.points[i - 1];
              const Point3& b = p.points[i];
              t.lengths[i] =
                  t.lengths[i - 1] + std::sqrt((b[0] - a[0]) * (b[0] - a[0]) +
                                               (b[1] - a[1]) * (b[1] - a[1]) +
                                               (b[2] - a[2]) * (b[2] - a[2]));
            }
          },
      },
      c.kind);
  return t;
}

double curve_length(const Curve& c) {
  if (const auto* s = std::get_if<Curve::Straight>(&c.kind)) return s->length;
  if (const auto* k = std::get_if<Curve::Coil>(&c.kind)) {
    // The table's last length, without storing the table.
    double len = 0;
    // Same walk as arc_length_table, so the result equals its last length exactly, NaN included.
    walk_coil(*k, [&](double, double l) { len = l; });
    return len;
  }
  const ArcLengthTable t = arc_length_table(c);
  // Only point lists get here; an empty list has no last length and measures 0.
  return t.lengths.empty() ? 0 : t.lengths.back();
}

Point3 curve_point(const Curve& c, double param) {
  return std::visit(
      Overload{
          [&](const Curve::Straight& s) { return Point3{param * s.length, 0, 0}; },
          [&](const Curve::Coil& k) {
            // Radius and height grow linearly with the angle, as in walk_coil's speed.
            const double r = k.radial_pitch * param / kTwoPi + k.r0;
            return Point3{r * std::cos(param), r * std::sin(param), param * k.axial_pitch / kTwoPi};
          },
          [&](const Curve::Points& p) {
            const std::size_t m = p.points.size();
            if (m == 0) return Point3{0, 0, 0};
            if (m == 1) return p.points[0];
            // The segment index stays at or below m - 2, so point i + 1 exists; together with the
            // clamp on u, a parameter above m - 1 gives the last point, and the tests expect a
            // negative one to give the first. Example: 1.5 on three points gives i = 1, u = 0.5,
            // the midpoint of points 1 and 2.
            const std::size_t i = std::min(m - 2, saturating_count(std::floor(param)));
            const double u = std::clamp(param - static_cast<double>(i), 0.0, 1.0);
            const Point3& a = p.points[i];
            const Point3& b = p.points[i + 1];
            return Point3{b[0] * u + a[0] * (1 - u), b[1] * u + a[1] * (1 - u),
                          b[2] * u + a[2] * (1 - u)};
          },
      },
      c.kind);
}

std::vector<Point3> resample_curve(const Curve& c, std::size_t n) {
  // Guards the division by n below.
  n = std::max<std::size_t>(n, 1);
  const ArcLengthTable t = arc_length_table(c);
  std::vector<Point3> out;
  out.reserve(n + 1);
  const std::size_t count = t.lengths.size();
  // Only a point list of zero or one point has fewer than two entries; curve_point(c, 0) then
  // gives the origin or that single point.
  if (count < 2) {
    // No segment to walk: every point sits where the curve is.
    out.assign(n + 1, curve_point(c, 0));
    return out;
  }
  const double total = t.lengths.back();
  std::size_t i = 0;  // segment cursor; never moves back
  for (std::size_t k = 0; k <= n; ++k) {
    const double target = static_cast<double>(k) * total / static_cast<double>(n);
    while (i + 2 < count && target > t.lengths[i + 1]) ++i;
    const double s0 = t.lengths[i], s1 = t.lengths[i + 1];
    double u = 1;  // a step of zero length gives its end point
    // The cap at 1 absorbs a last target k·total/n that rounds above the table's final length.
    if (s1 > s0) u = std::min((target - s0) / (s1 - s0), 1.0);
    // Keeps a target that falls before s0 by rounding at the step's start.
    u = std::max(u, 0.0);
    out.push_back(curve_point(c, u * (t.params[i + 1] - t.params[i]) + t.params[i]));
  }
  return out;
}

std::string debug_curve(const Curve& c) {
  return std::visit(
      Overload{
          [](const Curve::Straight& s) { return "Straight(length=" + exact(s.length) + ")"; },
          [](const Curve::Coil& k) {
            return "Coil(r0=" + exact(k.r0) + ",radial_pitch=" + exact(k.radial_pitch) +
                   ",axial_pitch=" + exact(k.axial_pitch) + ",sweep=" + exact(k.sweep) + ")";
          },
          [](const Curve::Points& p) {
            // Points are keyed by count and hash, so the text stays short however many points the
            // list holds.
            return fmt::format("Points(n={},fnv={:016x})", p.points.size(), fnv1a(p.points));
          },
      },
      c.kind);
}

}  // namespace vibrel
