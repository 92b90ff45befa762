/*
 * Tests solve_fe and fe_cache_key. It checks reference frequencies for the default straight and
 * arc wires, and that solves succeed for every fixation across coarse meshes. It checks that the
 * cut is ignored on a straight wire and lowers the first arc mode. It checks that mesh and
 * material refusals give the expected reasons, and that the cache key changes exactly with the
 * inputs of the solve.
 */
#include "physics/model/solve_fe.hpp"

#include "physics/model/annotate_fe_modes.hpp"
#include "physics/model/build_model.hpp"
#include "physics/model/record_cases_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vibrel {
namespace {

// Expects a successful solve and returns at most `count` frequencies, in the solution's order. On
// failure the vector is empty, so a size check by the caller fails too.
std::vector<double> first_freqs(const Params& p, std::size_t count) {
  const auto s = solve_fe(p, build_model(p));
  EXPECT_TRUE(s.ok());
  std::vector<double> out;
  if (s)
    for (std::size_t j = 0; j < count && j < s->modes.size(); ++j) out.push_back(s->modes[j].freq);
  return out;
}

TEST(SolveFe, DefaultStraightAndArc) {
  struct Case {
    Form form;
    double want[4];
  };
  const Case cases[] = {{Form::Straight, {81.38486, 96.29517, 509.9826, 603.3927}},
                        {Form::Arc, {170.3872, 186.5932, 365.7201, 380.5383}}};
  for (const auto& c : cases) {
    Params p;
    p.form = c.form;
    const auto f = first_freqs(p, 4);
    ASSERT_EQ(f.size(), 4u);
    // The references carry seven digits; a dense solve of the same model
    // agrees with the iteration to 1e-8.
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(f[j], c.want[j], 2e-7 * c.want[j]) << j;
  }
}

TEST(SolveFe, DefaultRecordConvergesAtEveryCoarseMesh) {
  // Values 0–4 cast to Fixation cover the five fixations listed in params_test.cpp.
  for (std::uint64_t fix = 0; fix < 5; ++fix)
    for (std::uint64_t ne : {4, 8, 12, 16, 18, 20, 22, 24, 32, 48}) {
      Params p;
      p.form = Form::Arc;
      p.fixation = static_cast<Fixation>(fix);
      p.fe_elements = ne;
      EXPECT_TRUE(solve_fe(p, build_model(p)).ok()) << fix << " " << ne;
    }
}

TEST(SolveFe, StraightWireIgnoresTheCut) {
  Params p;
  p.fe_elements = 24;
  const auto uncut = solve_fe(p, build_model(p));
  p.cut_depth_mm = 0.2;
  p.cut_pos_mm = 30;
  const auto cut = solve_fe(p, build_model(p));
  ASSERT_TRUE(uncut && cut);
  // Exact equality holds, not just near equality: the cut enters only for a curved form, so both
  // solves see the same model.
  EXPECT_EQ(uncut->modes.front().freq, cut->modes.front().freq);
}

TEST(SolveFe, CutLowersTheArcModes) {
  Params p;
  p.form = Form::Arc;
  p.fe_elements = 48;
  const auto uncut = solve_fe(p, build_model(p));
  p.cut_depth_mm = 0.2;
  // A cut of 0.2 depth over 4 mm at position 5 must lower the first arc frequency below the uncut
  // one.
  p.cut_pos_mm = 5;
  p.cut_length_mm = 4;
  const auto cut = solve_fe(p, build_model(p));
  ASSERT_TRUE(uncut && cut);
  EXPECT_LT(cut->modes.front().freq, uncut->modes.front().freq);
}

TEST(SolveFe, NoSolveWithoutAModelOrAMesh) {
  const ParamsChange broken[] = {
      [](Params& p) { p.fe_elements = 0; },
      [](Params& p) { p.fe_elements = kMaxFeElements + 1; },
      [](Params& p) { p.length_mm = 0; },                            // invalid centre line
      [](Params& p) { p.shape = Shape::Triangle, p.tri = {1, 1, 2}; },  // no section
  };
  // Each broken record must have no key and must be refused with MeshRefused, the same test
  // solvable applies to both functions.
  for (const auto& change : broken) {
    Params p;
    change(p);
    const Model m = build_model(p);
    EXPECT_FALSE(fe_cache_key(p, m).has_value());
    const auto s = solve_fe(p, m);
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.reason(), FeFailure::MeshRefused);
  }
}

