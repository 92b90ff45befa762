#pragma once
// The input of the finite-element solver: a chain of two-node 3-D beam
// elements along the centre line, each node carrying six degrees of freedom
// (ux, uy, uz in metres, then rx, ry, rz in radians).
#include "physics/model/params.hpp"
#include "physics/section/polygon_props.hpp"

#include <vector>

namespace vibrel {

struct FeNodes {
  std::vector<Point3> points;  // metres
  // A ring: one more element joins the last node to the first. The program's
  // own node lists are open.
  bool closed = false;

  std::size_t element_count() const {
    return closed ? points.size() : (points.empty() ? 0 : points.size() - 1);
  }
};

// The section of one element of a milled wire, in the millimetre units of
// `SectionProps`, whose fields of the same names these stand for.
struct ElementSection {
  double area;    // mm^2
  double i1;      // smaller principal second moment, mm^4
  double i2;      // larger principal second moment, mm^4
  double theta1;  // direction of axis 1 in outline coordinates, rad
  double j;       // torsion constant, mm^4
  double ip;      // polar moment, mm^4
  bool operator==(const ElementSection&) const = default;
};

struct FeModel {
  FeNodes nodes;
  SectionProps section;  // the uncut section, mm units
  Fields material;       // e (Pa), rho (kg/m^3) and nu are read
  // Empty, or one entry per element in element order that replaces `section`
  // for that element.
  std::vector<ElementSection> element_sections;
  double section_angle = 0;  // rotation of the section about the wire axis, rad
  Fixation fixation = Fixation::ClampedFree;
};

}  // namespace vibrel
