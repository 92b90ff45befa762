// The numbers the user reads, in the `update` reply and in the report's
// record, against references that share nothing with the code that writes
// them: closed forms, the physics library called directly, the JSON read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/host_test_support.hpp"
#include "app/model_for_params.hpp"
#include "app/temp_folder_test_support.hpp"
#include "physics/fem/family.hpp"
#include "physics/model/annotate_fe_modes.hpp"
#include "physics/model/build_model.hpp"
#include "physics/model/params_json.hpp"
#include "physics/model/solve_fe.hpp"
#include "physics/model/sound/bode.hpp"
#include "physics/model/sound/motion.hpp"
#include "physics/model/sound/partials.hpp"

namespace vibrel {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using std::numbers::pi;
using testing::TestHost;

// One vibrel and what closed forms say of it.
struct Setting {
  const char* what;
  Params params;
  double area_mm2;       // of the section outline
  double ip_mm4;         // polar moment of the outline
  double i1_mm4;         // smaller principal second moment
  double developed_mm;   // length of the centre line
};

Setting straight_strip() {
  Params p;
  p.shape = Shape::Rectangle;
  p.rect = {2, 0.5};
  p.length_mm = 80;
  p.fe_elements = 24;
  p.modes = 4;
  const double a = 2, b = 0.5;
  return {"acier, lame droite 2 x 0.5", p, a * b, a * b * (a * a + b * b) / 12, a * b * b * b / 12, 80};
}

Setting straight_round_brass() {
  Params p;
  p.shape = Shape::Round;
  p.round_d = 0.8;
  p.length_mm = 60;
  p.material = 2;
  p.fixation = Fixation::ClampedClamped;
  // Both ends are held: struck and watched along the wire.
  p.strike_pos = 0.4;
  p.observe_pos = 0.5;
  p.fe_elements = 24;
  p.modes = 4;
  // The 64-gon inscribed in the circle of radius 0.4.
  const double r = 0.4, area = 32 * r * r * std::sin(2 * pi / 64);
  const double i = 64 * r * r * r * r * (4 * std::sin(2 * pi / 64) + std::sin(4 * pi / 64)) / 48;
  return {"laiton, rond 0.8 encastré des deux bouts", p, area, 2 * i, i, 60};
}

Setting arc_custom() {
  Params p;
  p.form = Form::Arc;
  p.arc_radius_mm = 15;
  p.arc_angle_deg = 300;
  p.shape = Shape::Rectangle;
  p.rect = {1, 0.6};
  p.material = 7;
  p.custom = {1.5e11, 8000, 0.29, 1e-5, 500, 40, 2e-4};
  p.fe_elements = 24;
  p.modes = 4;
  const double a = 1, b = 0.6;
  return {"matière propre, arc de 300°", p, a * b, a * b * (a * a + b * b) / 12, a * b * b * b / 12, 15 * 300 * pi / 180};
}

// The model of the settings with their finite-element modes, straight from
// the physics library.
struct Solved {
  Model model;
  FeSolution solution;
};

Solved solved(const Params& p) {
  Solved s{build_model(p), {}};
  Result<FeSolution, FeFailure> solution = solve_fe(p, s.model);
  EXPECT_TRUE(solution.ok());
  if (solution) s.solution = std::move(*solution);
  annotate_fe_modes(p, s.model, s.solution);
  return s;
}

Fields material_of(const Params& p) { return p.material < kMaterialCount ? kMaterials[p.material].fields : p.custom; }

std::vector<double> numbers(const json& list) {
  std::vector<double> out;
  for (const json& v : list) out.push_back(v.get<double>());
  return out;
}

// The update once the worker has solved the settings.
json update_once_solved(TestHost& host, const Params& p, std::uint64_t generation) {
  host.update(params_to_json(p));
  EXPECT_TRUE(host.wait_solved(generation));
  return host.update_reply(params_to_json(p));
}

TEST(ShownValues, TheUpdateReply) {
  TestHost host([](const Params& p) { return solve_params(p); });
  std::uint64_t generation = 0;
  for (const Setting& s : {straight_strip(), straight_round_brass(), arc_custom()}) {
    const Params& p = s.params;
    const json r = update_once_solved(host, p, ++generation);
    const Fields f = material_of(p);
    // Shear modulus E / 2(1 + ν) and bar celerity √(E / ρ) of the material in force.
    EXPECT_DOUBLE_EQ(r["material_g"].get<double>(), f.e / (2 * (1 + f.nu))) << s.what;
    EXPECT_DOUBLE_EQ(r["material_celerity"].get<double>(), std::sqrt(f.e / f.rho)) << s.what;
    EXPECT_EQ(r["material"]["e"], f.e) << s.what;
    EXPECT_EQ(r["material"]["rho"], f.rho) << s.what;
    EXPECT_NEAR(r["developed_mm"].get<double>(), s.developed_mm, 1e-9 * s.developed_mm) << s.what;
    EXPECT_NEAR(r["props"]["area"].get<double>(), s.area_mm2, 1e-12) << s.what;
    EXPECT_NEAR(r["props"]["i1"].get<double>(), s.i1_mm4, 1e-12) << s.what;

    // The view turns about the middle of the library's nodes, 0.04 scene
    // units per mm, a model point (x, y, z) shown at (x, z, −y).
    const Solved lib = solved(p);
    Point3 middle{};
    for (const Point3& node : lib.solution.nodes) {
      for (std::size_t k = 0; k < 3; ++k) middle[k] += node[k] / static_cast<double>(lib.solution.nodes.size());
    }
    const Point3 shown{40 * middle[0], 40 * middle[2], -40 * middle[1]};
    ASSERT_EQ(r["view_center"].size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(r["view_center"][k].get<double>(), shown[k], 1e-5) << s.what << k;
    if (p.form == Form::Straight) {
      EXPECT_NEAR(r["view_center"][0].get<double>(), 0.02 * p.length_mm, 1e-5) << s.what;
    }

    // Every finite-element row as the library finds it, in its family.
    ASSERT_EQ(r["fe"].size(), lib.model.fe_rows.size()) << s.what;
    std::vector<double> torsion;
    for (std::size_t i = 0; i < lib.model.fe_rows.size(); ++i) {
      const FeModeInfo& row = lib.model.fe_rows[i];
      EXPECT_EQ(r["fe"][i]["label"], row.label) << s.what;
      EXPECT_EQ(r["fe"][i]["family"], family_label(row.family)) << s.what << " " << row.label;
      EXPECT_DOUBLE_EQ(r["fe"][i]["freq"].get<double>(), row.freq) << s.what;
      if (row.family == Family::Torsion) torsion.push_back(row.freq);
    }
    EXPECT_EQ(numbers(r["fe_torsion"]), torsion) << s.what;

    if (p.form != Form::Straight) continue;
    // The straight wire's first bending and torsion modes by beam theory:
    // f = β² / (2π L²) √(E I₁ / ρA) (the program's table gives β to five or
    // six digits), and a quarter or half wave of twist √(G J / ρ Ip) with
    // Saint-Venant's J = A⁴ / 40 Ip.
    const double length = p.length_mm * 1e-3, area = s.area_mm2 * 1e-6, i1 = s.i1_mm4 * 1e-12, ip = s.ip_mm4 * 1e-12;
    const double beta = p.fixation == Fixation::ClampedFree ? 1.8751040687 : 4.7300407449;
    const double bending = beta * beta / (2 * pi * length * length) * std::sqrt(f.e * i1 / (f.rho * area));
    EXPECT_NEAR(r["bending"][0]["f1"].get<double>(), bending, 1e-4 * bending) << s.what;
    const double g = f.e / (2 * (1 + f.nu)), j = std::pow(area, 4) / (40 * ip);
    const double wave = p.fixation == Fixation::ClampedFree ? 0.25 : 0.5;
    const double twist = wave / length * std::sqrt(g * j / (f.rho * ip));
    EXPECT_NEAR(r["torsion"][0].get<double>(), twist, 1e-9 * twist) << s.what;
    ASSERT_FALSE(r["fe_torsion"].empty()) << s.what;
    EXPECT_NEAR(r["fe_torsion"][0].get<double>(), twist, 0.01 * twist) << s.what;
  }
}

TEST(ShownValues, TheReportRecord) {
  testing::TempFolder folder{"values"};
  TestHost host([](const Params& p) { return solve_params(p); });
  std::uint64_t generation = 0;
  for (const Setting& s : {straight_strip(), straight_round_brass(), arc_custom()}) {
    const Params& p = s.params;
    update_once_solved(host, p, ++generation);
    host.shell.script_dialogs({folder.path});
    const std::string file_stamp = std::to_string(generation);
    const testing::Answer exported =
        host.call_with("export_report", json{{"params", params_to_json(p)}, {"date", "d"}, {"stamp", file_stamp}});
    const std::string reply = json::parse(exported.body.data).get<std::string>();
    ASSERT_EQ(reply.find("échec"), std::string::npos) << reply;
    const json r = json::parse(testing::read_file(reply.substr(0, reply.find('\n'))));
    const Fields f = material_of(p);

    // Mass ρ A L, in grams from kg/m³, mm² and mm.
    EXPECT_NEAR(r["summary"]["mass_g"].get<double>(), f.rho * s.area_mm2 * s.developed_mm * 1e-6, 1e-12) << s.what;
    EXPECT_NEAR(r["summary"]["developed_length_mm"].get<double>(), s.developed_mm, 1e-9 * s.developed_mm) << s.what;

    const Solved lib = solved(p);
    // The partials of the sound, as the library makes them.
    std::vector<double> partials;
    for (const Partial& partial : strike_partials(p, lib.model)) partials.push_back(partial.freq);
    ASSERT_FALSE(partials.empty());
    EXPECT_EQ(numbers(r["partials_hz"]), partials) << s.what;
    // The response at the hammer in hertz, from the library's log10 grid.
    const std::vector<ResponsePoint> response = bode_points(lib.model);
    ASSERT_EQ(r["frequency_response"].size(), response.size()) << s.what;
    for (std::size_t i = 0; i < response.size(); ++i) {
      const json& row = r["frequency_response"][i];
      EXPECT_NEAR(row[0].get<double>(), std::pow(10.0, response[i].x), 1e-9 * std::pow(10.0, response[i].x));
      EXPECT_EQ(row[1].get<double>(), response[i].level);
      EXPECT_EQ(row[2].get<double>(), response[i].phase);
    }
    // The motion after the strike: the library's, its peaks read back from
    // the lists themselves, observed at its fraction of the length.
    const json& m = r["motion"];
    ASSERT_TRUE(m.is_object()) << s.what;
    const StrikeMotion motion = strike_motion(p, lib.model, lib.solution, 600);
    ASSERT_EQ(m["t_s"].size(), motion.t.size());
    for (std::size_t i = 0; i < motion.t.size(); ++i) {
      for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(m["min_mm"][i][k].get<double>(), motion.lo[i][k]);
        EXPECT_DOUBLE_EQ(m["max_mm"][i][k].get<double>(), motion.hi[i][k]);
      }
    }
    for (std::size_t k = 0; k < 3; ++k) {
      double peak = 0;
      for (const char* list : {"min_mm", "max_mm"}) {
        for (const json& step : m[list]) peak = std::max(peak, std::abs(step[k].get<double>()));
      }
      EXPECT_EQ(m["peak_mm"][k].get<double>(), peak) << s.what << " " << k;
    }
    EXPECT_GT(m["peak_mm"][0].get<double>() + m["peak_mm"][1].get<double>(), 0) << s.what;
    EXPECT_NEAR(m["observed_mm"].get<double>(), s.developed_mm * p.observe_pos, 1e-9) << s.what;
    EXPECT_EQ(m["impulse_mns"], p.impulse_mns) << s.what;
  }
}

}  // namespace
}  // namespace vibrel
