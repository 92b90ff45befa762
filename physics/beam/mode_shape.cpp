#include "physics/beam/mode_shape.hpp"

#include <cmath>

#include "physics/beam/beta_l.hpp"

namespace vibrel {

namespace {

// What a shape needs of its mode, computed once per mode rather than once per
// sample: beta*L, the ratio s, and the small coefficient of the growing
// exponential e^x.
struct ShapeCoefficients {
  Fixation f;
  double b;
  double s;
  double grow;
};

ShapeCoefficients coefficients(Fixation f, std::size_t k) {
  const double b = beta_l(f, k);
  const double emb = std::exp(-b);
  switch (f) {
    case Fixation::ClampedFree: {
      const double s = (std::cosh(b) + std::cos(b)) / (std::sinh(b) + std::sin(b));
      return {f, b, s, (std::sin(b) - std::cos(b) - emb) / (std::sinh(b) + std::sin(b))};
    }
    case Fixation::ClampedClamped:
    case Fixation::ClampedPinned:
    case Fixation::FreeFree: {
      const double s = (std::cosh(b) - std::cos(b)) / (std::sinh(b) - std::sin(b));
      return {f, b, s, (std::cos(b) - std::sin(b) - emb) / (std::sinh(b) - std::sin(b))};
    }
    case Fixation::PinnedPinned: break;
  }
  return {f, b, 0, 0};
}

// cosh x - cos x - s (sinh x - sin x) and its relatives, written so that the
// growing exponential carries the small coefficient `grow` and no large terms
// cancel.
double shape_value(const ShapeCoefficients& c, double xi) {
  const double x = xi * c.b;
  switch (c.f) {
    case Fixation::ClampedFree:
    case Fixation::ClampedClamped:
    case Fixation::ClampedPinned:
      return (c.grow * std::exp(x) + std::exp(-x) * (1 + c.s)) * 0.5 - std::cos(x) + c.s * std::sin(x);
    case Fixation::PinnedPinned: return std::sin(x);
    case Fixation::FreeFree:
      return std::cos(x) + (c.grow * std::exp(x) + std::exp(-x) * (1 + c.s)) * 0.5 - c.s * std::sin(x);
  }
  return 0;
}

// The shape divided by its peak: the first of 201 samples larger in
// magnitude than every earlier one, its sign kept so that the normalised shape
// reaches +1.
struct NormalisedShape {
  ShapeCoefficients c;
  double peak;

  ShapeSample at(double xi) const {
    const double h = 1e-4;
    return {shape_value(c, xi) / peak, (shape_value(c, xi + h) / peak - shape_value(c, xi - h) / peak) / 0.0002};
  }
};

NormalisedShape normalised_shape(Fixation f, std::size_t k) {
  const ShapeCoefficients c = coefficients(f, k);
  double peak = 0;
  for (int j = 0; j <= 200; ++j) {
    const double v = shape_value(c, j / 200.0);
    if (std::abs(v) > std::abs(peak)) peak = v;
  }
  return {c, peak};
}

}  // namespace

double mode_shape(Fixation f, std::size_t k, double xi) { return shape_value(coefficients(f, k), xi); }

ShapeSample mode_shape_at(Fixation f, std::size_t k, double xi) { return normalised_shape(f, k).at(xi); }

std::vector<ShapeSample> mode_shape_samples(Fixation f, std::size_t k, std::span<const double> xi) {
  const NormalisedShape shape = normalised_shape(f, k);
  std::vector<ShapeSample> samples;
  samples.reserve(xi.size());
  for (const double x : xi) samples.push_back(shape.at(x));
  return samples;
}

std::uint64_t mode_node_count(Fixation f, std::size_t k) {
  // The k-th shape changes sign k times inside the beam (the oscillation
  // theorem of Sturm-Liouville problems, of which the beam's is one); the
  // free beam's first mode counted here is its third, past the two rigid ones.
  return f == Fixation::FreeFree ? k + 2 : k;
}

}  // namespace vibrel
