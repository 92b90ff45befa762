#pragma once
// Euler-Bernoulli bending mode shapes of a uniform straight beam, as functions
// of the relative position xi = x / L (0 at the heel, 1 at the tip).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "physics/model/params.hpp"

namespace vibrel {

// The unnormalised shape of mode k (0 for the first), e.g. for a clamped-free
// beam cosh x - cos x - s (sinh x - sin x) with x = xi beta L, written so that
// the growing exponential carries a small coefficient and no large terms cancel.
double mode_shape(Fixation f, std::size_t k, double xi);

struct ShapeSample {
  double value;  // shape normalised to +1 at its largest sample
  double slope;  // d value / d xi
};

// The shape normalised so that its largest of 201 samples over [0, 1] is +1;
// the slope is a central difference of step 1e-4 (also at the ends).
ShapeSample mode_shape_at(Fixation f, std::size_t k, double xi);

// mode_shape_at at each of the positions `xi`, the largest sample found once
// for all of them.
std::vector<ShapeSample> mode_shape_samples(Fixation f, std::size_t k, std::span<const double> xi);

// Sign changes of the shape strictly inside the beam, the supports not
// counted.
std::uint64_t mode_node_count(Fixation f, std::size_t k);

}  // namespace vibrel
