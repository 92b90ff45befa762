#pragma once
// Points and vectors in space, and the few vector operations the program
// needs. The helpers avoid overflow where file values may be huge.
#include <algorithm>
#include <array>
#include <cmath>

namespace vibrel {

// A point or a vector in space, [x, y, z], 64-bit floats. The unit follows
// the layer that holds it: millimetres at the boundary (the settings'
// imported centre line, the STEP import and its replies), metres inside the
// physics (the centre line, the finite-element nodes), none for a direction.
// Each record that holds one says which.
using Point3 = std::array<double, 3>;

namespace vec3 {

inline Point3 add(const Point3& a, const Point3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
inline Point3 sub(const Point3& a, const Point3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline Point3 scale(const Point3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
inline double dot(const Point3& a, const Point3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Point3 cross(const Point3& a, const Point3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Euclidean length, scaled by the largest component first so that
// components near the range of a double neither overflow nor underflow.
inline double norm(const Point3& a) {
  const double m = std::max({std::fabs(a[0]), std::fabs(a[1]), std::fabs(a[2])});
  if (!(m > 0.0) || std::isinf(m)) return m;  // zero, NaN or infinite
  // Squares of components in this range can neither overflow nor vanish.
  if (m > 1e-150 && m < 1e150) return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double x = a[0] / m, y = a[1] / m, z = a[2] / m;
  return m * std::sqrt(x * x + y * y + z * z);
}

inline double distance(const Point3& a, const Point3& b) { return norm(sub(a, b)); }

}  // namespace vec3
}  // namespace vibrel
