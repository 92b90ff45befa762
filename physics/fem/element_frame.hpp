#pragma once
// The axes of one element, as a solution keeps them for drawing. t is the
// unit chord from the element's first node to its second; n and b are the
// section axes: an outline point (x, y) in millimetres lies at x·n + y·b
// (t × n = −b).
#include "base/point3.hpp"

namespace vibrel {

struct ElementFrame {
  Point3 t, n, b;
};

}  // namespace vibrel
