#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/host_test_support.hpp"
#include "app/params_arg.hpp"
#include "physics/beam/steel_strip_test_support.hpp"
#include "physics/fem/solve_modes.hpp"
#include "physics/model/params_json.hpp"

namespace vibrel {
namespace {

using testing::TestHost;

TEST(Update, ReplyHasThe33KeysInOrder) {
  TestHost host;
  auto answer = host.update(nlohmann::json::object());
  auto r = nlohmann::ordered_json::parse(answer.body.data);
  const char* keys[] = {"valid", "shape_key", "polygon", "props", "rose", "curve_valid", "developed_mm", "cut",
                        "length_mm", "fixation_name", "fixation_abbr", "bending", "torsion", "fe_torsion", "fe",
                        "doublet", "strike", "view_center", "heard", "target_note", "tune_mode", "tuning",
                        "beat_tune", "response", "material", "material_g", "material_celerity", "shape0", "solving",
                        "fe_generation", "sound", "bode", "bode_marks"};
  ASSERT_EQ(r.size(), 33u);
  std::size_t i = 0;
  for (auto it = r.begin(); it != r.end(); ++it) EXPECT_EQ(it.key(), keys[i++]);
  EXPECT_TRUE(r["valid"]);
  EXPECT_EQ(r["rose"].size(), 181u);
  EXPECT_EQ(r["rose"][0], r["rose"][180]);
  EXPECT_EQ(r["shape0"].size(), 40u);
  EXPECT_EQ(r["tuning"]["kind"], "Straight");
  EXPECT_TRUE(r["tuning"].contains("mode_name"));
  EXPECT_EQ(r["fixation_name"], "encastré – libre");
  EXPECT_EQ(r["material"]["name"], "acier");
}

TEST(Update, HeldKeysGiveNullSoundAndBode) {
  TestHost host;
  auto first = host.update_reply(nlohmann::json::object());
  ASSERT_TRUE(first["sound"].is_object());
  ASSERT_TRUE(first["bode"].is_object());
  auto second = host.update_reply(nlohmann::json::object(), first["sound"]["key"], first["bode"]["key"]);
  EXPECT_TRUE(second["sound"].is_null());
  EXPECT_TRUE(second["bode"].is_null());
  // Only the duration changes: a new sound key, the same Bode key.
  auto longer = host.update_reply({{"sound_seconds", 1.0}}, first["sound"]["key"], first["bode"]["key"]);
  ASSERT_TRUE(longer["sound"].is_object());
  EXPECT_NE(longer["sound"]["key"], first["sound"]["key"]);
  EXPECT_TRUE(longer["bode"].is_null());
  // The cache follows the last valid update: samples of one second.
  EXPECT_EQ(host.call("samples").body.data.size(), 4u * 48000u);
}

TEST(Update, InvalidSectionSendsNoSoundAndKeepsTheCache) {
  TestHost host;
  host.update_reply(nlohmann::json::object());
  auto r = host.update_reply({{"shape", "Triangle"}, {"tri", {1.0, 1.0, 5.0}}, {"sound_seconds", 1.0}});
  EXPECT_FALSE(r["valid"]);
  EXPECT_TRUE(r["sound"].is_null());
  EXPECT_TRUE(r["polygon"].empty());
  EXPECT_TRUE(r["bending"].empty());
  EXPECT_EQ(r["rose"][0], nullptr);  // 0/0
  EXPECT_EQ(host.call("samples").body.data.size(), 4u * 120000u);  // still the 2.5 s sound
}

// Sizes that make an outline of no area, or one the right way round from
// sizes of the wrong sign: no section, for the update and the milling alike.
TEST(Update, SectionsOfNoAreaAreInvalidEverywhere) {
  TestHost host;
  const nlohmann::json cases[] = {
      {{"shape", "Rectangle"}, {"rect", {0.0, 5.0}}},
      {{"shape", "Rectangle"}, {"rect", {-3.0, -5.0}}},
      {{"shape", "Round"}, {"round_d", 0.0}},
      {{"shape", "Ellipse"}, {"ellipse", {0.35, 0.0}}},
      {{"shape", "Regular"}, {"regular_n", 2}},
      {{"shape", "Regular"}, {"regular_af", -0.6}},
  };
  for (nlohmann::json params : cases) {
    const auto r = host.update_reply(params);
    EXPECT_FALSE(r["valid"]) << params.dump();
    EXPECT_TRUE(r["polygon"].empty()) << params.dump();
    EXPECT_TRUE(r["sound"].is_null()) << params.dump();
    params["form"] = "Arc";
    for (const char* command : {"cut_plan", "cut_unison"}) {
      EXPECT_EQ(host.call_with(command, nlohmann::json{{"params", params}}).body.data, "section invalide")
          << command << " " << params.dump();
    }
  }
}

TEST(Update, TuningClampsAgainstRealModesOnly) {
  TestHost host;
  struct Case {
    nlohmann::json params;
    std::uint64_t tune_mode;
    const char* target_note;
  };
  const Case cases[] = {
      {{{"tune_mode", 50}}, 11, nullptr},
      // A target of 0 Hz is taken as 1 Hz, below the range of hearing.
      {{{"tune_mode", 3}, {"target_hz", 0.0}}, 3, "inaudible"},
      // No mode exists (invalid section): the value is left as it came.
      {{{"tune_mode", 50}, {"shape", "Triangle"}, {"tri", {1.0, 1.0, 5.0}}}, 50, nullptr},
      // Curved, before any finite-element mode: left as it came.
      {{{"tune_mode", 7}, {"form", "Arc"}}, 7, nullptr},
  };
  for (const auto& c : cases) {
    auto r = host.update_reply(c.params);
    EXPECT_EQ(r["tune_mode"], c.tune_mode) << c.params.dump();
    if (c.target_note) {
      EXPECT_TRUE(r["target_note"].get<std::string>().starts_with(c.target_note)) << r["target_note"];
    }
  }
}

TEST(Update, RefusalsComeFromTheCommandLayer) {
  TestHost host;
  auto missing = host.call_with("update", nlohmann::json{{"params", nlohmann::json::object()}, {"haveSound", ""}});
  EXPECT_EQ(missing.body.data, "command update missing required key haveBode");
  auto bad = host.update(3);
  EXPECT_TRUE(bad.body.data.starts_with("invalid args `params` for command `update`: ")) << bad.body.data;
  auto big = host.update({{"sound_seconds", 3600}});
  EXPECT_EQ(big.body.data, "invalid args `params` for command `update`: durée du son de 3600 s : au plus 60 s");
  const auto section = host.update({{"shape", "Imported"}, {"section_pts", std::vector<nlohmann::json>(257, {0, 0})}});
  EXPECT_EQ(section.body.data, "invalid args `params` for command `update`: section importée de 257 points : au plus 256");
}

// The largest milled reply that accepted settings make: a cut along the whole
// of an arc of as many elements as the solver takes, on the finest regular
// section, as fine as the finest imported one the command accepts. Every
// element's milled outline is written, and the reply stays under 50 MB (a
// 4096-sided section once made 295 MB).
TEST(Update, TheLargestMilledReplyStaysUnderFiftyMegabytes) {
  TestHost host;
  const nlohmann::json params = {
      {"form", "Arc"},         {"fe_elements", kMaxFeElements}, {"shape", "Regular"},
      {"regular_n", 1'000'000}, {"regular_af", 1.0},  {"cut_depth_mm", 0.05},
      {"cut_diameter_mm", 2},  {"cut_pos_mm", 45},              {"cut_length_mm", 1000},
  };
  const auto answer = host.update(params);
  ASSERT_TRUE(answer.ok()) << answer.body.data;
  EXPECT_LT(answer.body.data.size(), 50'000'000u);
  const auto reply = nlohmann::json::parse(answer.body.data);
  ASSERT_EQ(reply["cut"].size(), kMaxFeElements);
  // A straight cut across a convex outline adds at most one point to it.
  for (const auto& entry : reply["cut"]) ASSERT_LE(entry[1].size(), kArgMaxOutlinePoints + 1);
}

TEST(Update, ArrayFormEqualsObjectForm) {
  TestHost host;
  Params p;
  p.length_mm = 70;
  auto as_object = host.update_reply(nlohmann::json::parse(params_compact_text(p)));
  nlohmann::json array = nlohmann::json::array();
  const auto fields = nlohmann::ordered_json::parse(params_compact_text(p));
  for (const auto& item : fields.items()) {
    array.push_back(nlohmann::json::parse(item.value().dump()));
  }
  auto as_array = host.update_reply(array);
  EXPECT_EQ(as_object["torsion"], as_array["torsion"]);
  EXPECT_EQ(as_object["props"], as_array["props"]);
  EXPECT_EQ(as_object["shape_key"], as_array["shape_key"]);
}



TEST(UpdateValues, StraightTuningMeetsBeamTheory) {
  // The target is what the same wire sounds at 60 mm: the Euler-Bernoulli
  // length is 60 mm, and the beat lengths move the note by one beat of 3 Hz.
  const struct {
    int fixation;
    std::uint64_t mode, axis;
    double b;  // root of the characteristic equation
  } cases[] = {{0, 0, 0, 1.8751040687}, {0, 2, 1, 7.8547574382}, {3, 1, 0, 2 * std::numbers::pi}, {1, 0, 1, 4.7300407449}};
  TestHost host;
  for (const auto& c : cases) {
    const bool axis1 = c.axis == 0;
    auto r = host.update_reply({{"shape", "Rectangle"}, {"rect", {testing::kStripWidthMm, testing::kStripThicknessMm}}, {"length_mm", 90.0}, {"fixation", c.fixation},
                           {"tune_mode", c.mode}, {"tune_axis", c.axis}, {"beat_hz", 3.0}, {"sound_seconds", 0.1},
                           {"target_hz", testing::steel_strip_hz(c.b, 60, axis1)}});
    const auto& t = r["tuning"];
    ASSERT_EQ(t["kind"], "Straight");
    EXPECT_NEAR(t["l_eb"].get<double>(), 60, 6e-3) << c.fixation << " " << c.mode;
    // Shear and rotary inertia lower f_now a little below the slender-beam value.
    const double f_eb = testing::steel_strip_hz(c.b, 90, axis1);
    EXPECT_LT(t["f_now"].get<double>(), f_eb);
    EXPECT_GT(t["f_now"].get<double>(), 0.995 * f_eb);
    const auto& b = r["beat_tune"];
    EXPECT_EQ(b["l_now"], 90);
    const double f_minus = testing::steel_strip_hz(c.b, b["l_minus"], axis1), f_plus = testing::steel_strip_hz(c.b, b["l_plus"], axis1);
    // To first order in beat / f: the error is about 1.5 beat² / f.
    EXPECT_NEAR(f_minus - f_eb, 3, 2 * 9 / f_eb) << c.fixation << " " << c.mode;
    EXPECT_NEAR(f_eb - f_plus, 3, 2 * 9 / f_eb) << c.fixation << " " << c.mode;
  }
}

TEST(UpdateValues, CutListsTheElementsTheCutterReaches) {
  // An arc of radius 60/π mm over 300° is 100 mm long: 100 elements of 1 mm,
  // middles at e + 0.5. A cutter of radius 1 sunk 0.1 mm reaches 0.4359 mm
  // beyond the flat bottom of its pass and leaves 0.9 of the 1 mm square.
  const nlohmann::json arc{{"form", "Arc"},        {"arc_radius_mm", 60 / std::numbers::pi}, {"arc_angle_deg", 300.0},
                           {"fe_elements", 100},   {"shape", "Rectangle"},      {"rect", {1.0, 1.0}},
                           {"cut_depth_mm", 0.1},  {"cut_diameter_mm", 2.0},    {"sound_seconds", 0.1}};
  const struct {
    double pos, length;
    std::vector<std::uint64_t> elements;
    double width;  // what the cut leaves of each element's middle
  } cases[] = {{50.5, 0, {50}, 0.9},
               {50.5, 2, {49, 50, 51}, 0.9},
               {50, 0, {}, 0},
               {97.5, 3, {96, 97, 98}, 0.9},
               {99.6, 0, {99}, 1 - (0.1 + std::sqrt(1 - 0.1 * 0.1) - 1)}};  // 0.1 mm off the cutter's axis
  TestHost host;
  for (const auto& c : cases) {
    nlohmann::json p = arc;
    p["cut_pos_mm"] = c.pos;
    p["cut_length_mm"] = c.length;
    auto r = host.update_reply(p);
    EXPECT_NEAR(r["developed_mm"].get<double>(), 100, 1e-9);
    const auto& cut = r["cut"];
    ASSERT_EQ(cut.size(), c.elements.size()) << c.pos << " " << c.length;
    for (std::size_t i = 0; i < cut.size(); ++i) {
      EXPECT_EQ(cut[i][0], c.elements[i]);
      double lo = INFINITY, hi = -INFINITY;
      for (const auto& pt : cut[i][1]) lo = std::min(lo, pt[0].get<double>()), hi = std::max(hi, pt[0].get<double>());
      EXPECT_NEAR(hi - lo, c.width, 1e-12) << c.pos;
    }
  }
  // A straight wire is not milled.
  nlohmann::json straight = arc;
  straight["form"] = "Straight";
  straight["cut_pos_mm"] = 50.5;
  EXPECT_TRUE(host.update_reply(straight)["cut"].empty());
}

// A two-node solution whose modes all move the tip along the strike (the
// frame's n, with strike_deg 0) by `amp`, or along the wire (amp 0).
struct FakeMode {
  double freq;
  Family family;
  double amp;
};

std::shared_ptr<const FeSolution> fake_solution(const std::vector<FakeMode>& modes) {
  auto s = std::make_shared<FeSolution>();
  s->nodes = {{0, 0, 0}, {0.01, 0, 0}};
  s->frames = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  std::uint64_t rank[6]{};
  for (const FakeMode& m : modes) {
    Mode& mode = s->modes.emplace_back();
    const std::array<double, 6> tip = m.amp == 0 ? std::array<double, 6>{1, 0, 0, 0, 0, 0}
                                                 : std::array<double, 6>{0, m.amp, 0, 0, 0, 0};
    mode.shape = {{}, tip};
    mode.freq = m.freq;
    mode.fraction = 1;
    mode.family = m.family;
    mode.rank = ++rank[static_cast<int>(m.family)];
  }
  return s;
}

// The reply once the fake solution is in.
nlohmann::json solved_update(const std::vector<FakeMode>& modes, const nlohmann::json& params) {
  TestHost host([&](const Params&) { return fake_solution(modes); });
  host.update_reply(params);
  EXPECT_TRUE(host.wait_solved(1));
  return host.update_reply(params);
}

const nlohmann::json kStruckArc{{"form", "Arc"}, {"strike_deg", 0.0}, {"strike_pos", 1.0}, {"sound_seconds", 0.1}};

TEST(UpdateValues, VerdictByBeatOfTheDoublet) {
  const struct {
    double beat;
    const char* verdict;
  } cases[] = {{0.5, "gonflement lent"}, {1, "« whoua-whoua » net"}, {6, "« whoua-whoua » net"},
               {6.5, "flottement"},      {15, "flottement"},          {15.5, "rugosité, deux notes"},
               {40, "rugosité, deux notes"}};
  for (const auto& c : cases) {
    auto r = solved_update({{1000, Family::InPlane, 0.6}, {1000 + c.beat, Family::OutOfPlane, 0.8}}, kStruckArc);
    const auto& response = r["response"];
    ASSERT_TRUE(response.is_object()) << c.beat;
    EXPECT_NEAR(response["beat"].get<double>(), c.beat, 1e-9);
    EXPECT_EQ(response["verdict"], c.verdict) << c.beat;
  }
}

TEST(UpdateValues, EnvelopeFollowsTheSumOfTheTwoPartials) {
  // Strike shares 0.6 and 0.8: weights 0.36 and 0.64, in phase at the blow.
  auto r = solved_update({{1000, Family::InPlane, 0.6}, {1004, Family::OutOfPlane, 0.8}}, kStruckArc);
  const auto& response = r["response"];
  ASSERT_TRUE(response.is_object());
  EXPECT_NEAR(response["w1"].get<double>(), 0.36, 1e-12);
  EXPECT_NEAR(response["w2"].get<double>(), 0.64, 1e-12);
  EXPECT_NEAR(response["depth"].get<double>(), 0.36 / 0.64, 1e-12);
  const double tau1 = r["doublet"][0]["tau"], tau2 = r["doublet"][1]["tau"];
  const auto& env = response["env"];
  ASSERT_EQ(env.size(), 600u);
  EXPECT_NEAR(env[0][1].get<double>(), 1, 1e-12);
  // Against the sampled signal itself: its largest swing over one period
  // of the carrier around t.
  for (std::size_t i : {37u, 150u, 262u, 411u, 599u}) {
    const double t = env[i][0];
    double swing = 0;
    for (int k = -500; k <= 500; ++k) {
      const double u = std::max(0.0, t + k * 1e-6);
      swing = std::max(swing, std::abs(0.36 * std::exp(-u / tau1) * std::cos(2 * std::numbers::pi * 1000 * u) +
                                       0.64 * std::exp(-u / tau2) * std::cos(2 * std::numbers::pi * 1004 * u)));
    }
    EXPECT_NEAR(env[i][1].get<double>(), swing, 0.02) << t;
  }
}

TEST(UpdateValues, BodeMarksEveryModeTheStrikeMoves) {
  // Below 1 Hz, or moving the tip only along the wire: no mark. An excluded
  // mode keeps its mark.
  auto params = kStruckArc;
  params["excluded"] = {"EL2 · selon z"};
  auto r = solved_update({{0.8, Family::Torsion, 0.5},
                          {700, Family::InPlane, 0.6},
                          {703, Family::OutOfPlane, 0.8},
                          {2500, Family::InPlane, 0},
                          {3100, Family::OutOfPlane, -0.2}},
                         params);
  EXPECT_EQ(r["bode_marks"], nlohmann::json({700.0, 703.0, 3100.0}));
  // The excluded mode is marked but takes no part in the response.
  ASSERT_EQ(r["bode"]["modes"].size(), 2u);
  EXPECT_EQ(r["bode"]["modes"][0]["freq"], 700);
  EXPECT_EQ(r["bode"]["modes"][1]["freq"], 703);
}

}  // namespace
}  // namespace vibrel
