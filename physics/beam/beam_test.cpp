/*
 * Checks the beam formulas against independent references: a bisection solver for each
 * characteristic equation, hand-worked closed forms, finite-difference end conditions, Simpson
 * orthogonality integrals, counted nodes and a round trip through the length solver. root and
 * characteristic_root are the exact reference that beta_l's table is measured against.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "physics/beam/beam_frequency.hpp"
#include "physics/beam/beta_l.hpp"
#include "physics/beam/mode_shape.hpp"

namespace vibrel {
namespace {

using std::numbers::pi;
constexpr Fixation kAll[] = {Fixation::ClampedFree, Fixation::ClampedClamped,
                             Fixation::ClampedPinned, Fixation::PinnedPinned, Fixation::FreeFree};

// Root of g in [lo, hi] by bisection.
double root(const std::function<double(double)>& g, double lo, double hi) {
  // 200 halvings shrink the 0.6-wide bracket far below double precision; if the bracket holds no
  // sign change, lo keeps moving and the result drifts to hi.
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    if ((g(lo) < 0) == (g(mid) < 0)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return (lo + hi) / 2;
}

// Root k of each characteristic equation, scaled to stay finite for large b.
double characteristic_root(Fixation f, std::size_t k) {
  const double guess = beta_l(f, k);
  std::function<double(double)> g;
  switch (f) {
    // cos b cosh b = -1 divided by cosh b, so the function stays of order one as cosh b grows.
    case Fixation::ClampedFree: g = [](double b) { return std::cos(b) + 1 / std::cosh(b); }; break;
    case Fixation::ClampedClamped:
    case Fixation::FreeFree: g = [](double b) { return std::cos(b) - 1 / std::cosh(b); }; break;
    case Fixation::ClampedPinned:
      // tan b = tanh b multiplied through by cos b, avoiding the poles of tan.
      g = [](double b) { return std::sin(b) - std::tanh(b) * std::cos(b); };
      break;
    case Fixation::PinnedPinned: g = [](double b) { return std::sin(b); }; break;
  }
  // Neighbouring roots lie about pi apart, so a ±0.3 bracket around the table value holds only the
  // wanted one.
  return root(g, guess - 0.3, guess + 0.3);
}

TEST(BetaL, RootsOfTheCharacteristicEquations) {
  // Published roots to ten digits check the reference solver itself.
  const struct {
    Fixation f;
    std::vector<double> roots;
  } published[] = {
      {Fixation::ClampedFree, {1.875104069, 4.694091133, 7.854757438, 10.99554073}},
      {Fixation::ClampedClamped, {4.730040745, 7.853204624, 10.99560784}},
      {Fixation::FreeFree, {4.730040745, 7.853204624, 10.99560784}},
      {Fixation::ClampedPinned, {3.926602312, 7.068582746, 10.21017612}},
      {Fixation::PinnedPinned, {pi, 2 * pi, 3 * pi}},
  };
  for (const auto& c : published) {
    for (std::size_t k = 0; k < c.roots.size(); ++k) {
      // Ten significant digits.
      EXPECT_NEAR(characteristic_root(c.f, k), c.roots[k], 5e-10 * c.roots[k])
          << fixation_name(c.f) << k;
    }
  }
  // The table matches every root to its printed precision (the first six) or
  // its closed form's accuracy (the rest); frequencies go with b^2.
  for (Fixation f : kAll) {
    for (std::size_t k = 0; k < kBeamModes; ++k) {
      const double exact = characteristic_root(f, k);
      // 5.1e-5 covers five-digit entries such as 7.8532; 1e-7 is the closed forms' accuracy from
      // mode 7 on.
      EXPECT_NEAR(beta_l(f, k), exact, k < 6 ? 5.1e-5 : 1e-7) << fixation_name(f) << k;
    }
  }
  // Exact equality holds because tabulated modes return their literals unchanged.
  EXPECT_EQ(beta_l(Fixation::ClampedFree, 0), 1.8751);
  EXPECT_EQ(beta_l(Fixation::PinnedPinned, 11), 12 * pi);
  // k = 6 is the first untabulated clamped-pinned mode, n = 7: (4·7 + 1) pi / 4 = 29 pi / 4.
  EXPECT_EQ(beta_l(Fixation::ClampedPinned, 6), 29 * pi / 4);
}

TEST(BeamFrequency, RectangularSteelBeam) {
  // 3 x 5 mm steel, 90 mm, bending across the 3 mm side: closed forms with the
  // exact roots, within the table's precision.
  const double e = 2e11, rho = 7850, nu = 0.3, L = 0.09, a = 15e-6, i = 5 * 27 / 12.0 * 1e-12;
  for (Fixation f : kAll) {
    for (std::size_t k = 0; k < 3; ++k) {
      const double b = characteristic_root(f, k);
      const double want = b * b / (2 * pi * L * L) * std::sqrt(e * i / (rho * a));
      const double got = euler_bernoulli_hz(beta_l(f, k), L, e, i, rho, a);
      // Table roots carry about five digits and the frequency goes with b^2, hence the 3e-5
      // relative tolerance.
      EXPECT_NEAR(got / want, 1, 3e-5) << fixation_name(f) << k;
    }
  }
  // The correction lowers the frequency by (b/L)^2 r^2 (E/(kappa G) + 1) / 2 to
  // first order, r^2 = I/A.
  const double b = 10.99554;
  const double ft = timoshenko_hz(1000, b, L, i, a, e, nu);
  const double g = e / (2 * (1 + nu));
  const double eps = (b / L) * (b / L) * (i / a) * (e / (0.85 * g) + 1);
  EXPECT_NEAR(ft, 1000 / std::sqrt(1 + eps), 1e-9);
  EXPECT_LT(ft, 1000);
  // The next term of 1/sqrt(1 + eps) is 3 eps^2 / 8, inside the 1000 eps^2 allowed.
  EXPECT_NEAR(ft, 1000 * (1 - eps / 2), 1000 * eps * eps);
}

TEST(BeamFrequency, ShearModulusAndBarCelerityByHand) {
  // G = E / (2 (1 + nu)); longitudinal waves in a thin bar travel at sqrt(E / rho).
  const struct {
    double e, nu, rho, g, c;
  } cases[] = {{2e11, 0.3, 7850, 76.9230769e9, 5047.5447},    // steel
               {6.9e10, 0.33, 2700, 25.9398496e9, 5055.2503},  // aluminium
               {1e11, 0.34, 8500, 37.3134328e9, 3429.9717},    // brass
               {1e9, 0.5, 1000, 1e9 / 3, 1000}};
  for (const auto& c : cases) {
    EXPECT_NEAR(shear_modulus(c.e, c.nu), c.g, c.g * 1e-8) << c.e;
    EXPECT_NEAR(bar_celerity(c.e, c.rho), c.c, 1e-4) << c.e;
  }
}

TEST(BeamFrequency, Torsion) {
  const double L = 0.1, g = 8e10, rho = 7850, j = 2e-12, ip = 3e-12;
  // Here sqrt(0.16 / 2.355e-8) ≈ 2606 m/s, so clamped-free mode 1 is about 2606 / 0.4 ≈ 6516 Hz.
  const double c = std::sqrt(g * j / (rho * ip));  // torsional wave speed
  for (std::size_t i = 1; i <= 3; ++i) {
    const double n = static_cast<double>(i);
    EXPECT_NEAR(torsion_hz(Fixation::ClampedFree, i, L, g, j, rho, ip), (2 * n - 1) * c / (4 * L), 1e-9);
    EXPECT_NEAR(torsion_hz(Fixation::PinnedPinned, i, L, g, j, rho, ip), n * c / (2 * L), 1e-9);
  }
}

TEST(ModeShape, PinnedPinnedIsASine) {
  for (std::size_t k = 0; k < 5; ++k) {
    for (double xi : {0.1, 0.37, 0.8}) {
      // beta*L is (k+1) pi, so the unnormalised shape is exactly sin((k+1) pi xi).
      EXPECT_NEAR(mode_shape(Fixation::PinnedPinned, k, xi),
                  std::sin(static_cast<double>(k + 1) * pi * xi), 1e-12);
    }
  }
}

// End conditions: value (clamped, pinned), slope (clamped), curvature (pinned,
// free) and its derivative (free) vanish, by finite differences.
TEST(ModeShape, MeetsItsEndConditions) {
  for (Fixation f : kAll) {
    const FixationEnds ends = fixation_ends(f);
    for (std::size_t k = 0; k < 6; ++k) {
      auto phi = [&](double xi) { return mode_shape(f, k, xi); };
      const double b = beta_l(f, k);
      double scale = 0;  // largest magnitude, for relative tolerances
      // Derivatives are divided by b^n and this peak so one tolerance fits every mode, whatever
      // its amplitude.
      for (int s = 0; s <= 200; ++s) scale = std::max(scale, std::abs(phi(s / 200.0)));
      const double h = 1e-3;
      // At the tip dir = -1 makes the stencils step inward; odd derivatives are multiplied by dir
      // to keep their sign.
      for (auto [xi, kind, dir] : {std::tuple{0.0, ends.heel, 1.0}, std::tuple{1.0, ends.tip, -1.0}}) {
        const double d1 = dir * (-3 * phi(xi) + 4 * phi(xi + dir * h) - phi(xi + 2 * dir * h)) / (2 * h);
        const double d2 = (2 * phi(xi) - 5 * phi(xi + dir * h) + 4 * phi(xi + 2 * dir * h) -
                           phi(xi + 3 * dir * h)) / (h * h);
        // One-sided third derivative; its error is largest of the three, hence the loosest
        // tolerance for shear.
        const double d3 = dir * (-2.5 * phi(xi) + 9 * phi(xi + dir * h) - 12 * phi(xi + 2 * dir * h) +
                                 7 * phi(xi + 3 * dir * h) - 1.5 * phi(xi + 4 * dir * h)) /
                          (h * h * h);
        const std::string where = std::string(fixation_name(f)) + " mode " + std::to_string(k);
        auto vanishes = [&](bool applies, double v, double tol, const char* what) {
          if (applies) {
            EXPECT_NEAR(v, 0, tol) << where << " " << what << " at xi = " << xi;
          }
        };
        vanishes(kind != EndKind::Free, phi(xi) / scale, 1e-6, "value");
        vanishes(kind == EndKind::Clamped, d1 / (b * scale), 5e-4, "slope");
        vanishes(kind != EndKind::Clamped, d2 / (b * b * scale), 1e-3, "curvature");
        vanishes(kind == EndKind::Free, d3 / (b * b * b * scale), 2e-2, "shear");
      }
    }
  }
}

// Modes of one beam are orthogonal: the integral of phi_i phi_j over [0, 1] is 0.
TEST(ModeShape, ModesAreOrthogonal) {
  const int n = 2000;  // Simpson's rule
  auto integral = [&](const std::vector<double>& u, const std::vector<double>& v) {
    double sum = 0;
    for (int s = 0; s <= n; ++s) {
      // Simpson weights 1, 4, 2, …, 4, 1 need n even; with step 1/n, h/3 times the sum is sum /
      // (3n).
      const double w = (s == 0 || s == n) ? 1 : (s % 2 ? 4 : 2);
      sum += w * u[static_cast<std::size_t>(s)] * v[static_cast<std::size_t>(s)];
    }
    return sum / (3.0 * n);
  };
  for (Fixation f : kAll) {
    std::vector<std::vector<double>> shapes(5, std::vector<double>(n + 1));
    for (std::size_t k = 0; k < shapes.size(); ++k) {
      for (int s = 0; s <= n; ++s) shapes[k][static_cast<std::size_t>(s)] = mode_shape(f, k, s / double{n});
    }
    for (std::size_t a = 0; a < shapes.size(); ++a) {
      for (std::size_t b = a + 1; b < shapes.size(); ++b) {
        // Dividing by both norms makes the check independent of the unnormalised amplitudes.
        const double cosine = integral(shapes[a], shapes[b]) /
                              std::sqrt(integral(shapes[a], shapes[a]) * integral(shapes[b], shapes[b]));
        EXPECT_NEAR(cosine, 0, 1e-5) << fixation_name(f) << a << b;
      }
    }
  }
}

TEST(ModeShape, NormalisationAndNodes) {
  // The clamped-free peak is the sample at xi = 1, so the value there is that sample divided by
  // itself, exactly 1.
  EXPECT_DOUBLE_EQ(mode_shape_at(Fixation::ClampedFree, 0, 1).value, 1);
  EXPECT_NEAR(mode_shape_at(Fixation::ClampedFree, 0, 0).slope, 0, 1e-3);
  EXPECT_DOUBLE_EQ(mode_shape_at(Fixation::ClampedClamped, 0, 0.5).value, 1);
  EXPECT_NEAR(mode_shape_at(Fixation::ClampedClamped, 0, 0).value, 0, 1e-9);
  EXPECT_NEAR(mode_shape_at(Fixation::ClampedClamped, 0, 1).value, 0, 1e-9);
  // sin(pi xi) has slope pi at the heel; the central difference reaches xi = -1e-4, where the sine
  // continues smoothly.
  EXPECT_NEAR(mode_shape_at(Fixation::PinnedPinned, 0, 0).slope, pi, 1e-6);
  for (Fixation f : kAll) {
    for (std::size_t k = 0; k < kBeamModes; ++k) {
      // The nodes counted as sign changes of the shape sampled strictly
      // inside the beam.
      std::vector<double> inside(1201);
      // Positions 0.004 to 0.996 stay off the supports, where a zero shape value could show as a
      // spurious sign change.
      for (std::size_t j = 0; j < inside.size(); ++j) inside[j] = 0.004 + 0.992 * static_cast<double>(j) / 1200;
      const std::vector<ShapeSample> shape = mode_shape_samples(f, k, inside);
      std::uint64_t sign_changes = 0;
      for (std::size_t j = 1; j < shape.size(); ++j) sign_changes += shape[j - 1].value * shape[j].value < 0;
      EXPECT_EQ(mode_node_count(f, k), sign_changes) << fixation_name(f) << k;
      double largest = -2;
      // This is the normalisation's own 201-point grid, so the peak sample gives exactly 1.
      for (int s = 0; s <= 200; ++s) largest = std::max(largest, mode_shape_at(f, k, s / 200.0).value);
      EXPECT_DOUBLE_EQ(largest, 1) << fixation_name(f) << k;
      // Many positions at once give the samples one at a time.
      const double xi[] = {0, 0.0125, 0.5, 0.9875, 1};
      const std::vector<ShapeSample> samples = mode_shape_samples(f, k, xi);
      ASSERT_EQ(samples.size(), std::size(xi));
      for (std::size_t s = 0; s < samples.size(); ++s) {
        const ShapeSample one = mode_shape_at(f, k, xi[s]);
        // Both paths find the same peak and do the same arithmetic, so exact equality holds.
        EXPECT_EQ(samples[s].value, one.value) << fixation_name(f) << k << " " << xi[s];
        EXPECT_EQ(samples[s].slope, one.slope) << fixation_name(f) << k << " " << xi[s];
      }
    }
  }
}

TEST(LengthForFrequency, InvertsTheCorrectedFrequency) {
  const double e = 2e11, rho = 7850, nu = 0.3, a = 0.770589e-6, i = 0.0419751e-12;
  for (Fixation f : kAll) {
    for (std::size_t k : {0u, 3u}) {
      const double L = 0.09;
      const double b = beta_l(f, k);
      const double target = timoshenko_hz(euler_bernoulli_hz(b, L, e, i, rho, a), b, L, i, a, e, nu);
      // 80 halvings of the 5 m bracket leave about 4e-24 m, far inside 1e-12.
      EXPECT_NEAR(length_for_frequency(target, k, i, a, e, rho, nu, f), L, 1e-12);
    }
  }
  // Out of reach: the ends of the bracket.
  EXPECT_NEAR(length_for_frequency(1e12, 0, i, a, e, rho, nu, Fixation::ClampedFree), 1e-4, 1e-12);
  // At 1e-6 Hz every trial frequency exceeds the target, so lo rises toward 5 m; at 1e12 Hz none
  // does, so hi falls to 1e-4 m.
  EXPECT_NEAR(length_for_frequency(1e-6, 0, i, a, e, rho, nu, Fixation::ClampedFree), 5, 1e-12);
}

}  // namespace
}  // namespace vibrel
