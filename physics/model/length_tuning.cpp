/*
 * Turns the tuned mode's frequency into lengths. It gives the lengths one beat away, the
 * straight-wire lengths under both beam theories, and the scale factor of a curved wire's centre
 * line.
 */
#include "physics/model/length_tuning.hpp"

#include <cmath>

#include "physics/beam/beam_frequency.hpp"
#include "physics/model/labels.hpp"

namespace vibrel {

BeatTuning beat_tuning(double length_mm, double freq_hz, double beat_hz) {
  // Example: f = 1000 Hz, L = 90 mm and a 4 Hz beat give dl = 4 · 90 / 2000 = 0.18 mm.
  const double dl = beat_hz * length_mm / (2 * freq_hz);
  return {length_mm - dl, length_mm + dl, dl, length_mm};
}

std::optional<StraightTuning> straight_tuning(const Params& p, const Model& m) {
  if (p.tune_mode >= m.beam_rows.size()) return std::nullopt;
  const bool axis1 = p.tune_axis == 0;
  const auto& row = m.beam_rows[p.tune_mode];
  const double f_t = axis1 ? row[1] : row[3];
  const double f_eb = axis1 ? row[0] : row[2];
  const double i_mm4 = axis1 ? m.section_props.i1 : m.section_props.i2;
  const double lp = p.length_mm;
  const double t = p.target_hz;
  const Fields f = material_in_force(p).fields;
  // length_for_frequency works in SI units, hence the mm⁴ · 1e-12 and mm² · 1e-6 conversions and
  // the × 1000 back to millimetres.
  const double l_tim_m = length_for_frequency(t, p.tune_mode, i_mm4 * 1e-12, m.section_props.area * 1e-6, f.e,
                                              f.rho, f.nu, p.fixation);
  // From f ∝ 1 / L², the Euler-Bernoulli length is the current length times sqrt(f_eb / target).
  return StraightTuning{mode_label(p.fixation, p.tune_mode), f_t, lp, lp * std::sqrt(f_eb / t), 1000 * l_tim_m,
                        2 * f_t / lp};
}

std::optional<CurvedTuning> curved_tuning(const Params& p, const Model& m, double developed_mm) {
  if (p.tune_mode >= m.fe_rows.size()) return std::nullopt;
  const FeModeInfo& r = m.fe_rows[p.tune_mode];
  // Example: 4000 Hz aimed at 1000 Hz gives k = 2; at a developed length of 80 mm, the sensitivity
  // is 2 · 4000 / 80 = 100 Hz per mm.
  return CurvedTuning{r.label, r.freq, developed_mm, std::sqrt(r.freq / p.target_hz), 2 * r.freq / developed_mm};
}

}  // namespace vibrel
