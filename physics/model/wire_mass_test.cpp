#include "physics/model/wire_mass.hpp"

#include <gtest/gtest.h>

namespace vibrel {
namespace {

TEST(WireMass, ByHand) {
  // 1 mm² of steel over 100 mm is 1e-7 m³ of 7850 kg/m³: 0.785 g.
  const struct {
    double area_mm2, rho, length_mm, grams;
  } cases[] = {{1, 7850, 100, 0.785}, {0.5, 2700, 60, 0.081}, {0.770589, 15500, 90, 1.0749717}, {0, 7850, 90, 0}};
  for (const auto& c : cases) EXPECT_NEAR(wire_mass_g(c.area_mm2, c.rho, c.length_mm), c.grams, 1e-7) << c.rho;
}

}  // namespace
}  // namespace vibrel
