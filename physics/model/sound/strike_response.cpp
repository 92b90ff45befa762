/*
 * Turns a doublet of exactly two members into a StrikeResponse: the weights are the squared strike
 * amplitudes, the beat is the frequency gap, the depth is the smaller weight over the larger, the
 * verdict is chosen by beat thresholds, and the envelope has 600 points of the magnitude of the
 * two decaying partials' sum.
 */
#include "physics/model/sound/strike_response.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace vibrel {

namespace {

constexpr int kEnvelopePoints = 600;

// Largest that skips a value that is not a number.
double max_of(std::initializer_list<double> values) {
  // Starting at -INFINITY, an all-NaN list would return -INFINITY, so each caller here passes a
  // finite floor (1e-12, 0.1) alongside.
  double out = -INFINITY;
  for (double v : values) if (!std::isnan(v)) out = std::max(out, v);
  return out;
}

}  // namespace

// Every comparison with NaN is false, so a NaN beat falls through to the last verdict.
const char* beat_verdict(double beat_hz) {
  if (beat_hz < 1) return "gonflement lent";
  if (beat_hz <= 6) return "« whoua-whoua » net";
  if (beat_hz <= 15) return "flottement";
  return "rugosité, deux notes";
}

std::optional<StrikeResponse> strike_response(const std::vector<DoubletMember>& doublet) {
  if (doublet.size() != 2) return std::nullopt;
  const DoubletMember& a = doublet[0];
  const DoubletMember& b = doublet[1];
  StrikeResponse r;
  r.label1 = a.label;
  r.label2 = b.label;
  r.w1 = a.amp * a.amp;
  r.w2 = b.amp * b.amp;
  r.beat = std::abs(b.freq - a.freq);
  r.f1 = a.freq;
  // The 1e-12 keeps two zero weights from giving 0 / 0: the depth is then 0.
  r.depth = std::min(r.w1, r.w2) / max_of({r.w1, r.w2, 1e-12});
  r.verdict = beat_verdict(r.beat);
  // A mode without loss rings for ever: it does not set the span.
  auto finite_or_0 = [](double tau) { return std::isfinite(tau) ? tau : 0.0; };
  // For example, decay times 30 and 2 give min(90, 60) = 60 s, and two infinite ones give 3 × 0.1
  // = 0.3 s.
  const double span = std::min(3 * max_of({0.1, finite_or_0(a.tau), finite_or_0(b.tau)}), 60.0);
  const double dw = 2 * std::numbers::pi * (a.freq - b.freq);
  r.env.reserve(kEnvelopePoints);
  for (int k = 0; k < kEnvelopePoints; ++k) {
    const double t = k * span / kEnvelopePoints;
    const double e1 = r.w1 * std::exp(-t / a.tau);
    const double e2 = r.w2 * std::exp(-t / b.tau);
    // This is e1² + e2² + 2 e1 e2 cos(Δω t), the squared magnitude of the two phasors' sum; max
    // with 0 stops rounding from reaching a negative root. An infinite tau gives exp(-0) = 1, so
    // that partial never decays.
    r.env.push_back({t, std::sqrt(std::max(0.0, e1 * e1 + e2 * e2 + 2 * e1 * e2 * std::cos(dw * t)))});
  }
  return r;
}

}  // namespace vibrel
