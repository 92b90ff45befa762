#pragma once
// The displacement of one point over time, x(t) = sum e^{-t/tau} sin(w t) d
// over decaying modes, reduced to its lowest and highest coordinates per time
// step: a band that stays faithful to the peaks however many samples fall in
// a step.
#include <span>
#include <vector>

#include "physics/model/params.hpp"

namespace vibrel {

// One mode as seen at the observed point.
struct ObservedTerm {
  Triple d;      // displacement amplitude along x, y, z, mm
  double omega;  // rad/s
  double tau;    // decay time, s
};

struct MotionSteps {
  std::vector<double> t;  // start of each step, s
  std::vector<Triple> lo;  // lowest x, y, z during the step
  std::vector<Triple> hi;  // highest x, y, z during the step
};

// Samples i = 0 .. samples - 1 at t_i = i / rate, cut into steps of
// `step_len` samples (the last one may be shorter; 0 acts as 1). NaN samples
// are skipped in the extremes; without terms every step reads (0, 0, 0).
// Memory follows the number of steps, time the number of samples; the caller
// bounds both.
MotionSteps motion_steps(std::span<const ObservedTerm> terms, double rate, std::size_t samples,
                         std::size_t step_len);

}  // namespace vibrel
