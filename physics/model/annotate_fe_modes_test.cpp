/*
 * Tests annotate_fe_modes on models built by build_model and solved by solve_fe from default
 * parameters, changing one setting at a time. The helper returns parameters, model and solution
 * together. A test can then alter p after the solve, which reproduces a solution older than its
 * settings.
 */
#include "physics/model/annotate_fe_modes.hpp"

#include "base/angle.hpp"
#include "physics/model/build_model.hpp"
#include "physics/model/solve_fe.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace vibrel {
namespace {

struct Solved {
  Params p;
  Model model;
  FeSolution solution;
};

// Each call builds and solves from scratch, 32 elements by default. Tests that change settings
// call it again rather than share a model.
Solved solved(Form form, std::uint64_t elements = 32) {
  Params p;
  p.form = form;
  p.fe_elements = elements;
  Model m = build_model(p);
  auto s = solve_fe(p, m);
  EXPECT_TRUE(s.ok());
  return {p, std::move(m), std::move(*s)};
}

// Because the form is straight, the doublet and view centre must come out as build_model left
// them.
TEST(AnnotateFeModes, StraightRowsKeepTheBeamDoublet) {
  Solved s = solved(Form::Straight);
  const auto doublet = s.model.doublet_members;
  const auto centre = s.model.view_centre;
  annotate_fe_modes(s.p, s.model, s.solution);
  ASSERT_EQ(s.model.fe_rows.size(), s.solution.modes.size());
  EXPECT_EQ(s.model.fe_rows[0].label, "EL1 · axe 1");
  EXPECT_EQ(s.model.fe_rows[1].label, "EL1 · axe 2");
  EXPECT_EQ(s.model.doublet_members.size(), doublet.size());
  EXPECT_EQ(s.model.doublet_members[0].label, "axe 1");
  EXPECT_EQ(s.model.view_centre, centre);
  // Torsion takes the material's own loss factor.
  for (const auto& r : s.model.fe_rows)
    if (r.family == Family::Torsion) {
      // The reference τ uses η = 1e-4, the loss factor these default settings are expected to give
      // torsion. The loop stops at the first torsion row, and ADD_FAILURE fires only if there is
      // none.
      EXPECT_NEAR(r.tau, 1 / (std::numbers::pi * r.freq * 1e-4), 1e-12 * r.tau);
      return;
    }
  ADD_FAILURE() << "no torsion row";
}

TEST(AnnotateFeModes, StrikeNodeFromTheStrikePosition) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // 0, −1 and NaN are all expected at the heel node 0, and 1 and 2 at the last node.
  for (double pos : {0.0, -1.0, nan, 1.0, 2.0}) {
    Solved s = solved(Form::Arc);
    s.p.strike_pos = pos;
    annotate_fe_modes(s.p, s.model, s.solution);
    const bool tip = pos >= 1.0;
    const std::size_t k = tip ? s.solution.nodes.size() - 1 : 0;
    const ElementFrame& f = tip ? s.solution.frames.back() : s.solution.frames.front();
    const double a = 30 * kRadPerDeg;
    const auto& u = s.solution.modes[0].shape[k];
    double want = 0, along_n = 0;
    for (int c = 0; c < 3; ++c) {
      want += u[c] * (std::cos(a) * f.n[c] + std::sin(a) * f.b[c]);
      along_n += u[c] * f.n[c];
    }
    EXPECT_NEAR(s.model.fe_rows[0].amp, want, 1e-15) << pos;
    EXPECT_NEAR(s.model.fe_rows[0].dir[0], along_n, 1e-15) << pos;
    // Checked exactly: with the default fixation the heel node's shape is expected to be zero.
    if (!tip) {
      EXPECT_EQ(s.model.fe_rows[0].amp, 0.0);  // the clamped heel does not move
    }
  }
}

TEST(AnnotateFeModes, CurvedDoubletAndViewCentre) {
  Solved s = solved(Form::Arc);
  annotate_fe_modes(s.p, s.model, s.solution);
  const auto& d = s.model.doublet_members;
  ASSERT_EQ(d.size(), 2u);
  // mode holds the index of the member's row in fe_rows, which ties each member back to its
  // family.
  EXPECT_EQ(s.model.fe_rows[*d[0].mode].family, Family::InPlane);
  EXPECT_EQ(s.model.fe_rows[*d[1].mode].family, Family::OutOfPlane);
  EXPECT_EQ(d[0].label, "EL1 · plan xy");
  EXPECT_NEAR(d[0].amp * d[0].amp + d[1].amp * d[1].amp, 1.0, 1e-12);
  // The arc of 15 mm over 300° about the origin, in view units of 0.04 per mm.
  float x = 0, y = 0;
  for (const auto& n : s.solution.nodes) x += 40.0f * static_cast<float>(n[0]), y += 40.0f * static_cast<float>(n[1]);
  const auto c = static_cast<float>(s.solution.nodes.size());
  EXPECT_EQ(s.model.view_centre[0], x / c);
  EXPECT_EQ(s.model.view_centre[1], 0.0f);
  EXPECT_EQ(s.model.view_centre[2], -y / c);

  // Leaving out the first in-plane mode silences its member; the other takes
  // the whole strike.
  Solved t = solved(Form::Arc);
  // Excluding the in-plane label silences its member. Renormalisation should then give the
  // out-of-plane member the whole unit amplitude.
  t.p.excluded = {"EL1 · plan xy"};
  annotate_fe_modes(t.p, t.model, t.solution);
  EXPECT_FALSE(t.model.fe_rows[*t.model.doublet_members[0].mode].active);
  EXPECT_EQ(t.model.doublet_members[0].amp, 0.0);
  EXPECT_EQ(t.model.doublet_members[0].dir, (Pair{0, 0}));
  EXPECT_NEAR(std::abs(t.model.doublet_members[1].amp), 1.0, 1e-12);
}

// The solution has 16 elements while p claims 96 and a tip strike. Annotating must still add one
// row per mode without reading past the solution's nodes.
TEST(AnnotateFeModes, OlderSolutionOfAnotherMesh) {
  Solved s = solved(Form::Arc, 16);
  s.p.fe_elements = 96;
  s.p.strike_pos = 1;
  annotate_fe_modes(s.p, s.model, s.solution);
  EXPECT_EQ(s.model.fe_rows.size(), s.solution.modes.size());
}

// Either missing piece stops the call before any row is added. For an arc, build_model leaves the
// doublet empty, so no_line also shows that set_doublet never ran.
TEST(AnnotateFeModes, NothingWithoutSectionOrCentreLine) {
  Solved s = solved(Form::Arc);
  Model no_section = s.model;
  no_section.section_outline.reset();
  const auto before = no_section.doublet_members;
  annotate_fe_modes(s.p, no_section, s.solution);
  EXPECT_TRUE(no_section.fe_rows.empty());
  Model no_line = s.model;
  no_line.centre_line.reset();
  annotate_fe_modes(s.p, no_line, s.solution);
  EXPECT_TRUE(no_line.fe_rows.empty());
  EXPECT_TRUE(no_line.doublet_members.empty());
}

}  // namespace
}  // namespace vibrel
