#pragma once
// The displacement of one point over time, x(t) = sum e^{-t/tau} sin(w t) d
// over decaying modes, reduced to its lowest and highest coordinates per time
// step: a band that stays faithful to the peaks however many samples fall in
// a step.
#include <array>
#include <span>
#include <vector>

namespace vibrel {

using Vec3 = std::array<double, 3>;

// One mode as seen at the observed point.
struct ObservedTerm {
  Vec3 d;        // displacement amplitude, mm
  double omega;  // rad/s
  double tau;    // decay time, s
};

struct MotionSteps {
  std::vector<double> t;  // start of each step, s
  std::vector<Vec3> lo;   // lowest x, y, z during the step
  std::vector<Vec3> hi;   // highest x, y, z during the step
};

// Samples i = 0 .. samples - 1 at t_i = i / rate, cut into steps of
// `step_len` samples (the last one may be shorter). NaN samples are skipped
// in the extremes; without terms every step reads (0, 0, 0). Time and memory
// grow with `samples`; the caller bounds it.
MotionSteps motion_steps(std::span<const ObservedTerm> terms, double rate, std::size_t samples,
                         std::size_t step_len);

}  // namespace vibrel
