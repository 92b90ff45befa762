/*
 * Samples the cutter depth at each element's middle along the developed length and mills the
 * section by that depth wherever it is positive. An empty outline is kept where milling yields
 * nothing usable, so the element still appears in the list.
 */
#include "physics/model/milling/milled_outlines.hpp"

#include "physics/model/milling/cutter_depth.hpp"
#include "physics/section/cut_polygon.hpp"

namespace vibrel {

std::vector<MilledOutline> milled_outlines(const Params& p, const Outline& section, double developed_mm) {
  std::vector<MilledOutline> out;
  if (p.form == Form::Straight || !(p.cut_depth_mm > 0) || p.fe_elements == 0) return out;
  const double dx = developed_mm / static_cast<double>(p.fe_elements);
  for (std::uint64_t e = 0; e < p.fe_elements; ++e) {
    const double d = cutter_depth_mm(p, (static_cast<double>(e) + 0.5) * dx);
    if (!(d > 0)) continue;
    auto milled = milled_section(p, section, d);
    out.push_back({e, milled ? std::move(*milled) : Outline{}});
  }
  return out;
}

}  // namespace vibrel
