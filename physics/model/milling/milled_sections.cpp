/*
 * Turns a cutter's depth along the wire into one averaged section for each finite element. Each
 * element is sampled at 16 slice midpoints. Slices the cutter reaches are clipped along the
 * cutting direction and their moments recomputed, while the others keep the uncut props.
 * milled_sections does this for every element, and changed_elements keeps only the elements that
 * differ from the uncut section.
 */
#include "physics/model/milling/milled_sections.hpp"

#include "base/angle.hpp"
#include "physics/model/milling/cutter_depth.hpp"
#include "physics/section/cut_polygon.hpp"

#include <algorithm>
#include <cmath>

namespace vibrel {
namespace {

// Exact comparison in which NaN never equals anything.
bool same(const ElementSection& a, const ElementSection& b) {
  return a.area == b.area && a.i1 == b.i1 && a.i2 == b.i2 && a.theta1 == b.theta1 && a.j == b.j &&
         a.ip == b.ip;
}

}  // namespace

ElementSection uncut_element_section(const SectionProps& props) {
  return {props.area, props.i1, props.i2, props.theta1, props.j, props.ip};
}

std::array<double, kSlicesPerElement> cut_depth_profile(const Params& p, double dx, std::size_t e) {
  std::array<double, kSlicesPerElement> depth{};
  for (std::size_t k = 0; k < kSlicesPerElement; ++k) {
    // Slice midpoints: with dx 1.6 and e 0, slice 0 sits at 0.05 mm and slice 15 at 1.55 mm.
    const double x =
        (static_cast<double>(e) + (static_cast<double>(k) + 0.5) / kSlicesPerElement) * dx;
    depth[k] = cutter_depth_mm(p, x);
  }
  return depth;
}

ElementSection milled_element_section(const Params& p, double dx, const ElementSection& uncut,
                                      const Outline& polygon, const SectionProps& props,
                                      std::size_t e) {
  const auto depth = cut_depth_profile(p, dx, e);
  // An element that no slice reaches returns `uncut` unchanged, so changed_elements skips it.
  if (std::none_of(depth.begin(), depth.end(), [](double d) { return d > 0.0; })) return uncut;

  const double a = (p.cut_angle_deg + p.section_angle_deg) * kRadPerDeg;
  // This is the direction quarter_width projects onto: cos a in x, −sin a in y.
  const Point2 dir{std::cos(a), -std::sin(a)};
  double area = 0, ip = 0, inv_j = 0, nxx = 0, nyy = 0, nxy = 0;
  for (double d : depth) {
    // Slices the cutter misses keep the element's uncut props.
    SectionProps s = props;
    if (d > 0.0) {
      if (const auto rest = cut_polygon(polygon, dir, d)) {
        s = polygon_moments(*rest);
      } else {
        // Nothing usable is left: a near-void slice instead of a failure.
        s.area = 1e-9;
        s.sxx = s.syy = s.ip = s.j = 1e-15;
        s.sxy = 0;
      }
    }
    // The floor keeps 1/j finite for a slice without a torsion constant.
    const double j = std::max(s.j, 1e-15);
    const double det = s.sxx * s.syy - s.sxy * s.sxy;
    // Each slice adds the inverse of its 2×2 second-moment tensor. A singular tensor adds a huge
    // compliance instead of dividing by zero.
    if (det != 0.0) {
      nxx += s.syy / det;
      nyy += s.sxx / det;
      nxy += -s.sxy / det;
    } else {
      nxx += 1e15;
      nyy += 1e15;
    }
    area += s.area;
    ip += s.ip;
    inv_j += 1.0 / j;
  }
  // 0.0625 is 1/16 and turns the sums over the slices into means.
  nxx *= 0.0625, nyy *= 0.0625, nxy *= 0.0625;
  const double m = nxx * nyy - nxy * nxy;
  double bxx = 0, byy = 0, bxy = 0;
  // Inverting the mean compliance gives the stiffness tensor back; a singular mean leaves all
  // three components zero.
  if (m != 0.0) bxx = nyy / m, byy = nxx / m, bxy = -nxy / m;
  // Principal moments are c − r and c + r, so i1 never exceeds i2; halving the atan2 gives the
  // axis of the smaller moment.
  const double c = (bxx + byy) / 2, r = std::sqrt(bxy * bxy + (bxx - byy) * (bxx - byy) * 0.25);
  return {area * 0.0625, c - r, c + r, 0.5 * std::atan2(-2 * bxy, byy - bxx), 16.0 / inv_j,
          ip * 0.0625};
}

std::vector<ElementSection> milled_sections(const Params& p, double dx, const ElementSection& uncut,
                                            const Outline& polygon, const SectionProps& props,
                                            std::size_t n) {
  std::vector<ElementSection> out;
  out.reserve(n);
  for (std::size_t e = 0; e < n; ++e)
    out.push_back(milled_element_section(p, dx, uncut, polygon, props, e));
  return out;
}

std::vector<std::pair<std::size_t, ElementSection>> changed_elements(
    std::vector<ElementSection> sections, const ElementSection& uncut) {
  std::vector<std::pair<std::size_t, ElementSection>> out;
  for (std::size_t e = 0; e < sections.size(); ++e)
    if (!same(sections[e], uncut)) out.emplace_back(e, sections[e]);
  return out;
}

}  // namespace vibrel
