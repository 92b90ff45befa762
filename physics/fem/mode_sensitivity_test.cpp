#include "physics/fem/mode_sensitivity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "physics/fem/dense_reference_test_support.hpp"
#include "physics/section/outline.hpp"
#include "physics/section/polygon_props.hpp"

namespace vibrel {
namespace {

// A quarter circle of 15 mm radius in the xy plane, clamped at the heel, with
// a 0.5 × 0.8 mm steel rectangle: in-plane and out-of-plane modes well apart.
FeModel quarter_arc(std::size_t elements) {
  FeModel m;
  for (std::size_t i = 0; i <= elements; ++i) {
    const double a = (std::numbers::pi / 2) * static_cast<double>(i) / static_cast<double>(elements);
    m.nodes.points.push_back({0.015 * std::cos(a), 0.015 * std::sin(a), 0});
  }
  m.section = polygon_props(rectangle_outline(0.5, 0.8));
  m.material = kMaterials[0].fields;
  return m;
}

ElementSection section_of(const SectionProps& p) {
  return {p.area, p.i1, p.i2, p.theta1, p.j, p.ip};
}

TEST(ModeSensitivity, NoChangeGivesExactlyZero) {
  const FeModel base = quarter_arc(24);
  const auto solution = solve_modes(base, 6);
  ASSERT_TRUE(solution);
  EXPECT_EQ(mode_sensitivity(base, *solution, 0, {}), 0.0);
  const std::vector<ChangedElement> same{{3, section_of(base.section)},
                                         {17, section_of(base.section)}};
  for (std::size_t k = 0; k < solution->modes.size(); ++k) {
    EXPECT_EQ(mode_sensitivity(base, *solution, k, same), 0.0) << k;
  }
}

// Against the eigenvalues of the changed wire solved densely: a small change ε
// must move λ as the first-order estimate says, to within O(ε²·λ). The bound
// is set on the scale ε·λ of a first-order change, since stiffness and mass
// terms may nearly cancel.
TEST(ModeSensitivity, MatchesTheDenseSolveOfTheChangedWire) {
  const FeModel base = quarter_arc(24);
  const auto solution = solve_modes(base, 6);
  ASSERT_TRUE(solution);
  const std::vector<double> before = testing::dense_eigenvalues(base);
  const ElementSection uncut = section_of(base.section);
  const double eps = 1e-4;
  ElementSection thinner = uncut;  // a layer taken off evenly: A ∝ s, I ∝ s²
  thinner.area *= 1 - eps;
  for (double* v : {&thinner.i1, &thinner.i2, &thinner.j, &thinner.ip}) *v *= (1 - eps) * (1 - eps);
  ElementSection stiffer = uncut;  // second moments only: no change of mass
  stiffer.i1 *= 1 + eps;
  stiffer.i2 *= 1 + eps;

  const struct {
    const char* what;
    std::vector<std::size_t> elements;
    ElementSection section;
  } cases[] = {
      {"thinner at the heel", {0, 1}, thinner},
      {"thinner mid-span", {10, 11, 12, 13}, thinner},
      {"stiffer near the tip", {20, 21, 22}, stiffer},
  };
  for (const auto& c : cases) {
    std::vector<ChangedElement> changes;
    FeModel changed = base;
    changed.element_sections.assign(24, uncut);
    for (std::size_t e : c.elements) {
      changes.push_back({e, c.section});
      changed.element_sections[e] = c.section;
    }
    const std::vector<double> after = testing::dense_eigenvalues(changed);
    for (std::size_t k = 0; k < 6; ++k) {
      const double exact = after[k] - before[k];
      const double estimate = mode_sensitivity(base, *solution, k, changes);
      EXPECT_NEAR(estimate, exact, 1e-3 * eps * before[k])
          << c.what << ", mode " << k;
    }
  }
}

TEST(ModeSensitivity, LocalDofsTurnAndUnscaleTheShape) {
  // Node 1 of a two-node ring wraps to node 0; the rotation swaps x and y.
  const std::vector<std::array<double, 6>> shape{{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
  Eigen::Matrix3d r;
  r << 0, 1, 0, 1, 0, 0, 0, 0, 1;
  const Vector12 v = element_local_dofs(shape, 1, r, 2.0, 2);
  const double want[12] = {4, 3.5, 4.5, 5.5, 5, 6, 1, 0.5, 1.5, 2.5, 2, 3};
  for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(v(i), want[i]) << i;
}

}  // namespace
}  // namespace vibrel
