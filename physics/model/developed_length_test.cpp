#include "physics/model/developed_length.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "physics/model/build_model.hpp"

namespace vibrel {
namespace {

TEST(DevelopedLength, ArcLengthOfEachFormOrTheSetLength) {
  Params straight;
  Params arc;
  arc.form = Form::Arc;  // 15 mm, 300°: r θ
  Params helix;
  helix.form = Form::Helix;  // 2 turns of radius 15 mm rising 1 mm each: 2 √((2π 15)² + 1²)
  Params broken = arc;
  broken.arc_radius_mm = -1;  // no valid centre line
  broken.length_mm = 42;
  const struct {
    const Params& p;
    double length_mm, tolerance;
  } cases[] = {
      {straight, 90, 1e-9},
      {arc, 15 * 300 * std::numbers::pi / 180, 1e-3},
      {helix, 2 * std::hypot(2 * std::numbers::pi * 15, 1), 1e-3},
      {broken, 42, 0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(developed_length_mm(c.p, build_model(c.p)), c.length_mm, c.length_mm * c.tolerance)
        << form_name(c.p.form);
  }
}

}  // namespace
}  // namespace vibrel
