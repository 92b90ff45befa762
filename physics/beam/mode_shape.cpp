#include "physics/beam/mode_shape.hpp"

#include <cmath>

#include "physics/beam/beta_l.hpp"

namespace vibrel {

double mode_shape(Fixation f, std::size_t k, double xi) {
  const double b = beta_l(f, k);
  const double x = xi * b;
  const double emb = std::exp(-b);
  switch (f) {
    case Fixation::ClampedFree: {
      const double s = (std::cosh(b) + std::cos(b)) / (std::sinh(b) + std::sin(b));
      return ((std::sin(b) - std::cos(b) - emb) / (std::sinh(b) + std::sin(b)) * std::exp(x) +
              std::exp(-x) * (1 + s)) *
                 0.5 -
             std::cos(x) + s * std::sin(x);
    }
    case Fixation::ClampedClamped:
    case Fixation::ClampedPinned: {
      const double s = (std::cosh(b) - std::cos(b)) / (std::sinh(b) - std::sin(b));
      return ((std::cos(b) - std::sin(b) - emb) / (std::sinh(b) - std::sin(b)) * std::exp(x) +
              std::exp(-x) * (1 + s)) *
                 0.5 -
             std::cos(x) + s * std::sin(x);
    }
    case Fixation::PinnedPinned: return std::sin(x);
    case Fixation::FreeFree: {
      const double s = (std::cosh(b) - std::cos(b)) / (std::sinh(b) - std::sin(b));
      return std::cos(x) +
             ((std::cos(b) - std::sin(b) - emb) / (std::sinh(b) - std::sin(b)) * std::exp(x) +
              std::exp(-x) * (1 + s)) *
                 0.5 -
             s * std::sin(x);
    }
  }
  return 0;
}

ShapeSample mode_shape_at(Fixation f, std::size_t k, double xi) {
  // The first sample larger in magnitude than every earlier one; its sign is
  // kept so that the normalised shape reaches +1.
  double peak = 0;
  for (int j = 0; j <= 200; ++j) {
    const double v = mode_shape(f, k, j / 200.0);
    if (std::abs(v) > std::abs(peak)) peak = v;
  }
  const double h = 1e-4;
  return {mode_shape(f, k, xi) / peak,
          (mode_shape(f, k, xi + h) / peak - mode_shape(f, k, xi - h) / peak) / 0.0002};
}

std::uint64_t mode_node_count(Fixation f, std::size_t k) {
  std::uint64_t nodes = 0;
  double prev = mode_shape(f, k, 0.004);
  for (int j = 1; j <= 1200; ++j) {
    const double v = mode_shape(f, k, j * 0.992 / 1200 + 0.004);
    if (prev * v < 0) ++nodes;
    prev = v;
  }
  return nodes;
}

}  // namespace vibrel
