#include "physics/fem/element_matrices.hpp"

namespace vibrel {
namespace {

// Bending in one plane on the element positions (w1, θ1, w2, θ2): stiffness,
// consistent translational mass and rotary inertia. s is +1 for displacement
// along P with rotation about Q, −1 for displacement along Q with rotation
// about P, whose positive rotation lowers the displacement (t × P = Q).
void add_bending(ElementMatrices& out, const int (&at)[4], double s, double ei, double rho_a,
                 double rho_i, double l) {
  const double l2 = l * l;
  const double k[4][4] = {{12, 6 * l * s, -12, 6 * l * s},
                          {6 * l * s, 4 * l2, -6 * l * s, 2 * l2},
                          {-12, -6 * l * s, 12, -6 * l * s},
                          {6 * l * s, 2 * l2, -6 * l * s, 4 * l2}};
  const double m[4][4] = {{156, 22 * l * s, 54, -13 * l * s},
                          {22 * l * s, 4 * l2, 13 * l * s, -3 * l2},
                          {54, 13 * l * s, 156, -22 * l * s},
                          {-13 * l * s, -3 * l2, -22 * l * s, 4 * l2}};
  const double r[4][4] = {{36, 3 * l * s, -36, 3 * l * s},
                          {3 * l * s, 4 * l2, -3 * l * s, -l2},
                          {-36, -3 * l * s, 36, -3 * l * s},
                          {3 * l * s, -l2, -3 * l * s, 4 * l2}};
  const double fk = ei / (l2 * l), fm = rho_a * l / 420.0, fr = rho_i / (30.0 * l);
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      out.k(at[a], at[b]) = fk * k[a][b];
      out.m(at[a], at[b]) = fm * m[a][b] + fr * r[a][b];
    }
}

// Two equal and opposite end values: the rod element of axial motion or twist.
void add_rod(ElementMatrices& out, int i, int j, double stiffness, double mass) {
  out.k(i, i) = out.k(j, j) = stiffness;
  out.k(i, j) = out.k(j, i) = -stiffness;
  out.m(i, i) = out.m(j, j) = mass / 3.0;
  out.m(i, j) = out.m(j, i) = mass / 6.0;
}

}  // namespace

ElementMatrices element_matrices(const FeModel& model, std::size_t e, double length) {
  ElementSection s{model.section.area, model.section.i1, model.section.i2,
                   model.section.theta1, model.section.j, model.section.ip};
  if (!model.element_sections.empty()) s = model.element_sections[e];
  const double a = s.area * 1e-6, ip_p = s.i2 * 1e-12, ip_q = s.i1 * 1e-12;
  const double j = s.j * 1e-12, ip = s.ip * 1e-12;
  const double young = model.material.e, rho = model.material.rho;
  const double g = young / ((model.material.nu + 1.0) * 2.0);
  const double l = length;

  ElementMatrices out{Matrix12::Zero(), Matrix12::Zero()};
  add_rod(out, 0, 6, young * a / l, rho * a * l);
  add_rod(out, 3, 9, g * j / l, rho * ip * l);
  add_bending(out, {1, 5, 7, 11}, +1.0, young * ip_p, rho * a, rho * ip_p, l);
  add_bending(out, {2, 4, 8, 10}, -1.0, young * ip_q, rho * a, rho * ip_q, l);
  return out;
}

}  // namespace vibrel
