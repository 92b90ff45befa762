/*
 * Computes the response of a sum of hysteretically damped modes and the frequency grid it is drawn
 * on. bode_grid joins a log-spaced sweep, from half the lowest mode to 1.2 times the highest
 * (capped at 20 kHz), with a dense patch around each mode, then drops points outside the sweep.
 * modal_response sums every term at each grid point. frf_db_phase gives one term in decibels
 * relative to a supplied peak.
 */
#include "physics/model/bode.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace vibrel {
namespace {

constexpr double kDegPerRad = 57.29577951308232;
constexpr std::size_t kLogSteps = 2000;
constexpr int kRefineHalfWidth = 40;

// H_k(f) of one term.
std::complex<double> term_response(double f, const ModalTerm& t) {
  // H = A/(d + i g) with d = 1 − r², written as A(d − i g)/(d² + g²). At resonance, d = 0, so H =
  // −iA/g: magnitude A/g, phase −90°.
  const double r = f / t.freq;
  const double d = 1 - r * r;
  const double denom = d * d + t.loss * t.loss;
  return {t.amplitude * d / denom, -t.amplitude * t.loss / denom};
}

}  // namespace

// kLogSteps + 1 points from 10^lo to 10^hi, both ends included.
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
  const double hi = std::log10(std::min(1.2 * fmax, 20000.0));
  std::vector<double> grid = log_grid(lo, hi);
  for (const ModalTerm& t : terms) {
    const auto near = refine_grid_near_modes(t);
    grid.insert(grid.end(), near.begin(), near.end());
  }
  // Refinement points can leave the sweep. For g ≥ 0.2 the lowest ones fall to zero or below, and
  // near 20 kHz they pass the cap; both kinds are removed. Duplicates are kept.
  std::erase_if(grid, [&](double x) {
    if (!(x > 0)) return true;
    const double l = std::log10(x);
    return !(lo <= l && l <= hi);
  });
  std::stable_sort(grid.begin(), grid.end());
  return grid;
}

std::vector<ResponsePoint> modal_response(std::span<const double> grid, std::span<const ModalTerm> terms) {
  std::vector<ResponsePoint> points;
  points.reserve(grid.size());
  for (const double f : grid) {
    std::complex<double> h = 0;
    for (const ModalTerm& t : terms) h += term_response(f, t);
    // The magnitude is the modulus of the summed H, and the phase is in degrees in (−180, 180].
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
    // Passing A/g as peak puts the resonance at 0 dB; half that peak shifts every level up by 6.02
    // dB.
    out.level_db.push_back(20 * std::log10(std::sqrt(h.real() * h.real() + h.imag() * h.imag()) / peak));
    out.phase_deg.push_back(std::atan2(h.imag(), h.real()) * kDegPerRad);
  }
  return out;
}

}  // namespace vibrel
