/*
 * Builds a Bode plot from a model's annotated mode rows. bode_modal_terms keeps the active rows
 * the strike excites as terms, each with an amplitude amp²/ω² and a loss 1/(π f τ). bode_grid
 * spans half the lowest frequency up to 1.2 × the highest, capped at 20 kHz, on a log grid, and
 * adds 81 points around each mode. modal_response sums the terms' complex responses over that
 * grid. bode_points and bode_mode_curves express levels in dB against the summed response's peak,
 * so that peak is 0 dB. bode_marks keeps excited rows even when inactive.
 */
#include "physics/model/sound/bode.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

#include <fmt/format.h>

#include "base/angle.hpp"
#include "base/key_text.hpp"

namespace vibrel {
namespace {

// 2000 steps, which give 2001 grid points.
constexpr std::size_t kLogSteps = 2000;
// 40 points on each side plus the centre: 81 points per mode.
constexpr int kRefineHalfWidth = 40;

// H_k(f) of one term.
std::complex<double> term_response(double f, const ModalTerm& t) {
  // This is A / (d + i·loss) with d = 1 − r². At f = freq it equals −i·A/loss: a magnitude of
  // A/loss and a phase of −90°.
  const double r = f / t.freq;
  const double d = 1 - r * r;
  const double denom = d * d + t.loss * t.loss;
  return {t.amplitude * d / denom, -t.amplitude * t.loss / denom};
}

// Largest level, NaN skipped, from 0, raised to at least 1e-300.
double peak_level(std::span<const ResponsePoint> points) {
  // A NaN level fails the comparison and is skipped. The 1e-300 floor keeps the dB conversion from
  // dividing by zero when there are no points or all levels are 0.
  double peak = 0;
  for (const ResponsePoint& p : points)
    if (p.level > peak) peak = p.level;
  return std::max(peak, 1e-300);
}

// A row the strike excites: above 1 Hz, |amp| > 1e-9 (NaN is neither).
bool excited(const FeModeInfo& r) { return r.freq > 1 && std::abs(r.amp) > 1e-9; }

}  // namespace

std::vector<ModalTerm> bode_modal_terms(std::span<const FeModeInfo> rows) {
  std::vector<ModalTerm> terms;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const FeModeInfo& r = rows[i];
    if (!r.active || !excited(r)) continue;
    const double w = 2 * std::numbers::pi * r.freq;
    // The row index i is kept so that curves can find the row's label. For f = 100 Hz and τ = 1 s,
    // the loss is 1/(100π) ≈ 0.00318.
    terms.push_back({r.freq, r.amp * r.amp / (w * w), 1 / (std::numbers::pi * r.freq * r.tau), i});
  }
  return terms;
}

std::vector<double> bode_marks(std::span<const FeModeInfo> rows) {
  std::vector<double> marks;
  for (const FeModeInfo& r : rows) {
    // Marks ignore `active`: an excited row that is switched off is still marked.
    if (excited(r)) marks.push_back(r.freq);
  }
  return marks;
}

std::vector<ResponsePoint> bode_points(const Model& m) {
  const auto terms = bode_modal_terms(m.fe_rows);
  auto points = modal_response(bode_grid(terms), terms);
  const double peak = peak_level(points);
  for (ResponsePoint& p : points) {
    p.x = std::log10(p.x);
    // The level is relative to the peak, so the highest point is 0 dB and all others are negative.
    p.level = 20 * std::log10(p.level / peak);
  }
  return points;
}

std::vector<BodeMode> bode_mode_curves(const Model& m) {
  const auto terms = bode_modal_terms(m.fe_rows);
  const auto grid = bode_grid(terms);
  // The peak is that of the summed response, so each mode's curve is in dB against the sum's peak,
  // not its own.
  const double peak = peak_level(modal_response(grid, terms));
  std::vector<BodeMode> curves;
  curves.reserve(terms.size());
  for (const ModalTerm& t : terms) {
    auto [level, phase] = frf_db_phase(grid, t, peak);
    // t.mode is a row index from bode_modal_terms over the same fe_rows, so it is in range.
    curves.push_back({m.fe_rows[t.mode].label, t.freq, std::move(level), std::move(phase)});
  }
  return curves;
}

std::string mode_list_key(const Model& m) {
  std::string key = "[";
  for (const FeModeInfo& r : m.fe_rows) {
    if (key.size() > 1) key += ", ";
    // Frequency, amplitude, damping time and the active flag of every row enter the key, in row
    // order.
    key += fmt::format("({}, {}, {}, {})", key_number(r.freq), key_number(r.amp), key_number(r.tau), r.active);
  }
  return key + "]";
}

std::vector<double> log_grid(double lo, double hi) {
  std::vector<double> grid(kLogSteps + 1);
  for (std::size_t k = 0; k <= kLogSteps; ++k)
    grid[k] = std::pow(10.0, static_cast<double>(k) * (hi - lo) / static_cast<double>(kLogSteps) + lo);
  return grid;
}

std::vector<double> refine_grid_near_modes(const ModalTerm& term) {
  std::vector<double> grid;
  grid.reserve(2 * kRefineHalfWidth + 1);
  for (int j = -kRefineHalfWidth; j <= kRefineHalfWidth; ++j)
    grid.push_back((j * term.loss * 0.125 + 1) * term.freq);
  return grid;
}

std::vector<double> bode_grid(std::span<const ModalTerm> terms) {
  if (terms.empty()) return {};
  double fmin = std::numeric_limits<double>::infinity(), fmax = -fmin;
  for (const ModalTerm& t : terms) fmin = std::min(fmin, t.freq), fmax = std::max(fmax, t.freq);
  const double lo = std::log10(0.5 * fmin);
  // The upper end is 1.2 × the highest mode, but never above 20 kHz.
  const double hi = std::log10(std::min(1.2 * fmax, 20000.0));
  std::vector<double> grid = log_grid(lo, hi);
  for (const ModalTerm& t : terms) {
    const auto near = refine_grid_near_modes(t);
    grid.insert(grid.end(), near.begin(), near.end());
  }
  std::erase_if(grid, [&](double x) {
    // !(x > 0) also removes NaN. Refined points outside [lo, hi] in log10 are dropped, which keeps
    // the refinement within the log grid's span.
    if (!(x > 0)) return true;
    const double l = std::log10(x);
    return !(lo <= l && l <= hi);
  });
  // The grid is sorted ascending. Points that coincide with another point are kept.
  std::stable_sort(grid.begin(), grid.end());
  return grid;
}

std::vector<ResponsePoint> modal_response(std::span<const double> grid, std::span<const ModalTerm> terms) {
  std::vector<ResponsePoint> points;
  points.reserve(grid.size());
  for (const double f : grid) {
    std::complex<double> h = 0;
    for (const ModalTerm& t : terms) h += term_response(f, t);
    // Each point holds the magnitude of the summed response and its phase in degrees.
    points.push_back({f, std::sqrt(h.real() * h.real() + h.imag() * h.imag()),
                      std::atan2(h.imag(), h.real()) * kDegPerRad});
  }
  return points;
}

LevelPhase frf_db_phase(std::span<const double> grid, const ModalTerm& term, double peak) {
  LevelPhase out;
  out.level_db.reserve(grid.size());
  out.phase_deg.reserve(grid.size());
  for (const double f : grid) {
    const std::complex<double> h = term_response(f, term);
    out.level_db.push_back(20 * std::log10(std::sqrt(h.real() * h.real() + h.imag() * h.imag()) / peak));
    out.phase_deg.push_back(std::atan2(h.imag(), h.real()) * kDegPerRad);
  }
  return out;
}

}  // namespace vibrel
