#include "physics/model/sound/motion_steps.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <Eigen/Core>

#include "physics/model/sound/rotor_lanes.hpp"

namespace vibrel {
namespace {

// An exp and a sine per mode and sample cost ~180 ms for 32 modes at the
// highest rate. Instead each mode is a complex exponential advanced by a
// constant factor from sample to sample, restarted from a direct evaluation
// at the start of every step (and every kChunk samples within a long one), so
// rounding never builds up (relative error near 1e-13).
constexpr std::size_t kChunk = 4096;  // a multiple of kLanes

// e^{(-1/tau + i w) t}
void rotor_at(const ObservedTerm& term, double t, double& re, double& im) {
  const double decay = std::exp(-t / term.tau);
  re = std::cos(term.omega * t) * decay;
  im = std::sin(term.omega * t) * decay;
}

// The per-call constants of one term: the lanes' offsets and the step of
// kLanes samples, each evaluated directly.
struct Stepper {
  Lanes offset_re, offset_im;
  double step_re, step_im;
};

Stepper stepper_for(const ObservedTerm& term, double rate) {
  Stepper s;
  for (std::size_t l = 0; l < kLanes; ++l) rotor_at(term, static_cast<double>(l) / rate, s.offset_re[l], s.offset_im[l]);
  s.offset_re[0] = 1, s.offset_im[0] = 0;  // exactly, whatever tau
  rotor_at(term, static_cast<double>(kLanes) / rate, s.step_re, s.step_im);
  return s;
}

// Adds every term's displacement at samples first .. first + count - 1
// (rounded up to whole lane groups) to x.
void add_terms(std::span<const ObservedTerm> terms, std::span<const Stepper> steppers, double rate,
               std::size_t first, std::size_t count, std::array<std::vector<double>, 3>& x) {
  const std::size_t groups = (count + kLanes - 1) / kLanes * kLanes;
  for (auto& c : x) std::fill_n(c.begin(), groups, 0.0);
  for (std::size_t p = 0; p < terms.size(); ++p) {
    const ObservedTerm& term = terms[p];
    const Stepper& s = steppers[p];
    double re0, im0;
    rotor_at(term, static_cast<double>(first) / rate, re0, im0);
    Lanes re = s.offset_re * re0 - s.offset_im * im0;
    Lanes im = s.offset_re * im0 + s.offset_im * re0;
    for (std::size_t k = 0; k < groups; k += kLanes) {
      Eigen::Map<Lanes>(x[0].data() + k) += term.d[0] * im;
      Eigen::Map<Lanes>(x[1].data() + k) += term.d[1] * im;
      Eigen::Map<Lanes>(x[2].data() + k) += term.d[2] * im;
      const Lanes next_re = re * s.step_re - im * s.step_im;
      im = re * s.step_im + im * s.step_re;
      re = next_re;
    }
  }
}

}  // namespace

MotionSteps motion_steps(std::span<const ObservedTerm> terms, double rate, std::size_t samples,
                         std::size_t step_len) {
  MotionSteps out;
  if (samples == 0) return out;
  step_len = std::max<std::size_t>(step_len, 1);
  const std::size_t steps = (samples - 1) / step_len + 1;
  out.t.reserve(steps);
  out.lo.reserve(steps);
  out.hi.reserve(steps);

  std::vector<Stepper> steppers;
  steppers.reserve(terms.size());
  for (const ObservedTerm& term : terms) steppers.push_back(stepper_for(term, rate));
  std::array<std::vector<double>, 3> x;
  for (auto& c : x) c.resize(std::min(kChunk, (step_len + kLanes - 1) / kLanes * kLanes));

  for (std::size_t first = 0; first < samples; first += step_len) {
    const std::size_t end = first + std::min(step_len, samples - first);
    Triple lo, hi;
    lo.fill(std::numeric_limits<double>::infinity());
    hi.fill(-std::numeric_limits<double>::infinity());
    for (std::size_t begin = first; begin < end; begin += kChunk) {
      const std::size_t count = std::min(kChunk, end - begin);
      add_terms(terms, steppers, rate, begin, count, x);
      for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t k = 0; k < count; ++k) {
          if (x[c][k] < lo[c]) lo[c] = x[c][k];  // NaN compares false: skipped
          if (x[c][k] > hi[c]) hi[c] = x[c][k];
        }
      }
    }
    for (std::size_t c = 0; c < 3; ++c)
      if (lo[c] > hi[c]) lo[c] = hi[c] = 0;  // nothing but NaN
    out.t.push_back(static_cast<double>(first) / rate);
    out.lo.push_back(lo);
    out.hi.push_back(hi);
  }
  return out;
}

}  // namespace vibrel
