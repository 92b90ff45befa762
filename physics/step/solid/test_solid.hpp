#pragma once
// Test and benchmark helper: the STEP text of a generated solid, a comb of
// rectangular bars turned about the z axis, each over its own angles, as a
// CAD system writes them: every edge's curve wrapped in a SURFACE_CURVE,
// every face bounded by one loop of four oriented edges.
#include <cmath>
#include <cstddef>
#include <iterator>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "base/angle.hpp"

namespace vibrel::step_test {

// `bars` bars side by side round the axis, bar k over 0.6 of its share of
// the turn, its section r 48…52 + k mod 3, z −2…2 (about 3.5 kB a bar).
inline std::string comb_solid(std::size_t bars) {
  std::string text =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('generated'),'2;1');\nFILE_NAME('comb.step','',(''),(''),'','','');\n"
      "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n"
      "#1=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
      "#2=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
      "#3=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#1,#2))REPRESENTATION_CONTEXT('',''));\n"
      "#4=DIRECTION('',(0.,0.,1.));\n#5=DIRECTION('',(1.,0.,0.));\n";
  auto out = std::back_inserter(text);
  std::size_t next = 10;
  std::string faces;
  for (std::size_t k = 0; k < bars; ++k) {
    const double a0 = -std::numbers::pi + kTwoPi * (static_cast<double>(k) + 0.2) / static_cast<double>(bars);
    const double a1 = a0 + 0.6 * kTwoPi / static_cast<double>(bars);
    const double r[2] = {48.0 + static_cast<double>(k % 3), 52.0 + static_cast<double>(k % 3)};
    const double z[2] = {-2.0, 2.0};
    const std::size_t base = next;
    // Vertices v(side, corner): corner c = (r index, z index) in the order
    // (0,0), (1,0), (1,1), (0,1); side 0 at a0, 1 at a1.
    const int corner_r[4] = {0, 1, 1, 0}, corner_z[4] = {0, 0, 1, 1};
    auto vertex = [&](int side, int c) { return base + 2 * static_cast<std::size_t>(side * 4 + c); };
    for (int side = 0; side < 2; ++side) {
      const double a = side ? a1 : a0;
      for (int c = 0; c < 4; ++c) {
        const std::size_t v = vertex(side, c);
        fmt::format_to(out, "#{}=VERTEX_POINT('',#{});\n#{}=CARTESIAN_POINT('',({:.17g},{:.17g},{}));\n", v, v + 1,
                       v + 1, r[corner_r[c]] * std::cos(a), r[corner_r[c]] * std::sin(a), z[corner_z[c]]);
      }
    }
    next = base + 16;
    // Placements of the circles at z0 and z1.
    const std::size_t placement = next;
    for (int i = 0; i < 2; ++i) {
      fmt::format_to(out, "#{}=AXIS2_PLACEMENT_3D('',#{},#4,#5);\n#{}=CARTESIAN_POINT('',(0.,0.,{}));\n",
                     placement + 2 * i, placement + 2 * i + 1, placement + 2 * i + 1, z[i]);
    }
    next += 4;
    // Arc edges: corner c from a0 to a1.
    std::size_t arc[4];
    for (int c = 0; c < 4; ++c) {
      arc[c] = next;
      fmt::format_to(out,
                     "#{}=EDGE_CURVE('',#{},#{},#{},.T.);\n#{}=SURFACE_CURVE('',#{},(),.PCURVE_S1.);\n"
                     "#{}=CIRCLE('',#{},{});\n",
                     next, vertex(0, c), vertex(1, c), next + 1, next + 1, next + 2, next + 2,
                     placement + 2 * corner_z[c], r[corner_r[c]]);
      next += 3;
    }
    // Straight edges of the two end faces: from corner c to c + 1.
    std::size_t line[2][4];
    for (int side = 0; side < 2; ++side) {
      for (int c = 0; c < 4; ++c) {
        line[side][c] = next;
        fmt::format_to(out,
                       "#{}=EDGE_CURVE('',#{},#{},#{},.T.);\n#{}=LINE('',#{},#{});\n#{}=VECTOR('',#{},1.);\n"
                       "#{}=DIRECTION('',(1.,0.,0.));\n",
                       next, vertex(side, c), vertex(side, (c + 1) % 4), next + 1, next + 1, vertex(side, c) + 1,
                       next + 2, next + 2, next + 3, next + 3);
        next += 4;
      }
    }
    // Faces: bottom, outer, top, inner between arcs c and c + 1; two ends.
    auto face = [&](const std::string& surface, std::size_t e0, std::size_t e1, std::size_t e2, std::size_t e3) {
      fmt::format_to(out,
                     "#{}=ADVANCED_FACE('',(#{}),#{},.T.);\n#{}=FACE_OUTER_BOUND('',#{},.T.);\n"
                     "#{}=EDGE_LOOP('',(#{},#{},#{},#{}));\n",
                     next, next + 1, next + 7, next + 1, next + 2, next + 2, next + 3, next + 4, next + 5, next + 6);
      const std::size_t edges[4] = {e0, e1, e2, e3};
      for (std::size_t i = 0; i < 4; ++i) fmt::format_to(out, "#{}=ORIENTED_EDGE('',*,*,#{},.T.);\n", next + 3 + i, edges[i]);
      fmt::format_to(out, "#{}={};\n", next + 7, surface);
      faces += fmt::format("{}#{}", faces.empty() ? "" : ",", next);
      next += 8;
    };
    for (int c = 0; c < 4; ++c) {
      const int d = (c + 1) % 4;
      std::string surface;
      if (c % 2 == 0) {  // a plane across the axis at the arcs' height
        surface = fmt::format("PLANE('',#{})", placement + 2 * corner_z[c]);
      } else {
        surface = fmt::format("CYLINDRICAL_SURFACE('',#{},{})", placement, r[corner_r[c]]);
      }
      face(surface, arc[c], line[1][c], arc[d], line[0][c]);
    }
    // The end faces lie in radial planes, which are not faces of revolution.
    for (int side = 0; side < 2; ++side) {
      const double a = side ? a1 : a0;
      const std::size_t p = next;
      fmt::format_to(out,
                     "#{}=AXIS2_PLACEMENT_3D('',#{},#{},#5);\n#{}=DIRECTION('',({:.17g},{:.17g},0.));\n", p,
                     vertex(side, 0) + 1, p + 1, p + 1, -std::sin(a), std::cos(a));
      next += 2;
      face(fmt::format("PLANE('',#{})", p), line[side][0], line[side][1], line[side][2], line[side][3]);
    }
  }
  fmt::format_to(out,
                 "#{0}=CLOSED_SHELL('',({1}));\n#{2}=MANIFOLD_SOLID_BREP('',#{0});\n"
                 "#{3}=ADVANCED_BREP_SHAPE_REPRESENTATION('',(#{2}),#3);\nENDSEC;\nEND-ISO-10303-21;\n",
                 next, faces, next + 1, next + 2);
  return text;
}

}  // namespace vibrel::step_test
