#include "physics/model/sound/loss_factor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "physics/section/outline.hpp"

namespace vibrel {
namespace {

using std::numbers::pi;
const Fields kSteel = kMaterials[0].fields;

// Independent evaluation of the worked example's pieces (square 1 mm, 1000 Hz).
TEST(LossFactor, WorkedExampleSquare) {
  const Outline square = rectangle_outline(1, 1);
  const double i = 1e-12 / 12;
  const double chi = 50 / (7850 * 490.0);
  EXPECT_NEAR(chi / 1.29988e-5, 1, 5e-6);
  const double delta = 2e11 * 1.2e-5 * 1.2e-5 * 293 / (7850 * 490.0);
  EXPECT_NEAR(delta / 2.193787e-3, 1, 5e-7);
  const double xi = 0.001 * std::sqrt(2 * pi * 1000 / (2 * chi));
  EXPECT_NEAR(xi, 15.5461, 5e-5);
  // Zener-type factor of a plate: 6/xi^2 - 6/xi^3 (sinh xi + sin xi)/(cosh xi + cos xi).
  const double f = 6 / (xi * xi) - 6 / std::pow(xi, 3) * (std::sinh(xi) + std::sin(xi)) /
                                        (std::cosh(xi) + std::cos(xi));
  EXPECT_NEAR(delta * f / 5.09595e-5, 1, 1e-5);

  const double no_air_no_mat = loss_factor(0, {}, 1, {2e11, 7850, 0.3, 1.2e-5, 490, 50, 0}, 1000, 0, i, 0);
  EXPECT_NEAR(no_air_no_mat / 5.09595e-5, 1, 1e-5);

  const double eta = loss_factor(0, square, 1, kSteel, 1000, 0, i, 0);
  EXPECT_NEAR(eta / 1.86591e-4, 1, 5e-6);
  EXPECT_NEAR(eta - 5.09595e-5 - 1e-4, 3.56320e-5, 1e-9);  // the air term
  EXPECT_NEAR(decay_time(1000, eta) / 1.70592, 1, 5e-6);
}

// Rectangle 3 x 5 mm, steel, moving along x (thickness 3 mm) and along y (5 mm).
TEST(LossFactor, RectangleTable) {
  const Outline rect = rectangle_outline(3, 5);
  const struct {
    double phi, i, f, eta, tau;
  } cases[] = {
      {0, 11.25e-12, 100, 1.930743e-4, 16.48639},
      {0, 11.25e-12, 1000, 1.171836e-4, 2.71634},
      {0, 11.25e-12, 5000, 1.061972e-4, 0.59947},
      {pi / 2, 31.25e-12, 100, 1.435147e-4, 0},
      {pi / 2, 31.25e-12, 1000, 1.089700e-4, 0},
      {pi / 2, 31.25e-12, 5000, 1.034450e-4, 0},
  };
  for (const auto& c : cases) {
    const double eta = loss_factor(0, rect, 15, kSteel, c.f, c.phi, c.i, 0);
    EXPECT_NEAR(eta / c.eta, 1, 1e-6) << c.phi << " " << c.f;
    if (c.tau > 0) {
      EXPECT_NEAR(decay_time(c.f, eta), c.tau, 5e-6) << c.f;  // printed to 5 decimals
    }
    // Moving the outline changes nothing.
    Outline moved = rect;
    for (Point2& p : moved) p = {p[0] - 40, p[1] + 7};
    EXPECT_NEAR(loss_factor(0, moved, 15, kSteel, c.f, c.phi, c.i, 0) / eta, 1, 1e-14);
  }
}

TEST(LossFactor, OverridesAndHeel) {
  const Outline rect = rectangle_outline(3, 5);
  const double base = loss_factor(0, rect, 15, kSteel, 1000, 0, 11.25e-12, 0);
  EXPECT_EQ(loss_factor(-1, rect, 15, kSteel, 1000, 0, 11.25e-12, 0), base);
  EXPECT_EQ(loss_factor(std::nan(""), rect, 15, kSteel, 1000, 0, 11.25e-12, 0), base);
  Fields brass = kMaterials[2].fields;
  const double with_override = loss_factor(0.001, rect, 15, kSteel, 1000, 0, 11.25e-12, 0);
  EXPECT_NEAR(with_override - base, 0.001 - 1e-4, 1e-15);
  brass.eta = 0.5;
  EXPECT_NEAR(loss_factor(0.001, rect, 15, brass, 1000, 0, 11.25e-12, 0) -
                  loss_factor(0, rect, 15, brass, 1000, 0, 11.25e-12, 0),
              0.001 - 0.5, 1e-12);
  EXPECT_NEAR(loss_factor(0, rect, 15, kSteel, 1000, 0, 11.25e-12, 0.002) - base, 0.002, 1e-15);
}

TEST(LossFactor, ThermoelasticLimits) {
  const Fields no_mat{2e11, 7850, 0.3, 1.2e-5, 490, 50, 0};
  const double delta = 2e11 * 1.2e-5 * 1.2e-5 * 293 / (7850 * 490.0);
  // Zero second moment: no thermoelastic loss, no division by zero.
  EXPECT_EQ(loss_factor(0, {}, 1, no_mat, 1000, 0, 0, 0), 0);
  // xi = h sqrt(pi f / chi): pick f for a given xi with h = 1 mm.
  const double chi = 50 / (7850 * 490.0);
  auto at_xi = [&](double xi) {
    const double f = xi * xi * chi / (pi * 1e-6);
    return loss_factor(0, {}, 1, no_mat, f, 0, 1e-12 / 12, 0) / delta;
  };
  EXPECT_NEAR(at_xi(0.000999), 0.000999 * 0.000999 / 5, 1e-16);
  // Where the closed form is well conditioned it follows the series xi^2/5 + O(xi^6).
  EXPECT_NEAR(at_xi(0.1) / (0.1 * 0.1 / 5), 1, 1e-3);
  for (double xi : {1000.0, 1e6}) {
    EXPECT_NEAR(at_xi(xi) / (6 / (xi * xi) - 6 / (xi * xi * xi)), 1, 1e-9) << xi;
  }
}

TEST(LossFactor, NoWidthGivesNoAirTerm) {
  const Fields no_mat{2e11, 7850, 0.3, 1.2e-5, 490, 50, 0};
  const Outline on_line{{0, 0}, {1, 0}, {2, 0}};
  EXPECT_EQ(loss_factor(0, on_line, 1, no_mat, 1000, 0, 0, 0), 0);
  EXPECT_EQ(loss_factor(0, {}, 1, no_mat, 1000, 0, 0, 0), 0);
}

}  // namespace
}  // namespace vibrel
