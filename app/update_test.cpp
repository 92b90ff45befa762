#include <gtest/gtest.h>

#include "app/test_host.hpp"
#include "physics/model/params_json.hpp"

namespace vibrel {
namespace {

using testing::TestHost;

nlohmann::json update(TestHost& host, const nlohmann::json& params, const std::string& sound = "",
                      const std::string& bode = "") {
  auto answer = host.update(params, sound, bode);
  EXPECT_TRUE(answer.ok()) << answer.body.data;
  return answer.ok() ? nlohmann::json::parse(answer.body.data) : nlohmann::json();
}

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
  auto first = update(host, nlohmann::json::object());
  ASSERT_TRUE(first["sound"].is_object());
  ASSERT_TRUE(first["bode"].is_object());
  auto second = update(host, nlohmann::json::object(), first["sound"]["key"], first["bode"]["key"]);
  EXPECT_TRUE(second["sound"].is_null());
  EXPECT_TRUE(second["bode"].is_null());
  // Only the duration changes: a new sound key, the same Bode key.
  auto longer = update(host, {{"sound_seconds", 1.0}}, first["sound"]["key"], first["bode"]["key"]);
  ASSERT_TRUE(longer["sound"].is_object());
  EXPECT_NE(longer["sound"]["key"], first["sound"]["key"]);
  EXPECT_TRUE(longer["bode"].is_null());
  // The cache follows the last valid update: samples of one second.
  EXPECT_EQ(host.call("samples").body.data.size(), 4u * 48000u);
}

TEST(Update, InvalidSectionSendsNoSoundAndKeepsTheCache) {
  TestHost host;
  update(host, nlohmann::json::object());
  auto r = update(host, {{"shape", "Triangle"}, {"tri", {1.0, 1.0, 5.0}}, {"sound_seconds", 1.0}});
  EXPECT_FALSE(r["valid"]);
  EXPECT_TRUE(r["sound"].is_null());
  EXPECT_TRUE(r["polygon"].empty());
  EXPECT_TRUE(r["bending"].empty());
  EXPECT_EQ(r["rose"][0], nullptr);  // 0/0
  EXPECT_EQ(host.call("samples").body.data.size(), 4u * 120000u);  // still the 2.5 s sound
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
    auto r = update(host, c.params);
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
  const auto section = host.update({{"shape", "Imported"}, {"section_pts", std::vector<nlohmann::json>(4097, {0, 0})}});
  EXPECT_EQ(section.body.data, "invalid args `params` for command `update`: section importée de 4097 points : au plus 4096");
}

TEST(Update, ArrayFormEqualsObjectForm) {
  TestHost host;
  Params p;
  p.length_mm = 70;
  auto as_object = update(host, nlohmann::json::parse(params_compact_text(p)));
  nlohmann::json array = nlohmann::json::array();
  const auto fields = nlohmann::ordered_json::parse(params_compact_text(p));
  for (const auto& item : fields.items()) {
    array.push_back(nlohmann::json::parse(item.value().dump()));
  }
  auto as_array = update(host, array);
  EXPECT_EQ(as_object["torsion"], as_array["torsion"]);
  EXPECT_EQ(as_object["props"], as_array["props"]);
  EXPECT_EQ(as_object["shape_key"], as_array["shape_key"]);
}

}  // namespace
}  // namespace vibrel