// A custom material that no elastic solid has gives no modes, and says so,
// whatever the form; materials near the edge of the elastic range still
// solve.
TEST(SolveFe, RefusesAMaterialNoSolidHas) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  const Fields steel = kMaterials[0].fields;
  struct Case {
    const char* name;
    double e, rho, nu;
    bool solves;
  };
  const Case cases[] = {
      {"E = 0", 0, steel.rho, steel.nu, false},
      {"E < 0", -steel.e, steel.rho, steel.nu, false},
      {"E NaN", nan, steel.rho, steel.nu, false},
      {"E infinite", inf, steel.rho, steel.nu, false},
      {"rho = 0", steel.e, 0, steel.nu, false},
      {"rho < 0", steel.e, -steel.rho, steel.nu, false},
      {"rho NaN", steel.e, nan, steel.nu, false},
      {"nu = -1", steel.e, steel.rho, -1, false},
      {"nu < -1", steel.e, steel.rho, -1.5, false},
      {"nu NaN", steel.e, steel.rho, nan, false},
      {"nu just above -1", steel.e, steel.rho, -0.99, true},
      {"nu = 0.5", steel.e, steel.rho, 0.5, true},
      {"soft and light", 1e6, 10, steel.nu, true},
  };
  for (Form form : {Form::Straight, Form::Arc}) {
    for (const auto& c : cases) {
      Params p;
      p.form = form;
      p.fe_elements = 24;
      // The first index past the table puts the custom fields in force, so the e, rho and nu set
      // on the next line are the ones used.
      p.material = kMaterialCount;
      // Comma operators: three assignments in one statement.
      p.custom.e = c.e, p.custom.rho = c.rho, p.custom.nu = c.nu;
      const auto s = solve_fe(p, build_model(p));
      ASSERT_EQ(s.ok(), c.solves) << c.name << ", " << form_name(form);
      if (!c.solves) {
        EXPECT_EQ(s.reason(), FeFailure::MaterialRefused) << c.name << ", " << form_name(form);
      }
    }
  }
}

TEST(FeCacheKey, ChangesExactlyWithTheInputsOfTheSolve) {
  const Params base;
  // The key is dereferenced without a check. The default record and every change listed below must
  // therefore be solvable.
  const auto key = [](const Params& p) { return *fe_cache_key(p, build_model(p)); };
  // None of these changes is an input of the solve. In particular, custom.e is not in force under
  // the default material index.
  const ParamsChange same[] = {
      [](Params& p) { p.strike_deg = 10; },
      [](Params& p) { p.cut_rank = 2; },
      [](Params& p) { p.excluded = {"EL1 · axe 1"}; },
      [](Params& p) { p.eta_heel = {1e-4, 0}; },
      [](Params& p) { p.custom.e = 1e11; },  // not in force
  };
  const ParamsChange other[] = {
      [](Params& p) { p.modes = 6; },
      [](Params& p) { p.fe_elements = 48; },
      [](Params& p) { p.section_angle_deg = 10; },
      [](Params& p) { p.cut_depth_mm = 0.1; },
      [](Params& p) { p.cut_diameter_mm = 3; },
      [](Params& p) { p.cut_pos_mm = 1; },
      [](Params& p) { p.cut_length_mm = 1; },
      [](Params& p) { p.cut_angle_deg = 1; },
      [](Params& p) { p.material = 1; },
      [](Params& p) { p.fixation = Fixation::FreeFree; },
      [](Params& p) { p.length_mm = 91; },
      [](Params& p) { p.hex_d_plus[0] = 0.51; },
  };
  expect_key_follows(key, base, same, other);
}

}  // namespace
}  // namespace vibrel
