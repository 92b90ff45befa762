#pragma once
// The motion of the vibrel after the hammer's impulse: every finite-element
// mode rings as a decaying sine. For the observed node, the lowest and
// highest displacement per time step (drawn as a band); for the whole wire,
// each mode's coefficient (to animate the real motion) and per node an upper
// bound of the displacement along its element frame (drawn as an envelope).
#include <cstddef>
#include <vector>

#include "physics/fem/fe_solution.hpp"
#include "physics/model/model.hpp"
#include "physics/model/params.hpp"

namespace vibrel {

struct StrikeMotion {
  std::size_t observe_node = 0;  // the node nearest to `observe_pos`
  std::vector<double> coeffs;    // per mode, mm per unit of mode shape; 0 if it takes no part
  std::vector<double> t;         // start of each time step, s
  std::vector<Triple> lo;        // lowest x, y, z of the observed node during the step, mm
  std::vector<Triple> hi;        // highest x, y, z during the step, mm
  std::vector<Triple> envelope;  // per node, sums of |displacement| along t, n, b, mm
};

// The response to the impulse J = impulse_mns x 0.001 N s of a wire of mass
// M = rho A L, each counting mode above 1 Hz (modal mass M / 4, struck with
// its participation amp) with coefficient c = 4 J amp / (M w). The observed
// node's displacement is sampled at four times the highest mode frequency
// (4 kHz to 160 kHz) over `sound_seconds`, in steps of about 1 / `steps` of
// the samples (more steps than asked when they do not divide evenly).
// `m` must carry the rows that `solution` gave; otherwise, or without nodes,
// the result is empty. Time grows with `sound_seconds`; the caller bounds it.
StrikeMotion strike_motion(const Params& p, const Model& m, const FeSolution& solution, std::size_t steps);

}  // namespace vibrel
