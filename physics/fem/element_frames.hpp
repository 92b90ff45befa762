#pragma once
// The axes of every element. t is the unit chord from the element's first
// node to its second; n and b are the section axes: an outline point (x, y) in
// millimetres lies at x·n + y·b (t × n = −b); P and Q are the bending axes,
// Q along axis 1 of the section (resisted by i1) and P along axis 2
// (resisted by i2), with t × P = Q.
#include "physics/fem/fe_model.hpp"

#include <Eigen/Core>

#include <vector>

namespace vibrel {

struct ElementFrame {
  Point3 t, n, b;
};

struct ElementFrames {
  std::vector<ElementFrame> frames;
  // Rows t, P, Q: turns global components into element components.
  std::vector<Eigen::Matrix3d> rotations;
  std::vector<double> lengths;  // metres
};

ElementFrames element_frames(const FeModel& model);

}  // namespace vibrel
