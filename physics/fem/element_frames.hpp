#pragma once
// The axes of every element (t, n, b as in element_frame.hpp); P and Q are
// the bending axes, Q along axis 1 of the section (resisted by i1) and P
// along axis 2 (resisted by i2), with t × P = Q.
#include "physics/fem/element_frame.hpp"
#include "physics/fem/fe_model.hpp"

#include <Eigen/Core>

#include <vector>

namespace vibrel {

struct ElementFrames {
  std::vector<ElementFrame> frames;
  // Rows t, P, Q: turns global components into element components.
  std::vector<Eigen::Matrix3d> rotations;
  std::vector<double> lengths;  // metres
};

ElementFrames element_frames(const FeModel& model);

}  // namespace vibrel
